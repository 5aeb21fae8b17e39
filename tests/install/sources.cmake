# tests/install/: the program that writes the replays the shared table's test stores.
set(files
    dropped_games.cpp)
