# tests/unit/: the unit tests, one program on the headless library.
set(files
    fullscreen_test.cpp
    headless.cpp headless.h
    highscore_file_test.cpp
    highscore_safety_test.cpp
    highscore_screen_test.cpp
    hint_line_test.cpp
    key_bindings_test.cpp
    keys_test.cpp
    options_test.cpp
    pause_end_test.cpp
    play_clock_test.cpp
    play_drawing_test.cpp
    play_lines_test.cpp
    play_loop_test.cpp
    play_rules_test.cpp
    replay_test.cpp
    play_well.h
    resources_test.cpp
    settings_file_test.cpp
    settings_screen_test.cpp
    shell_test.cpp
    state_file_cases_test.cpp
    state_file_sharing_test.cpp
    table_replays_test.cpp
    volume_file_test.cpp
    window_scale_test.cpp)
