# Shared compile settings for every target of the project.
add_library(qs_options INTERFACE)
target_compile_options(qs_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(QS_WERROR)
  target_compile_options(qs_options INTERFACE -Werror)
endif()
if(QS_SANITIZE)
  target_compile_options(qs_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(qs_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(qs_options INTERFACE ${PROJECT_SOURCE_DIR})

# Adds every subfolder of the calling folder that has a CMakeLists.txt; sets QS_SUBFOLDERS to their names.
macro(qs_add_subfolders)
  file(GLOB _qs_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _qs_children)
  set(QS_SUBFOLDERS "")
  foreach(_qs_child ${_qs_children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_qs_child}/CMakeLists.txt)
      add_subdirectory(${_qs_child})
      list(APPEND QS_SUBFOLDERS ${_qs_child})
    endif()
  endforeach()
endmacro()

# qs_module(NAME [DEPS targets...] [EXCLUDE files...]) : a static library from every .cpp in the calling
# folder (recursively) but the EXCLUDE ones (paths relative to the folder). A subfolder with a CMakeLists.txt
# of its own is a module of its own: it is added first, and its sources are not part of this one.
function(qs_module name)
  cmake_parse_arguments(M "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${M_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  qs_add_subfolders()
  foreach(child ${QS_SUBFOLDERS})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${child}/")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC qs_options ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE qs_options ${M_DEPS})
  endif()
endfunction()

# The checkout's and the build's folders for tests (QS_SOURCE_DIR, QS_BINARY_DIR): written into one generated
# source file, so that no other compile line holds an absolute path and a clone elsewhere reuses the compiler cache.
function(qs_test_paths_library)
  if(TARGET qs_test_paths)
    return()
  endif()
  set(generated ${CMAKE_BINARY_DIR}/generated/TestPaths.cpp)
  file(CONFIGURE OUTPUT ${generated} CONTENT [[#include "tests/support/TestPaths.h"

const char* qs::test::SourceDir() { return "@PROJECT_SOURCE_DIR@"; }
const char* qs::test::BinaryDir() { return "@CMAKE_BINARY_DIR@"; }
]] @ONLY)
  add_library(qs_test_paths STATIC ${generated})
  target_link_libraries(qs_test_paths PUBLIC qs_options)
  # Every test source sees the two names without including anything.
  target_compile_options(qs_test_paths INTERFACE -include ${PROJECT_SOURCE_DIR}/tests/support/TestPaths.h)
  target_compile_definitions(qs_test_paths INTERFACE QS_SOURCE_DIR=::qs::test::SourceDir\(\)
                                                     QS_BINARY_DIR=::qs::test::BinaryDir\(\))
endfunction()

# qs_test_executable(NAME SOURCES files... [DEPS targets...] [PREFIX text]) : one GoogleTest executable;
# PREFIX goes before its test names in ctest, for sources built into a second executable.
function(qs_test_executable name)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;DEPS" ${ARGN})
  qs_test_paths_library()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE qs_options qs_test_paths ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} TEST_PREFIX "${T_PREFIX}" DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES NO_PRETTY_TYPES
                       PROPERTIES LABELS unit)
endfunction()

# qs_tests(NAME DIR [DEPS targets...] [EXCLUDE subfolders...]) : one GoogleTest executable from every .cpp
# in DIR, but those in the EXCLUDE subfolders of DIR.
function(qs_tests name dir)
  cmake_parse_arguments(T "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(excluded ${T_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${excluded}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  qs_test_executable(${name} SOURCES ${srcs} DEPS ${T_DEPS})
endfunction()
