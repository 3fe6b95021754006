# Run by CPack after staging: the package carries the overrides of lintian's
# false findings in the game's German texts, where lintian looks for them.
file(GLOB staged_games "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/games")
foreach(games ${staged_games})
  get_filename_component(usr "${games}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/share/lintian/overrides")
  file(COPY_FILE "${CPACK_ZARVEL_SOURCE_DIR}/tools/package/zarvel.lintian-overrides"
       "${usr}/share/lintian/overrides/zarvel")
endforeach()
