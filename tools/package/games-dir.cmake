# Run by CPack after staging the files and before building the Debian package:
# Debian keeps games in /usr/games, so the program moves there in the package.
file(GLOB staged_binaries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/zarvel"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/zarvel")
foreach(binary ${staged_binaries})
  get_filename_component(bin_dir "${binary}" DIRECTORY)
  get_filename_component(usr_dir "${bin_dir}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr_dir}/games")
  file(RENAME "${binary}" "${usr_dir}/games/zarvel")
  file(GLOB left_in_bin "${bin_dir}/*")
  if(NOT left_in_bin)
    file(REMOVE_RECURSE "${bin_dir}")
  endif()
endforeach()
