# cmake/deb_games_dir.cmake: run by CPack on the staged package, before it is packed. Moves the
# launcher from usr/bin to usr/games, where Debian's policy wants a game's command.
set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${staged}/bin/brondel)
    message(FATAL_ERROR "no launcher staged at ${staged}/bin/brondel")
endif()
file(MAKE_DIRECTORY ${staged}/games)
file(RENAME ${staged}/bin/brondel ${staged}/games/brondel)
file(GLOB left ${staged}/bin/*)
if(NOT left)
    file(REMOVE_RECURSE ${staged}/bin)
endif()
