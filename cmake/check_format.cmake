# Fails when any C++ source of the game, its tests or its tools differs from .clang-format's layout.
file(GLOB_RECURSE sources
    ${SOURCE_DIR}/shell/*.cpp ${SOURCE_DIR}/shell/*.h ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h
    ${SOURCE_DIR}/store/*.cpp ${SOURCE_DIR}/store/*.h ${SOURCE_DIR}/play/*.cpp ${SOURCE_DIR}/play/*.h
    ${SOURCE_DIR}/highscore/*.cpp ${SOURCE_DIR}/highscore/*.h
    ${SOURCE_DIR}/settings/*.cpp ${SOURCE_DIR}/settings/*.h
    ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/fuzz/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format: the files above need formatting")
endif()
