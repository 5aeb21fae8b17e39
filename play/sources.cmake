# play/: a game, from the first stone to game over.
set(logic
    game_over_pattern.cpp game_over_pattern.h
    hint_text.cpp hint_text.h
    key_bindings.cpp key_bindings.h
    play_clock.cpp play_clock.h
    play_input.cpp play_input.h
    rules.cpp rules.h)
set(game
    counters.cpp
    game_over.cpp game_over.h
    hint_line.cpp hint_line.h
    lines.cpp
    play.cpp play.h
    play_loop.cpp play_loop.h
    player_keys.cpp player_keys.h
    play_screen.cpp play_screen.h
    stone_tables.h)
