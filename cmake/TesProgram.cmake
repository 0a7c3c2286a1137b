# The program's own folder, program/ beside bin/: what ships and nothing else, so that the program
# sees beside it only its own files, as on a user's machine. bin/ also holds the tests, the
# benchmarks and their books; the tests expect no template book beside them, and every DLL the
# loader looks for beside the program costs a search of that folder. The built files are linked,
# not copied; the template book is the one file of its own here.
set(TES_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)
set(TES_PROGRAM_TARGETS tessarine tsutil rovuvo varave22 virare12 radadi90 ftesivEN ftesi8EN vlhlpn31 tesapi32 tesres)
set(TES_PROGRAM_FILES vt1c70EN.hlp tesdings.ttf zoneinfo "Icon bar files")
foreach(path ${TES_RUNTIME_DLLS})
  get_filename_component(name ${path} NAME)
  list(APPEND TES_PROGRAM_FILES ${name})
endforeach()
foreach(target ${TES_PROGRAM_TARGETS})
  list(APPEND TES_PROGRAM_FILES $<TARGET_FILE_NAME:${target}>)
endforeach()
# The new book's template for the program's language, made by tools/make-book-template.
set(TES_PROGRAM_TEMPLATE ${CMAKE_SOURCE_DIR}/bookfile/template/DEFLTEN.TS6)

set(TES_PROGRAM_LINKS)
foreach(name ${TES_PROGRAM_FILES})
  list(APPEND TES_PROGRAM_LINKS
    COMMAND ${CMAKE_COMMAND} -E rm -f "${TES_PROGRAM_DIR}/${name}"
    COMMAND ${CMAKE_COMMAND} -E create_symlink "../bin/${name}" "${TES_PROGRAM_DIR}/${name}")
endforeach()
# The program's link stands for all of them: a folder removed is made again.
set(TES_PROGRAM_STAMP ${TES_PROGRAM_DIR}/tessarine.exe)
add_custom_command(OUTPUT ${TES_PROGRAM_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TES_PROGRAM_DIR}
  ${TES_PROGRAM_LINKS}
  DEPENDS ${CMAKE_CURRENT_LIST_FILE}
  VERBATIM)
# The template is put back at every build: a run of the program may have opened and changed it
# there, and the tests and benchmarks take it as it ships.
add_custom_target(tes_program ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TES_PROGRAM_TEMPLATE} ${TES_PROGRAM_DIR}/DEFLTEN.TS6
  DEPENDS ${TES_PROGRAM_STAMP}
  VERBATIM)
add_dependencies(tes_program ${TES_PROGRAM_TARGETS} tes_runtime tes_zoneinfo tes_help tes_symbol_font)
