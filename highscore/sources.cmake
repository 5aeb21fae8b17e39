# highscore/: the table, its file, the name entry.
set(logic
    highscore_file.cpp highscore_file.h
    table_replays.cpp table_replays.h
    table_update.cpp table_update.h)
set(game
    game_end.cpp game_end.h
    highscore_screen.cpp highscore_screen.h
    highscore_table.cpp
    name_entry.cpp name_entry.h)
