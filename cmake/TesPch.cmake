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

add_library(tes_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_precompile_headers(tes_test_pch PRIVATE ${TES_PCH_HEADERS} <gtest/gtest.h>)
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

# Gives every target with C++ sources of its own one of the two headers: the test header to
# what links GoogleTest or the test fixtures, the product header to the rest.
function(tes_apply_pch)
  set(test_libs gtest gmock tes_test_support tes_framework_test_support tes_test_fixtures)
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
    get_target_property(libs ${target} LINK_LIBRARIES)
    set(pch tes_pch)
    foreach(lib ${test_libs})
      if(lib IN_LIST libs)
        set(pch tes_test_pch)
      endif()
    endforeach()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endforeach()
endfunction()
