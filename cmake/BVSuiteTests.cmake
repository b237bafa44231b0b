# Registers one ctest test per GoogleTest suite of a test program, listed
# after each build. A process per suite rather than per test: starting a
# program that links the whole platform costs more than most of its tests,
# several times more under the sanitizers.
#   FILTER   a --gtest_filter on suite names, choosing the suites registered
#   TIMEOUT  seconds for the whole suite in the optimised tree (grown by
#            BV_TEST_TIME_SCALE, as every limit of the tests is)
#   LOCK     a resource the suites hold one at a time
#   SUFFIX   appended to each test name (programs that share suites)
#   COST     a larger cost starts the suite earlier
#   DRIVES_APP  its tests drive the app in a process of its own; the others
#            are in-process programs, which scripts/whole also runs whole
set(BV_SUITE_LIST_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/BVSuiteTestsList.cmake")

function(bv_discover_suites target)
  cmake_parse_arguments(ARG "DRIVES_APP" "FILTER;TIMEOUT;LOCK;SUFFIX;COST" "" ${ARGN})
  if(NOT ARG_DRIVES_APP)
    set_property(GLOBAL APPEND PROPERTY BV_IN_PROCESS_TEST_PROGRAMS ${target})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(BV_TEST_TIME_SCALE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${BV_TEST_TIME_SCALE}")
  endif()
  string(MAKE_C_IDENTIFIER "${target}${ARG_SUFFIX}${ARG_FILTER}" id)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${id}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${id}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
      "-DPROGRAM=$<TARGET_FILE:${target}>" "-DFILTER=${ARG_FILTER}" "-DTIMEOUT=${ARG_TIMEOUT}"
      "-DLOCK=${ARG_LOCK}" "-DSUFFIX=${ARG_SUFFIX}" "-DCOST=${ARG_COST}" "-DOUTPUT=${list_file}"
      "-DREPORTS=${CMAKE_BINARY_DIR}/test-reports"
      -P "${BV_SUITE_LIST_SCRIPT}"
    BYPRODUCTS "${list_file}"
    VERBATIM)
  # A program that failed to build shows as a failing test, not as none.
  file(WRITE "${include_file}"
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}${ARG_SUFFIX}_NOT_BUILT ${target}${ARG_SUFFIX}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Lists the in-process test programs, one path a line, in `output`.
function(bv_write_in_process_test_programs output)
  get_property(programs GLOBAL PROPERTY BV_IN_PROCESS_TEST_PROGRAMS)
  list(REMOVE_DUPLICATES programs)
  list(TRANSFORM programs REPLACE "^(.+)$" "$<TARGET_FILE:\\1>")
  list(JOIN programs "\n" lines)
  file(GENERATE OUTPUT "${output}" CONTENT "${lines}\n")
endfunction()
