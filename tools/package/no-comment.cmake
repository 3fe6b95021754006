# Run by CPack after staging the stripped program: the compilers' version notes
# in its .comment section serve nobody who installs the package.
file(GLOB_RECURSE staged_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/zarvel"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/games/zarvel")
foreach(program ${staged_programs})
  execute_process(COMMAND "${CPACK_ZARVEL_OBJCOPY}" --remove-section=.comment "${program}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "zarvel: cannot remove the .comment section of ${program}")
  endif()
endforeach()
