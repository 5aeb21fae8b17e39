# fuzz/: the highscore file's fuzz target and its replayer.
set(files
    highscore_fuzz.cpp
    replay_fuzz.cpp
    replay_main.cpp)
