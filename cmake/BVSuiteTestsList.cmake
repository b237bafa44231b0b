# Run after a test program is built: lists its suites and writes the ctest
# lines that run them, one process per suite, each leaving its report (the
# time of every test and its limit) in REPORTS for scripts/slowest-tests.
set(arguments --gtest_list_tests)
if(FILTER)
  list(APPEND arguments "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND "${PROGRAM}" ${arguments}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${errors}")
endif()

set(properties "TIMEOUT ${TIMEOUT}")
if(LOCK)
  string(APPEND properties " RESOURCE_LOCK ${LOCK}")
endif()
if(COST)
  string(APPEND properties " COST ${COST}")
endif()

set(content "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end in a dot, before any
  # "# TypeParam" remark; test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${suite}${SUFFIX}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==] [==[--gtest_output=json:${REPORTS}/${name}.json]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES ${properties})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
