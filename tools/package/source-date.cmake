# Read by CPack before it builds the package: every time stamp in the package
# is SOURCE_DATE_EPOCH, which defaults to the date of the sources' last commit,
# so that the same sources give the same package at any time.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_ZARVEL_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE last_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT last_commit)
    message(FATAL_ERROR "zarvel: no SOURCE_DATE_EPOCH, and no commit to take the date from")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${last_commit}")
endif()
