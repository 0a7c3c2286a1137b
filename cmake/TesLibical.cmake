# libical, built static by the tess script for this tree's architecture: one target,
# tes_libical, for the iCalendar library and its vCalendar 1.0 converter. Its time-zone
# data is copied beside the program (bin/zoneinfo), where the program points libical.
if(NOT TES_LIBICAL_DIR OR NOT EXISTS ${TES_LIBICAL_DIR}/lib/libical.a)
  message(FATAL_ERROR "TES_LIBICAL_DIR must name libical built by ./tess (got '${TES_LIBICAL_DIR}')")
endif()
add_library(tes_libical_ical STATIC IMPORTED)
set_target_properties(tes_libical_ical PROPERTIES IMPORTED_LOCATION ${TES_LIBICAL_DIR}/lib/libical.a)
add_library(tes_libical_vcal STATIC IMPORTED)
set_target_properties(tes_libical_vcal PROPERTIES IMPORTED_LOCATION ${TES_LIBICAL_DIR}/lib/libicalvcal.a)
add_library(tes_libical INTERFACE)
target_link_libraries(tes_libical INTERFACE tes_libical_vcal tes_libical_ical)
target_include_directories(tes_libical SYSTEM INTERFACE ${TES_LIBICAL_DIR}/include)
target_compile_definitions(tes_libical INTERFACE LIBICAL_ICAL_STATIC_DEFINE LIBICAL_VCAL_STATIC_DEFINE)

add_custom_command(OUTPUT ${TES_BIN_DIR}/zoneinfo/zones.tab
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TES_LIBICAL_DIR}/share/libical/zoneinfo ${TES_BIN_DIR}/zoneinfo
  DEPENDS ${TES_LIBICAL_DIR}/share/libical/zoneinfo/zones.tab)
add_custom_target(tes_zoneinfo ALL DEPENDS ${TES_BIN_DIR}/zoneinfo/zones.tab)

# The shared corpus of outside calendar and card files sits beside the main tree, one level
# further up for a worktree; tests get it relative to the folder they run in. Missing, the
# tests that need it fail rather than pass on nothing.
set(TES_CORPUS_DIR "" CACHE PATH "Folder of outside iCalendar, vCalendar and vCard files")
if(NOT TES_CORPUS_DIR)
  foreach(up .. ../.. ../../..)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${up}/shared/corpus/README.md)
      get_filename_component(TES_CORPUS_DIR ${CMAKE_SOURCE_DIR}/${up}/shared/corpus ABSOLUTE)
      break()
    endif()
  endforeach()
endif()
if(TES_CORPUS_DIR)
  file(RELATIVE_PATH TES_CORPUS_REL ${TES_BIN_DIR} ${TES_CORPUS_DIR})
else()
  set(TES_CORPUS_REL "missing-shared-corpus")
endif()

# tes_use_corpus(<area>): the area's tests find the corpus through TES_CORPUS.
function(tes_use_corpus area)
  set_property(TEST ${area} APPEND PROPERTY ENVIRONMENT "TES_CORPUS=${TES_CORPUS_REL}")
endfunction()
