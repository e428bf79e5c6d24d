# Declares the tests of one GoogleTest program to ctest, short ones together:
# a sanitized test program takes about a second to start (the address checker
# registers every global of the program, and the leak check at its end reads
# them all again), more than most of its tests take to run. Included by ctest
# in place of the per-test list that gtest_discover_tests wrote (TESTS_FILE);
# the per-test list stays the source of the names, the filters and the order.
#
# A test whose time in COST_FILE (a record of ctest's times of the normal
# build, tests/test_times.txt) is below SHORT seconds joins the batch being
# gathered, up to BUDGET seconds in all, whatever its suite (each test sets up
# and clears its own state, as when the whole program runs at once); every
# other test runs alone under its own name, as before: one longer, one the
# record has not timed, and every test when there is no record. A batch is
# one run of the program with the tests' filters joined, named after its
# first test and how many follow ("Cpu.AddsCarry +11"), and costs ctest the
# sum of their times, so that the longest still start first; it fails when
# any of its tests fails, and GoogleTest's output names which.
if(NOT EXISTS "${TESTS_FILE}")
  add_test(brindlemox_tests_NOT_BUILT brindlemox_tests_NOT_BUILT)
  return()
endif()

if(EXISTS "${COST_FILE}")
  file(STRINGS "${COST_FILE}" cost_lines)
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([^ ]+) [1-9][0-9]* ([0-9.]+)$")
      set("cost_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

# Starts an empty batch.
macro(new_batch)
  set(batch_filters "")
  set(batch_first "")
  set(batch_count 0)
  set(batch_seconds 0)
endmacro()
new_batch()

# Declares one test alone, as the per-test list does.
macro(declare_alone name filter)
  add_test("${name}" "${EXE}" "--gtest_filter=${filter}" --gtest_also_run_disabled_tests)
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${WORKDIR}"
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT ${TIMEOUT})
endmacro()

# Declares the batch gathered so far (one test alone keeps its own name).
macro(flush_batch)
  if(batch_count EQUAL 1)
    declare_alone("${batch_first}" "${batch_filters}")
  elseif(batch_count GREATER 1)
    math(EXPR more "${batch_count} - 1")
    set(batch_name "${batch_first} +${more}")
    add_test("${batch_name}" "${EXE}" "--gtest_filter=${batch_filters}" --gtest_also_run_disabled_tests)
    math(EXPR batch_cost "(${batch_seconds} + 999) / 1000")
    set_tests_properties("${batch_name}" PROPERTIES WORKING_DIRECTORY "${WORKDIR}" TIMEOUT ${TIMEOUT}
                         COST ${batch_cost})
  endif()
  new_batch()
endmacro()

# Seconds as thousandths, for math().
macro(thousandths out seconds)
  string(REGEX MATCH "^([0-9]*)\\.?([0-9]*)" _ "${seconds}")
  set(_whole "${CMAKE_MATCH_1}")
  string(SUBSTRING "${CMAKE_MATCH_2}000" 0 3 _part)
  if(_whole STREQUAL "")
    set(_whole 0)
  endif()
  math(EXPR ${out} "${_whole} * 1000 + 1${_part} - 1000")
endmacro()

thousandths(short_ms "${SHORT}")
thousandths(budget_ms "${BUDGET}")
file(STRINGS "${TESTS_FILE}" declared REGEX "^add_test\\(")
foreach(line IN LISTS declared)
  if(NOT line MATCHES "^add_test\\(\\[=\\[(.*)\\]=\\]  [^ ]+ \\[==\\[--gtest_filter=(.*)\\]==\\]")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(filter "${CMAKE_MATCH_2}")
  set(ms -1)
  if(DEFINED "cost_${filter}")
    thousandths(ms "${cost_${filter}}")
  endif()
  if(ms LESS 0 OR NOT ms LESS short_ms)
    # Alone, exactly as the per-test list declares it.
    flush_batch()
    declare_alone("${name}" "${filter}")
    continue()
  endif()
  math(EXPR after "${batch_seconds} + ${ms}")
  if(after GREATER budget_ms)
    flush_batch()
    set(after ${ms})
  endif()
  if(batch_count EQUAL 0)
    set(batch_first "${name}")
    set(batch_filters "${filter}")
  else()
    string(APPEND batch_filters ":${filter}")
  endif()
  math(EXPR batch_count "${batch_count} + 1")
  set(batch_seconds ${after})
endforeach()
flush_batch()
