# Copies the toolchain's shared C++ runtime DLLs beside the program.
set(TES_RUNTIME_DLLS)
foreach(name libstdc++-6.dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    list(APPEND TES_RUNTIME_DLLS ${path})
  endif()
endforeach()
list(LENGTH TES_RUNTIME_DLLS n)
if(n LESS 3)
  message(FATAL_ERROR "the C++ runtime DLLs were not found: ${TES_RUNTIME_DLLS}")
endif()
set(TES_RUNTIME_STAMP ${CMAKE_BINARY_DIR}/runtime.stamp)
add_custom_command(OUTPUT ${TES_RUNTIME_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TES_BIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TES_RUNTIME_DLLS} ${TES_BIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${TES_RUNTIME_STAMP}
  DEPENDS ${TES_RUNTIME_DLLS})
add_custom_target(tes_runtime ALL DEPENDS ${TES_RUNTIME_STAMP})
