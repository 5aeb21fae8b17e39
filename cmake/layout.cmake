# The game's folders, lowest layer first. Each names its files in its own sources.cmake: logic
# (window-free: plain C++ and POSIX, built into brondel_logic, where a call into the library or X
# fails the build), game (needs the library or X, built into brondel_core) and entry (the
# program's main). A new folder is added here and nowhere else.
set(BRONDEL_GAME_FOLDERS store platform base play highscore settings shell)
# The layers those folders stand in: each folder is a layer of its own, above the ones before it,
# except the neighbours that a group here puts side by side in one layer. A file includes from its
# own folder, from any layer below its own, and from a folder beside it only where BRONDEL_SIDEWAYS
# pairs the two; the layers test (cmake/check_layers.cmake) also fails on a circle of files.
set(BRONDEL_ONE_LAYER "play highscore settings")
# The screens that know each other: the game's end hands over to the table and the table reads
# the result; the Controls screen edits the play keys and the play loop plays at the volume.
set(BRONDEL_SIDEWAYS "play highscore" "play settings")
# Folders of C++ beside the game, whose files the format check reads from their own lists too.
set(BRONDEL_OTHER_FOLDERS tests/unit tests/e2e tools fuzz resources)

# Reads every folder's sources.cmake into BRONDEL_LOGIC_FILES, BRONDEL_GAME_FILES,
# BRONDEL_ENTRY_FILES and BRONDEL_OTHER_FILES (absolute paths). A folder without its list stops
# the build: skipping it would leave its files out of the game and of the format check unseen.
function(brondel_read_layout root)
    foreach(kind logic game entry files)
        set(all_${kind})
    endforeach()
    foreach(folder IN LISTS BRONDEL_GAME_FOLDERS BRONDEL_OTHER_FOLDERS)
        set(list_file ${root}/${folder}/sources.cmake)
        if(NOT EXISTS ${list_file})
            message(FATAL_ERROR "${folder}/sources.cmake is missing: every folder of "
                                "cmake/layout.cmake names its files there")
        endif()
        foreach(kind logic game entry files)
            set(${kind})
        endforeach()
        include(${list_file})
        foreach(kind logic game entry files)
            foreach(name IN LISTS ${kind})
                list(APPEND all_${kind} ${root}/${folder}/${name})
            endforeach()
        endforeach()
    endforeach()
    set(BRONDEL_LOGIC_FILES ${all_logic} PARENT_SCOPE)
    set(BRONDEL_GAME_FILES ${all_game} PARENT_SCOPE)
    set(BRONDEL_ENTRY_FILES ${all_entry} PARENT_SCOPE)
    set(BRONDEL_OTHER_FILES ${all_files} PARENT_SCOPE)
endfunction()
