# fuzz/: the fuzz targets of the highscore file, the replay files and the store's input, and
# their replayer.
set(files
    highscore_fuzz.cpp
    replay_fuzz.cpp
    replay_main.cpp
    store_fuzz.cpp)
