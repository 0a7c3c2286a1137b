# The same sources for 64-bit Windows: used to run the tests on machines that
# cannot execute 32-bit processes (and so cannot run 32-bit Wine).
set(TES_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
