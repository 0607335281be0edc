# A test without a TIMEOUT that blocks (a FIFO opened for reading, a child
# that never ends) would hang the whole run; with one it fails. This script
# lists the tests of a build that have none and fails when there is one.
#
#   cmake -DCTEST=PATH-OF-CTEST -DBUILD=BUILD-FOLDER -P every_test_has_a_timeout.cmake
#
# Tests registered by gtest_discover_tests exist only once their program is
# built, so the check runs as a test itself, when they all do.

execute_process(COMMAND ${CTEST} --test-dir ${BUILD} --show-only=json-v1
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 failed (${status})")
endif()

string(JSON count LENGTH "${listing}" tests)
set(without "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON test GET "${listing}" tests ${i})
  string(JSON name GET "${test}" name)
  string(JSON properties ERROR_VARIABLE none GET "${test}" properties)
  set(found FALSE)
  if(NOT none)
    string(JSON properties LENGTH "${test}" properties)
    if(properties GREATER 0)
      math(EXPR last_property "${properties} - 1")
      foreach(p RANGE ${last_property})
        string(JSON property GET "${test}" properties ${p} name)
        if(property STREQUAL "TIMEOUT")
          set(found TRUE)
        endif()
      endforeach()
    endif()
  endif()
  if(NOT found)
    string(APPEND without "\n  ${name}")
  endif()
endforeach()

if(without)
  message(FATAL_ERROR "tests without a TIMEOUT:${without}")
endif()
message(STATUS "all ${count} tests have a TIMEOUT")
