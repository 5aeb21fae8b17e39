# platform/: the library and the X server as the game meets them: start, window, keys and waits,
# session end, sound set-up, the failure panel.
set(logic
    config_folder.cpp config_folder.h
    monitor_layout.cpp monitor_layout.h
    notice_text.cpp notice_text.h
    scale_choice.cpp scale_choice.h
    screen_choice.cpp screen_choice.h
    wake.cpp wake.h)
set(game
    display_watch.cpp
    fullscreen.cpp fullscreen.h
    game_display.cpp game_display.h
    keys.cpp keys.h
    library_start.cpp library_start.h
    notice.cpp notice.h
    session_end.cpp session_end.h
    sound_setup.cpp sound_setup.h
    stage.cpp stage.h
    waits.cpp waits.h
    window_identity.cpp window_identity.h
    window_place.cpp window_place.h
    window_scale.cpp window_scale.h
    x_screen.cpp x_screen.h)
