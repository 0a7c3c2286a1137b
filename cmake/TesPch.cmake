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

# Compiles a target's C++ files `batch` to a unit. The units include their files by paths
# relative to the build tree, not absolute ones as CMake's own unity build writes them, so a
# second clone of the project at another path finds every unit in the compiler cache. A file
# marked SKIP_UNITY_BUILD_INCLUSION keeps its own unit.
function(tes_unity_sources target batch)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(bin ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  set(unity_dir ${bin}/unity/${target})
  set(kept)
  set(units)
  set(content)
  set(count 0)
  set(index 0)
  foreach(src ${sources})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
    get_source_file_property(skip ${path} DIRECTORY ${dir} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT src MATCHES "\\.(cpp|cc|cxx)$" OR skip)
      list(APPEND kept ${src})
      continue()
    endif()
    file(RELATIVE_PATH rel ${unity_dir} ${path})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL batch)
      file(CONFIGURE OUTPUT ${unity_dir}/unity_${index}.cxx CONTENT "${content}")
      list(APPEND units ${unity_dir}/unity_${index}.cxx)
      math(EXPR index "${index} + 1")
      set(content)
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${unity_dir}/unity_${index}.cxx CONTENT "${content}")
    list(APPEND units ${unity_dir}/unity_${index}.cxx)
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${units})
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
      tes_unity_sources(${target} 8)
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    else()
      target_precompile_headers(${target} REUSE_FROM tes_pch)
    endif()
  endforeach()
endfunction()
