# Every library is one folder of flat sources; new files are picked up without editing lists.
function(bv_add_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT sources)
    # A library whose sources have not arrived yet still links.
    set(sources "${CMAKE_BINARY_DIR}/empty.cpp")
    file(WRITE "${sources}" "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/${dir}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Links static libraries whole, so class registrations and load hooks in object
# files that nothing references survive the link. Raw flags rather than
# $<LINK_LIBRARY:WHOLE_ARCHIVE>, which refuses a library that also arrives
# through ordinary transitive links.
function(bv_link_whole target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive ${lib})
  endforeach()
endfunction()

# One test program per folder of Tests/, registered suite by suite with ctest.
include(${CMAKE_CURRENT_LIST_DIR}/BVSuiteTests.cmake)
# LOCK names a resource that the suite's tests hold one at a time.
function(bv_add_test_suite name dir)
  cmake_parse_arguments(ARG "" "LOCK" "LIBS;WHOLE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Tests/${dir}/*.cpp")
  add_executable(${name} ${sources})
  # Whole archives first: an archive already scanned normally would be pulled twice.
  if(ARG_WHOLE)
    bv_link_whole(${name} ${ARG_WHOLE})
  endif()
  target_link_libraries(${name} PRIVATE BVTestSupport ${ARG_LIBS})
  # Suites that share a lock wait for each other, so they start early.
  set(cost)
  if(ARG_LOCK)
    set(cost COST 500)
  endif()
  bv_discover_suites(${name} LOCK "${ARG_LOCK}" ${cost})
endfunction()
