# Cross-compiles the program for 32-bit Windows with mingw-w64's posix thread
# variants (the win32 variants lack std::mutex and std::condition_variable).
set(TES_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
