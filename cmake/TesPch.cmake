# Precompiled headers: what nearly every file of ours includes (Windows with the project's
# defines, the C++ standard headers, and GoogleTest for test code), compiled once per tree and
# reused by every target. Only system headers go in, so a change to one of our headers still
# rebuilds exactly what includes it.
set(TES_PCH_HEADERS
  <windows.h> <commctrl.h>
  <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <initializer_list> <map>
  <memory> <mutex> <set> <string> <utility> <vector>
  <stdint.h> <stdio.h> <stdlib.h> <string.h>)

add_library(tes_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_precompile_headers(tes_pch PRIVATE ${TES_PCH_HEADERS})

# Test code never ships: it compiles without optimisation, which halves the time of a test
# file full of GoogleTest's macros, and with line tables only, which saves another sixth. The
# program's own code in the test tree keeps the shipped optimisation.
set(TES_TEST_CODE_OPTIONS -O0 -g1)
add_library(tes_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_precompile_headers(tes_test_pch PRIVATE ${TES_PCH_HEADERS} <gtest/gtest.h>)
target_compile_options(tes_test_pch PRIVATE ${TES_TEST_CODE_OPTIONS})
target_link_libraries(tes_test_pch PRIVATE gtest)

# Targets of a folder and its subfolders.
function(tes_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tes_targets_below(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Gives every target with C++ sources of its own one of the two headers: the test header (and
# the test code's options) to the test executables (tes_add_test marks them) and their support
# libraries, the product header to the rest, benchmarks and tests' helper programs among them.
function(tes_apply_pch)
  set(test_libs tes_test_support tes_framework_test_support tes_test_fixtures)
  tes_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    if(target STREQUAL "tes_pch" OR target STREQUAL "tes_test_pch")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${dir}" ours)
    if(NOT ours)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    get_target_property(test_code ${target} TES_TEST_CODE)
    if(test_code OR target IN_LIST test_libs)
      target_precompile_headers(${target} REUSE_FROM tes_test_pch)
      target_compile_options(${target} PRIVATE ${TES_TEST_CODE_OPTIONS})
      # Test files share most of what they instantiate (GoogleTest's and the standard
      # library's templates), so compiling them eight to a unit halves their time. A fixture
      # in an unnamed namespace is then in an included file, which GCC warns of needlessly.
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    else()
      target_precompile_headers(${target} REUSE_FROM tes_pch)
    endif()
  endforeach()
endfunction()
