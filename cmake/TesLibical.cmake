# libical, built static by the tess script for this tree's architecture: one target,
# tes_libical, for the iCalendar library and its vCalendar 1.0 converter. The zone data it
# reads beside the program (bin/zoneinfo) is ours: written from the system's time-zone
# database (Debian's tzdata) with each zone's whole history and every name, links included.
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

# The zone data, written once per tzdata version and generator and kept in the machine's
# cache (in the tree without one); a new tzdata or a changed generator writes it anew.
set(TES_ZONEINFO_SOURCE /usr/share/zoneinfo CACHE PATH "Compiled zone files of the time-zone database")
if(NOT EXISTS ${TES_ZONEINFO_SOURCE}/tzdata.zi)
  message(FATAL_ERROR "no time-zone database at ${TES_ZONEINFO_SOURCE} (install Debian's tzdata)")
endif()
file(STRINGS ${TES_ZONEINFO_SOURCE}/tzdata.zi tes_tzdata_version LIMIT_COUNT 1 REGEX "^# version ")
string(REGEX REPLACE "^# version " "" tes_tzdata_version "${tes_tzdata_version}")
file(SHA256 ${CMAKE_SOURCE_DIR}/tools/zoneinfo-ics tes_zone_generator)
string(SUBSTRING ${tes_zone_generator} 0 12 tes_zone_generator)
if(TES_CACHE_DIR)
  set(tes_zone_data ${TES_CACHE_DIR}/zoneinfo-${tes_tzdata_version}-${tes_zone_generator})
else()
  set(tes_zone_data ${CMAKE_BINARY_DIR}/zoneinfo-${tes_tzdata_version}-${tes_zone_generator})
endif()
find_program(TES_ZONE_PYTHON NAMES python3 REQUIRED)
add_custom_command(OUTPUT ${TES_BIN_DIR}/zoneinfo/zones.tab
  # Written into a folder of its own first, so that a build stopped half way leaves no data
  # that looks finished; two trees writing at once both end with the same files.
  COMMAND sh -c "[ -f '${tes_zone_data}/zones.tab' ] || { rm -rf '${tes_zone_data}.$$' && ${TES_ZONE_PYTHON} '${CMAKE_SOURCE_DIR}/tools/zoneinfo-ics' '${TES_ZONEINFO_SOURCE}' '${tes_zone_data}.$$' >/dev/null && { mv -T '${tes_zone_data}.$$' '${tes_zone_data}' 2>/dev/null || rm -rf '${tes_zone_data}.$$'; }; }"
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TES_BIN_DIR}/zoneinfo
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${tes_zone_data} ${TES_BIN_DIR}/zoneinfo
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/zoneinfo-ics ${TES_ZONEINFO_SOURCE}/tzdata.zi
  COMMENT "Zone data of tzdata ${tes_zone_data}"
  VERBATIM)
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
