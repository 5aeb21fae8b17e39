# The window-free part of the game (the files each folder's sources.cmake names as logic): plain
# C++ and POSIX. The library links nothing but the C++ runtime. Included by the game's build and
# by fuzz/CMakeLists.txt when that is built on its own with clang.
get_filename_component(BRONDEL_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${BRONDEL_ROOT}/cmake/layout.cmake)
brondel_read_layout(${BRONDEL_ROOT})
add_library(brondel_logic STATIC ${BRONDEL_LOGIC_FILES})
target_include_directories(brondel_logic PUBLIC ${BRONDEL_ROOT})
# --version prints the project's version.
set_property(SOURCE ${BRONDEL_ROOT}/shell/options.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS BRONDEL_VERSION="${PROJECT_VERSION}")
