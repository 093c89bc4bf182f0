# One CTest test per GoogleTest suite of a test binary: the suite's tests run
# in one process, one after another, as they do when the binary is run whole.
#
# A process of a test binary takes about a fifth of a CPU second before its
# first test (the dynamic loader binds the program's libraries and Qt's, some
# hundred in all, and the kernel maps them), more than most tests take: on
# two cores of a quiet machine a process for each of some 2,200 tests took
# 448 s, one for each of some 390 suites 342 s. The suite is the unit a test
# is written in (its fixture, its file). A test that needs the state a fresh
# process starts with runs its body in a fresh copy of the binary
# (tests/support/FreshCopy.h).
#
# morwek_suite_tests(<target> GROUP <group> [PROPERTIES <name> <value>...])
# lists the binary's suites after each build (this file run as a script, as
# gtest_discover_tests does for single tests) and adds a test for each suite,
# "<group>/<suite>" (two binaries may hold suites of one name), that runs
# "--gtest_filter=<suite>.*". A suite whose every test is disabled is added
# disabled. A failing test fails its suite, and the output names it; a
# skipped test is reported in the output and does not hide a failure of the
# others (the suite is not marked skipped).

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
    OUTPUT_VARIABLE output
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
  endif()
  # Lines: "<suite>." (a typed suite adds "  # TypeParam = ..."), then each
  # test indented by two spaces (a value-parameterised one adds a comment).
  string(REPLACE ";" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(enabled_${suite} FALSE)
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
      set(test "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "^DISABLED_" AND NOT test MATCHES "^DISABLED_")
        set(enabled_${suite} TRUE)
      endif()
    endif()
  endforeach()
  set(script "")
  foreach(suite IN LISTS suites)
    string(REGEX REPLACE "^DISABLED_" "" name "${suite}")
    set(name "${TEST_GROUP}/${name}")
    string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
    set(timeout ${TEST_TIMEOUT})
    list(FIND TEST_SLOW_SUITES "${name}" slow)
    if(slow GREATER -1)
      set(timeout ${TEST_SLOW_TIMEOUT})
    endif()
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] TIMEOUT ${timeout}")
    foreach(property IN LISTS TEST_PROPERTIES)
      string(APPEND script " [==[${property}]==]")
    endforeach()
    if(NOT enabled_${suite})
      string(APPEND script " DISABLED TRUE")
    endif()
    string(APPEND script ")\n")
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
  return()
endif()

# Each suite has a timeout, so that a test that hangs ends the run's wait for
# it rather than the run: MORWEK_SUITE_TIMEOUT seconds, or
# MORWEK_SLOW_SUITE_TIMEOUT for the suites MORWEK_SLOW_SUITES names
# ("<group>/<suite>"). Both are far longer than a suite takes on two busy
# cores, so that only a hang meets them.
set(MORWEK_SUITE_TIMEOUT 1200 CACHE STRING "Seconds a test suite may run before CTest ends it")
set(MORWEK_SLOW_SUITE_TIMEOUT 3600 CACHE STRING "Seconds one of MORWEK_SLOW_SUITES may run")
set(MORWEK_SLOW_SUITES
    shell/CommandSweepRun documents/KilledWhileIssuing documents/KilledWhilePaying shell/HeldObjects
    documents/DamagedFilesTest documents/BackupWhileIssuing documents/ArchiveMoveCut shell/HasloProgramu
    CACHE STRING "Test suites given MORWEK_SLOW_SUITE_TIMEOUT")

set(_MORWEK_SUITE_TESTS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(morwek_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "GROUP" "PROPERTIES")
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS "${tests_file}"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_GROUP=${_arg_GROUP}"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_PROPERTIES=${_arg_PROPERTIES}"
            -D "TEST_DISCOVERY_TIMEOUT=60"
            -D "TEST_TIMEOUT=${MORWEK_SUITE_TIMEOUT}"
            -D "TEST_SLOW_TIMEOUT=${MORWEK_SLOW_SUITE_TIMEOUT}"
            -D "TEST_SLOW_SUITES=${MORWEK_SLOW_SUITES}"
            -D "CTEST_FILE=${tests_file}"
            -P "${_MORWEK_SUITE_TESTS_SCRIPT}"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS \"${tests_file}\")\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
