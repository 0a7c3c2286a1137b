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
set(TES_RUNTIME_COPIES)
foreach(path ${TES_RUNTIME_DLLS})
  get_filename_component(name ${path} NAME)
  list(APPEND TES_RUNTIME_COPIES ${TES_BIN_DIR}/${name})
endforeach()
# The toolchain's own debug information is of no use beside the program, and a loader would
# read all of it at every start. Its sections are laid out in the file on page boundaries, as
# our own modules' are: a loader then maps them straight from the file instead of reading the
# whole image into memory at every start.
set(TES_RUNTIME_STRIP)
if(CMAKE_OBJCOPY)
  foreach(copy ${TES_RUNTIME_COPIES})
    list(APPEND TES_RUNTIME_STRIP COMMAND ${CMAKE_OBJCOPY} --strip-debug --file-alignment 0x1000 ${copy})
  endforeach()
elseif(CMAKE_STRIP)
  set(TES_RUNTIME_STRIP COMMAND ${CMAKE_STRIP} --strip-debug ${TES_RUNTIME_COPIES})
endif()
set(TES_RUNTIME_STAMP ${CMAKE_BINARY_DIR}/runtime.stamp)
add_custom_command(OUTPUT ${TES_RUNTIME_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TES_BIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${TES_RUNTIME_DLLS} ${TES_BIN_DIR}
  ${TES_RUNTIME_STRIP}
  COMMAND ${CMAKE_COMMAND} -E touch ${TES_RUNTIME_STAMP}
  DEPENDS ${TES_RUNTIME_DLLS} ${CMAKE_CURRENT_LIST_FILE})
add_custom_target(tes_runtime ALL DEPENDS ${TES_RUNTIME_STAMP})
