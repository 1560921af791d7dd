# korvatel_library(<target> [DEPS <targets>...])
# One static library per subsystem folder: every .cpp of the folder (not its tests/)
# is compiled into it. The repository root is the include root.
function(korvatel_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder of headers only (or one whose first source is still to come).
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# korvatel_tests(<library target> [DEPS <targets>...] [PROPERTIES <test properties>...])
# All tests/*.cpp of the folder form one test program, <library target>_tests, linked with
# the library: one link per folder instead of one per file. ctest still lists every test
# by its own name. The test programs know the test data folder, the build folder and the
# source folder (the examples).
function(korvatel_tests lib)
  if(NOT KORVATEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  set(exe ${lib}_tests)
  add_executable(${exe} ${test_sources})
  target_link_libraries(${exe} PRIVATE ${lib} ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE
    KORVATEL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    KORVATEL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    KORVATEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The test files themselves at -O1 with line tables only: they compile in about half the
  # time, and the code they test keeps the build type's optimisation.
  target_compile_options(${exe} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()

# korvatel_tests_of_file(<test name> <library target> <tests/ file name> [FILTER <gtest filter>]
#                        [PROPERTIES <test properties>...])
# One more ctest entry that runs the tests of one file of the folder's test program (or the
# filter given), e.g. again once a fixture such as the reference store has been built.
function(korvatel_tests_of_file name lib file)
  if(NOT KORVATEL_BUILD_TESTS OR NOT TARGET ${lib}_tests)
    return()
  endif()
  cmake_parse_arguments(ARG "" "FILTER" "PROPERTIES" ${ARGN})
  if(NOT ARG_FILTER)
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${file}.cpp lines REGEX "^ *TEST(_F|_P)?\\(")
    set(suites "")
    foreach(line ${lines})
      string(REGEX REPLACE "^ *TEST(_F|_P)?\\( *([A-Za-z0-9_]+).*" "\\2" suite "${line}")
      list(APPEND suites "${suite}.*" "*/${suite}.*")
    endforeach()
    list(REMOVE_DUPLICATES suites)
    list(JOIN suites ":" ARG_FILTER)
  endif()
  add_test(NAME ${name} COMMAND ${lib}_tests --gtest_filter=${ARG_FILTER})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()
