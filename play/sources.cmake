# play/: a game, from the first stone to game over.
set(logic
    game_over_pattern.cpp game_over_pattern.h
    hint_text.cpp hint_text.h
    key_bindings.cpp key_bindings.h
    play_clock.cpp play_clock.h
    play_input.cpp play_input.h
    play_model.cpp play_model.h
    play_timing.cpp play_timing.h
    replay.cpp replay.h
    replay_file.cpp replay_file.h
    rules.cpp rules.h
    stone_random.cpp stone_random.h
    stone_tables.h)
set(game
    counters.cpp
    game_over.cpp game_over.h
    hint_line.cpp hint_line.h
    play.cpp play.h
    play_loop.cpp play_loop.h
    player_keys.cpp player_keys.h
    play_screen.cpp play_screen.h
    replay_screen.cpp replay_screen.h)
