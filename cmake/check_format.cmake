# Fails when any C++ file of the game, its tests or its tools differs from .clang-format's layout.
# The files are the ones each folder's sources.cmake names; a file in a listed folder that its
# list leaves out fails the check too, as the build would leave it out unseen.
cmake_minimum_required(VERSION 3.18) # if(IN_LIST)
include(${SOURCE_DIR}/cmake/layout.cmake)
brondel_read_layout(${SOURCE_DIR})
set(sources ${BRONDEL_LOGIC_FILES} ${BRONDEL_GAME_FILES} ${BRONDEL_ENTRY_FILES}
    ${BRONDEL_STORE_ENTRY_FILES} ${BRONDEL_OTHER_FILES})
set(unlisted)
foreach(folder IN LISTS BRONDEL_GAME_FOLDERS BRONDEL_OTHER_FOLDERS)
    file(GLOB present ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h
                      ${SOURCE_DIR}/${folder}/*.c)
    foreach(file IN LISTS present)
        if(NOT file IN_LIST sources)
            list(APPEND unlisted ${file})
        endif()
    endforeach()
endforeach()
if(unlisted)
    list(JOIN unlisted "\n  " unlisted)
    message(FATAL_ERROR "not named in their folder's sources.cmake:\n  ${unlisted}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format: the files above need formatting")
endif()
