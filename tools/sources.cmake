# tools/: the benchmark programs (the scripts that drive them are Python).
set(files
    brondel_bench.cpp
    brondel_floor.cpp
    brondel_replay_bench.cpp
    brondel_scale_bench.cpp
    brondel_swap_bench.cpp
    game_start.h)
