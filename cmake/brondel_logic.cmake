# The rules, the codecs of the state files, the table update and the safe write: plain C++ and
# POSIX. The library links nothing but the C++ runtime, and the fuzz target is built from it alone,
# so a call from here into drawing, input or sound fails to link. Included by the game's build and
# by fuzz/CMakeLists.txt when that is built on its own with clang.
get_filename_component(BRONDEL_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(BRONDEL_LOGIC_SOURCES
    ${BRONDEL_ROOT}/play/rules.cpp
    ${BRONDEL_ROOT}/highscore/highscore_file.cpp
    ${BRONDEL_ROOT}/highscore/table_update.cpp
    ${BRONDEL_ROOT}/settings/settings_file.cpp
    ${BRONDEL_ROOT}/store/complemented_line.cpp
    ${BRONDEL_ROOT}/store/safe_file.cpp)
add_library(brondel_logic STATIC ${BRONDEL_LOGIC_SOURCES})
target_include_directories(brondel_logic PUBLIC ${BRONDEL_ROOT})
