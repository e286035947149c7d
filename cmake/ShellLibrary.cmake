# One library per source folder. Sources are picked up from the folder (and its
# internal/ subfolder) so adding a class is adding its two files.
function(shell_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  # EXCLUDE patterns match paths relative to the folder ("/binding/"), so the
  # checkout's own location can never exclude a source by accident.
  file(GLOB_RECURSE relative RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(TRANSFORM relative PREPEND "/")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER relative EXCLUDE REGEX "${pattern}")
  endforeach()
  list(TRANSFORM relative PREPEND "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE sources)
  if(NOT sources)
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tests/<folder>/ holds the tests of one source folder.
function(shell_test_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*Test.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARGN} fixtures GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
