# cmake/install.cmake: what `cmake --install` lays out; the Debian package (debian/) is made of the
# same install, with the launcher in games/.
#
#   bin/brondel                      launcher: prepares the player's directory and runs the game
#                                    (games/brondel in the Debian package: CMAKE_INSTALL_BINDIR)
#   lib/brondel/brondel              the game itself
#   lib/brondel/patches.dat          link to the patches, where the MIDI synth looks for them
#   share/brondel/                   images.dat, sounds.dat, patches.dat
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man6, share/doc/brondel
#
# With BRONDEL_SYSTEM_TABLE (installed for the whole system, as root), also:
#   lib/brondel/brondel-store        setgid games: the only program that writes the shared table
#   lib/brondel/make-system-table    lays out the table's folder, keeping a table that is there
#   share/brondel/shipped-highscore.dat  the first table
#   /var/games/brondel/              the shared table, its second file, its lock, the rows' replays
#
# The release history is the Debian changelog (debian/changelog); the date of its latest entry is
# the release date in the AppStream metadata and the manual page too.
#
# The game reads its resources from its working directory and the patches from beside its own
# executable, and it writes its table and settings to the working directory; the launcher runs it
# in a directory of the player's with links to the resources, so nothing under the prefix is ever
# written.

include(GNUInstallDirs)

set(BRONDEL_INSTALL_GAMEDIR lib/brondel
    CACHE STRING "Where the game's executable is installed, relative to the prefix")
set(BRONDEL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/brondel
    CACHE STRING "Where the game's resource files are installed, relative to the prefix")
# The desktop entry's and the AppStream metadata's id: the game's name under the domain of the
# project's address, reversed (the metadata says more).
set(BRONDEL_APP_ID example.c_seed_d07c85ba.brondel)
set(BRONDEL_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/images/icon.svg)
set(BRONDEL_ICON_SIZES 16 22 24 32 48 64 128 256)
# AppStream takes screenshots only as web addresses. Give the address under which the
# repository's docs/screenshots folder is published, and the metadata lists the five of its
# pictures below.
set(BRONDEL_SCREENSHOT_URL "" CACHE STRING
    "Web address of the published docs/screenshots folder, for the AppStream metadata")

set(BRONDEL_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${BRONDEL_PACKAGING_DIR})

# The launcher finds the game by paths relative to its own directory, so a staged or moved
# install works as well as the configured prefix.
foreach(dir CMAKE_INSTALL_BINDIR BRONDEL_INSTALL_DATADIR BRONDEL_INSTALL_GAMEDIR)
    if(IS_ABSOLUTE "${${dir}}")
        set(full_${dir} "${${dir}}")
    else()
        set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
    endif()
endforeach()
file(RELATIVE_PATH BRONDEL_BIN_TO_DATA ${full_CMAKE_INSTALL_BINDIR} ${full_BRONDEL_INSTALL_DATADIR})
file(RELATIVE_PATH BRONDEL_BIN_TO_GAME ${full_CMAKE_INSTALL_BINDIR} ${full_BRONDEL_INSTALL_GAMEDIR})
file(RELATIVE_PATH BRONDEL_GAME_TO_DATA ${full_BRONDEL_INSTALL_GAMEDIR}
    ${full_BRONDEL_INSTALL_DATADIR})

configure_file(${CMAKE_SOURCE_DIR}/packaging/brondel.in ${BRONDEL_PACKAGING_DIR}/bin/brondel
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
# The release date of the metadata and the manual page, and the package's maintainer, are those
# of the changelog's latest entry, so they cannot drift apart:
# " -- Name <address>  Wed, 16 Dec 2026 09:00:00 +0000".
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES
   "^ -- ([^<]+<[^>]+>)  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "debian/changelog: the latest entry's trailer is not understood: "
                        "${trailer}")
endif()
set(BRONDEL_MAINTAINER ${CMAKE_MATCH_1})
set(release_day ${CMAKE_MATCH_2})
set(release_year ${CMAKE_MATCH_4})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_3} month_index)
math(EXPR release_month "${month_index} + 1")
foreach(part release_day release_month)
    if(${part} LESS 10)
        set(${part} 0${${part}})
    endif()
endforeach()
set(BRONDEL_RELEASE_DATE ${release_year}-${release_month}-${release_day})
set(BRONDEL_METAINFO_SCREENSHOTS "")
if(BRONDEL_SCREENSHOT_URL)
    set(shots "  <screenshots>\n")
    foreach(shot "game;A game in progress" "menu;The main menu" "highscores;The highscore table"
                 "settings;The settings screen" "credits;The credits")
        list(GET shot 0 file)
        list(GET shot 1 caption)
        set(type "")
        if(file STREQUAL "game")
            set(type " type=\"default\"")
        endif()
        string(APPEND shots "    <screenshot${type}>\n      <caption>${caption}</caption>\n"
               "      <image>${BRONDEL_SCREENSHOT_URL}/${file}.png</image>\n    </screenshot>\n")
    endforeach()
    string(APPEND shots "  </screenshots>\n")
    set(BRONDEL_METAINFO_SCREENSHOTS "${shots}")
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/${BRONDEL_APP_ID}.metainfo.xml.in
    ${BRONDEL_PACKAGING_DIR}/${BRONDEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/brondel.6.in ${BRONDEL_PACKAGING_DIR}/brondel.6 @ONLY)

