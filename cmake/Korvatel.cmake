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
  set_property(GLOBAL APPEND PROPERTY KORVATEL_PCH_LIBRARIES ${target})
endfunction()

# The test files of a folder are compiled eight at a time, each eight as one file (a unity
# build): the headers and the templates the files share are compiled once instead of eight
# times, which makes the tests build in about half the time. Files that define helpers under
# the same names as another file of their folder are compiled on their own: cmake/TestsApart.txt.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/TestsApart.txt KORVATEL_TESTS_APART REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/TestsApart.txt)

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
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  foreach(src ${test_sources})
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${src})
    if(path IN_LIST KORVATEL_TESTS_APART OR "${folder}/" IN_LIST KORVATEL_TESTS_APART)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_link_libraries(${exe} PRIVATE ${lib} ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE
    KORVATEL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    KORVATEL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    KORVATEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The test files themselves at -O1 with line tables only: they compile in about half the
  # time, and the code they test keeps the build type's optimisation.
  target_compile_options(${exe} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")
  set_target_properties(${exe} PROPERTIES UNITY_BUILD ${KORVATEL_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
  set_property(GLOBAL APPEND PROPERTY KORVATEL_PCH_TESTS ${exe})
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

# Precompiled headers. Parsing the standard library, GoogleTest and the Qt widget headers
# takes a third to a half of a test file's or a widget's compile time; each kind of target
# reads them from one precompiled header built once:
#   korvatel_pch_qt             libraries that link the Qt widgets,
#   korvatel_pch_tests          test programs without Qt,
#   korvatel_pch_qt_tests       test programs with the Qt widgets,
#   korvatel_pch_qt_core_tests  test programs with other Qt modules only.
# What links Qt is compiled position-independent, as Qt requires, so it needs its own.
# Only headers every such target can include go in, and no header that reads a macro the
# targets define differently (QTest reads the test program's own folder), since the
# compiler then ignores the precompiled file and parses the headers again.
set(KORVATEL_PCH_STD <algorithm> <cmath> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <set> <sstream> <string> <vector>)
set(KORVATEL_PCH_QT <QApplication> <QCheckBox> <QComboBox> <QLabel> <QLineEdit> <QPushButton>
    <QTableWidget>)

# What of Qt <target> links, directly or through the libraries it links: "Widgets", "Qt"
# (some other module only) or "none".
function(korvatel_qt_kind target result)
  get_target_property(kind ${target} KORVATEL_QT_KIND)
  if(kind)
    set(${result} ${kind} PARENT_SCOPE)
    return()
  endif()
  set(kind none)
  get_target_property(type ${target} TYPE)
  set(libs "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND libs ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND libs ${interface})
  endif()
  foreach(lib ${libs})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    set(lib_kind none)
    if(lib MATCHES "^Qt6?::Widgets$")
      set(lib_kind Widgets)
    elseif(lib MATCHES "^Qt6?::")
      set(lib_kind Qt)
    elseif(lib MATCHES "^korvatel" AND TARGET ${lib})
      korvatel_qt_kind(${lib} lib_kind)
    endif()
    if(lib_kind STREQUAL "Widgets" OR (lib_kind STREQUAL "Qt" AND kind STREQUAL "none"))
      set(kind ${lib_kind})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY KORVATEL_QT_KIND ${kind})
  set(${result} ${kind} PARENT_SCOPE)
endfunction()

# An object library of one empty file that builds the precompiled header <name> of
# <headers> with the compile options of the targets that read it.
function(korvatel_pch_owner name)
  cmake_parse_arguments(ARG "TEST" "" "HEADERS;LINK" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/generated/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  if(ARG_TEST)
    target_compile_options(${name} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")
  endif()
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Called once all folders are added: gives every library and test program of the folders
# the precompiled header of its kind.
function(korvatel_precompiled_headers)
  if(NOT KORVATEL_PRECOMPILED_HEADERS)
    return()
  endif()
  if(KORVATEL_BUILD_GUI)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    korvatel_pch_owner(korvatel_pch_qt HEADERS ${KORVATEL_PCH_STD} ${KORVATEL_PCH_QT} LINK Qt6::Widgets)
  endif()
  if(KORVATEL_BUILD_TESTS)
    korvatel_pch_owner(korvatel_pch_tests TEST HEADERS ${KORVATEL_PCH_STD} <gtest/gtest.h> LINK GTest::gtest)
    if(KORVATEL_BUILD_GUI)
      find_package(Qt6 REQUIRED COMPONENTS Core)
      korvatel_pch_owner(korvatel_pch_qt_core_tests TEST HEADERS ${KORVATEL_PCH_STD} <gtest/gtest.h>
                         LINK GTest::gtest Qt6::Core)
      korvatel_pch_owner(korvatel_pch_qt_tests TEST HEADERS ${KORVATEL_PCH_STD} <gtest/gtest.h> ${KORVATEL_PCH_QT}
                         LINK GTest::gtest Qt6::Widgets)
    endif()
  endif()
  # Which precompiled header each kind of target reads; a library that links some other Qt
  # module but not the widgets reads none.
  set(read_by_LIBRARIES_Widgets korvatel_pch_qt)
  set(read_by_TESTS_Widgets korvatel_pch_qt_tests)
  set(read_by_TESTS_Qt korvatel_pch_qt_core_tests)
  set(read_by_TESTS_none korvatel_pch_tests)
  foreach(group LIBRARIES TESTS)
    get_property(targets GLOBAL PROPERTY KORVATEL_PCH_${group})
    foreach(target ${targets})
      korvatel_qt_kind(${target} kind)
      set(owner ${read_by_${group}_${kind}})
      if(owner AND TARGET ${owner})
        target_precompile_headers(${target} REUSE_FROM ${owner})
      endif()
    endforeach()
  endforeach()
endfunction()
