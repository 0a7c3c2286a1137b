# GoogleTest from Debian's sources, built with our toolchain and flags once per machine by
# ./tess (TES_GTEST_DIR), and one helper that makes one test executable per area, run by
# CTest under Wine. Configured by hand without it, the sources are built in the tree.
enable_testing()
set(TES_GTEST_DIR "" CACHE PATH "GoogleTest and GoogleMock installed by ./tess for this tree's architecture")
if(TES_GTEST_DIR)
  find_package(GTest CONFIG REQUIRED PATHS ${TES_GTEST_DIR} NO_DEFAULT_PATH)
  add_library(gtest INTERFACE)
  target_link_libraries(gtest INTERFACE GTest::gtest)
  add_library(gmock INTERFACE)
  target_link_libraries(gmock INTERFACE GTest::gmock)
else()
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
endif()

# Seconds the slowest areas took on two cores, three areas side by side. With no timings of
# its own yet (a fresh tree), CTest starts these first, so that none is left running alone at
# the end of the run; afterwards it goes by what it measured.
set(TES_AREA_SECONDS start=70 store=70 calobj_import=66 bookfile=51 find=50 task_dialog=41 clipboard=34
  todo_pages=32 context_menus=32 cal_grid_moves=29 address_program=28 iconbar=28)

# tes_add_test(<area> SOURCES ... LIBS ... [TIMEOUT s])
function(tes_add_test area)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(target test_${area})
  add_executable(${target} ${T_SOURCES})
  set_target_properties(${target} PROPERTIES TES_TEST_CODE TRUE)
  target_link_libraries(${target} PRIVATE tes_test_support ${T_LIBS} gmock gtest)
  add_dependencies(${target} tes_runtime)
  if(TES_WINE_LOADER)
    # Each area on a display and in a Wine prefix of its own, so areas can run side by side.
    add_test(NAME ${area}
      COMMAND ${PROJECT_SOURCE_DIR}/tools/run-area ${CMAKE_BINARY_DIR}/wineprefix ${TES_WINE_LOADER}
        $<TARGET_FILE:${target}> --gtest_color=no
      WORKING_DIRECTORY ${TES_BIN_DIR})
  else()
    add_test(NAME ${area} COMMAND ${target} --gtest_color=no WORKING_DIRECTORY ${TES_BIN_DIR})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${area} PROPERTIES TIMEOUT ${T_TIMEOUT})
  foreach(cost ${TES_AREA_SECONDS})
    if(cost MATCHES "^${area}=([0-9]+)$")
      set_tests_properties(${area} PROPERTIES COST ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()