# A relative link keeps working wherever the prefix ends up.
file(CREATE_LINK ${BRONDEL_GAME_TO_DATA}/patches.dat ${BRONDEL_PACKAGING_DIR}/patches.dat SYMBOLIC)

# Debian ships manual pages compressed; -n leaves out the time stamp so rebuilds are identical.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${BRONDEL_PACKAGING_DIR}/brondel.6.gz
    COMMAND ${GZIP} -9nc ${BRONDEL_PACKAGING_DIR}/brondel.6 > ${BRONDEL_PACKAGING_DIR}/brondel.6.gz
    DEPENDS ${BRONDEL_PACKAGING_DIR}/brondel.6
    COMMENT "Compressing the manual page")
add_custom_command(OUTPUT ${BRONDEL_PACKAGING_DIR}/changelog.gz
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/debian/changelog >
            ${BRONDEL_PACKAGING_DIR}/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog
    COMMENT "Compressing the changelog")
set(BRONDEL_PACKAGING_OUTPUTS ${BRONDEL_PACKAGING_DIR}/brondel.6.gz
    ${BRONDEL_PACKAGING_DIR}/changelog.gz)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(BRONDEL_ICON_PNGS)
foreach(size IN LISTS BRONDEL_ICON_SIZES)
    set(png ${BRONDEL_PACKAGING_DIR}/icons/${size}/brondel.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${BRONDEL_PACKAGING_DIR}/icons/${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${BRONDEL_ICON_SVG}
        DEPENDS ${BRONDEL_ICON_SVG}
        COMMENT "Rendering the ${size}x${size} icon")
    list(APPEND BRONDEL_PACKAGING_OUTPUTS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${BRONDEL_PACKAGING_OUTPUTS})

install(PROGRAMS ${BRONDEL_PACKAGING_DIR}/bin/brondel DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS brondel RUNTIME DESTINATION ${BRONDEL_INSTALL_GAMEDIR})
install(FILES ${BRONDEL_PACKAGING_DIR}/patches.dat DESTINATION ${BRONDEL_INSTALL_GAMEDIR})
install(FILES ${CMAKE_BINARY_DIR}/images.dat ${CMAKE_BINARY_DIR}/sounds.dat
              ${CMAKE_BINARY_DIR}/patches.dat
    DESTINATION ${BRONDEL_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${BRONDEL_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BRONDEL_PACKAGING_DIR}/${BRONDEL_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${BRONDEL_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME brondel.svg)
install(FILES ${BRONDEL_PACKAGING_DIR}/brondel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# Debian wants the licences of everything in the package at this path; the Debian package's own
# tools put the same two files there themselves.
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${BRONDEL_PACKAGING_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# One table for every player of the machine, written only by brondel-store. Root installs it:
# the store's group and setgid bit, and the folder's owners, are set only by root.
if(BRONDEL_SYSTEM_TABLE)
    install(TARGETS brondel-store RUNTIME DESTINATION ${BRONDEL_INSTALL_GAMEDIR})
    install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/make-system-table
        DESTINATION ${BRONDEL_INSTALL_GAMEDIR})
    install(FILES ${CMAKE_BINARY_DIR}/shipped-highscore.dat DESTINATION ${BRONDEL_INSTALL_DATADIR})
    # The group before the mode: a change of group clears the setgid bit.
    install(CODE "
        set(store \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BRONDEL_INSTALL_GAMEDIR}/brondel-store\")
        execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(uid STREQUAL 0)
            execute_process(COMMAND chgrp games \${store} COMMAND_ERROR_IS_FATAL ANY)
            execute_process(COMMAND chmod 2755 \${store} COMMAND_ERROR_IS_FATAL ANY)
        else()
            message(WARNING \"not root: \${store} is installed without the games group and setgid \"
                            \"bit, and the game keeps each player's own table\")
        endif()
        execute_process(
            COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/make-system-table
                    \"\$ENV{DESTDIR}${BRONDEL_SYSTEM_TABLE_DIR}\"
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BRONDEL_INSTALL_DATADIR}/shipped-highscore.dat\"
            COMMAND_ERROR_IS_FATAL ANY)
        message(STATUS \"The shared table: \$ENV{DESTDIR}${BRONDEL_SYSTEM_TABLE_DIR}\")")
endif()

