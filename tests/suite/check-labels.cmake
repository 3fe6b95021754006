# Reads what ctest reports of every test (ctest --show-only=json-v1) and checks
# its labels and its timeout against the kinds that docs/tests.md names, the first
# kind whose pattern matches the name. A timeout of 0 is none: the two soaks,
# skipped unless asked for, run as long as they were asked to.
set(kinds
  "^game\\.~-~10"
  "^window\\.scale~-~60"
  "^window\\.urw\\.~-~60"
  "^window\\.dejavu\\.~-~60"
  "^window\\.RandomPlay\\.Soak$~-~0"
  "^window\\.(LongRun\\.|Fixed/RandomPlaySeeds\\.)~-~120"
  "^window\\.~-~30"
  "^x11\\.~e2e~120"
  "^a11y\\.Bus\\.~a11y,e2e~300"
  "^a11y\\.~a11y,e2e~120"
  "^e2e\\.Matrix/~e2e,wm~300"
  "^e2e\\.DesktopSoak\\.Long$~e2e~0"
  "^e2e\\.~e2e~300"
  "^install\\.ReproduciblePackage$~package~900"
  "^install\\.~package~120"
  "^wayland\\.~wayland~120"
  "^suite\\.~-~60")

execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${BUILD}
  OUTPUT_VARIABLE json RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 failed")
endif()

string(JSON count LENGTH "${json}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "ctest lists no tests")
endif()
math(EXPR last "${count} - 1")
set(wrong "")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  set(labels "-")
  set(timeout "none")
  string(JSON properties ERROR_VARIABLE none GET "${json}" tests ${i} properties)
  if(NOT none)
    string(JSON n LENGTH "${properties}")
    math(EXPR lastProperty "${n} - 1")
    foreach(p RANGE ${lastProperty})
      string(JSON property GET "${properties}" ${p} name)
      if(property STREQUAL "LABELS")
        string(JSON l LENGTH "${properties}" ${p} value)
        math(EXPR lastLabel "${l} - 1")
        set(labels "")
        foreach(j RANGE ${lastLabel})
          string(JSON label GET "${properties}" ${p} value ${j})
          list(APPEND labels ${label})
        endforeach()
        list(SORT labels)
        list(JOIN labels "," labels)
      elseif(property STREQUAL "TIMEOUT")
        string(JSON timeout GET "${properties}" ${p} value)
        string(REGEX REPLACE "\\.0*$" "" timeout "${timeout}")
      endif()
    endforeach()
  endif()
  set(kind "")
  foreach(k IN LISTS kinds)
    string(REPLACE "~" ";" parts "${k}")
    list(GET parts 0 pattern)
    if(name MATCHES "${pattern}")
      set(kind "${parts}")
      break()
    endif()
  endforeach()
  if(kind STREQUAL "")
    string(APPEND wrong "\n  ${name}: of no kind that docs/tests.md names")
    continue()
  endif()
  list(GET kind 1 wantedLabels)
  list(GET kind 2 wantedTimeout)
  if(NOT labels STREQUAL wantedLabels OR NOT timeout STREQUAL wantedTimeout)
    string(APPEND wrong "\n  ${name}: labels ${labels}, timeout ${timeout};"
                        " its kind has labels ${wantedLabels}, timeout ${wantedTimeout}")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "tests whose labels or timeout are not their kind's:${wrong}")
endif()
message(STATUS "${count} tests, each with the labels and the timeout of its kind")
