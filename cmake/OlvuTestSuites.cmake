# Included by ctest (through the directory's TEST_INCLUDE_FILES, see tests/CMakeLists.txt)
# for one GoogleTest program: adds one test per suite, run as `program --gtest_filter=Suite.*`.
# Starting a sanitizer build of a program costs about a second, so one process per case
# spent most of the test time starting processes; per suite keeps ctest -j busy while each
# start serves a whole table of cases. A failing case is still named in the test's output
# ("[  FAILED  ] Suite.Case").
#
# Each test runs with OMP_THREAD_LIMIT=1: Tesseract parallelises with OpenMP, whose waiting
# threads spin; with ctest running several programs at once they starved each other, and a
# recognition that takes 4 s alone took over 10 minutes. ctest -j gives the parallelism.
#
# Each suite may run 5 minutes; those named in OLVU_SUITES_LONG, 15, and start first. Those
# in OLVU_SUITES_SLOW ("<prefix>.<Suite>:<seconds>") get their seconds as their COST, so that
# without the times of an earlier run they start before the short ones, longest first.
#
# An x11 suite asks for one X display ("displays:1"). Run with a resource spec file that names
# the displays (scripts/xvfb-session), ctest runs as many x11 suites at once as there are
# displays, never two on one, and the test main puts each on the display it was given (their
# selections, clipboard, active window and key grabs are the display's). Without a spec file
# the request is ignored and every suite uses DISPLAY.
#
# Expects OLVU_SUITES_PROGRAM, _PREFIX, _LABELS, _LONG, _SLOW, _WORKING_DIRECTORY, _SETTINGS
# (the file that sets them) and _LIST (the generated list, rewritten whenever the program, the
# settings or this script are newer than it).

if(NOT EXISTS "${OLVU_SUITES_PROGRAM}")
  add_test("${OLVU_SUITES_PREFIX}.NOT_BUILT" "${OLVU_SUITES_PROGRAM}")
  set_tests_properties("${OLVU_SUITES_PREFIX}.NOT_BUILT" PROPERTIES LABELS "${OLVU_SUITES_LABELS}")
  return()
endif()

if(NOT EXISTS "${OLVU_SUITES_LIST}" OR "${OLVU_SUITES_PROGRAM}" IS_NEWER_THAN "${OLVU_SUITES_LIST}"
    OR "${OLVU_SUITES_SETTINGS}" IS_NEWER_THAN "${OLVU_SUITES_LIST}"
    OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${OLVU_SUITES_LIST}")
  execute_process(COMMAND "${OLVU_SUITES_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${OLVU_SUITES_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    file(REMOVE "${OLVU_SUITES_LIST}")
    # Reported as a failing test, so that a program that cannot list its suites is not
    # silently skipped; the next ctest run tries again.
    message(WARNING "${OLVU_SUITES_PROGRAM} --gtest_list_tests failed (${result}):\n${errors}")
    add_test("${OLVU_SUITES_PREFIX}.LIST_FAILED" "${CMAKE_COMMAND}" -E false)
    set_tests_properties("${OLVU_SUITES_PREFIX}.LIST_FAILED" PROPERTIES
      LABELS "${OLVU_SUITES_LABELS}")
    return()
  endif()
  # Suite lines start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ...");
  # case lines are indented.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(text "")
  set(resources "")
  if(OLVU_SUITES_LABELS STREQUAL "x11")
    set(resources "RESOURCE_GROUPS displays:1 ")
  endif()
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      set(name "${OLVU_SUITES_PREFIX}.${suite}")
      # list(FIND), not IN_LIST: ctest reads this file without the project's policies.
      list(FIND OLVU_SUITES_LONG "${suite}" long)
      set(timeout 300)
      set(cost "")
      if(long GREATER -1)
        set(timeout 900)
        # Started first where ctest has no times of earlier runs yet (a fresh checkout):
        # started last, one alone would stretch a parallel run by its whole length.
        set(cost "COST 1000 ")
      else()
        foreach(slow IN LISTS OLVU_SUITES_SLOW)
          if(slow MATCHES "^(.*):([0-9]+)$")
            if("${CMAKE_MATCH_1}" STREQUAL "${name}")
              set(cost "COST ${CMAKE_MATCH_2} ")
            endif()
          endif()
        endforeach()
      endif()
      string(APPEND text
        "add_test(\"${name}\" \"${OLVU_SUITES_PROGRAM}\" \"--gtest_filter=${suite}.*\")\n"
        "set_tests_properties(\"${name}\" PROPERTIES LABELS \"${OLVU_SUITES_LABELS}\" "
        "TIMEOUT ${timeout} ${cost}ENVIRONMENT OMP_THREAD_LIMIT=1 ${resources}"
        "WORKING_DIRECTORY \"${OLVU_SUITES_WORKING_DIRECTORY}\")\n")
    endif()
  endforeach()
  file(WRITE "${OLVU_SUITES_LIST}" "${text}")
endif()
include("${OLVU_SUITES_LIST}")
