# tests/e2e/: the helpers of the end-to-end tests that are built (the tests are Python).
set(files
    dump_images.cpp
    frozen_time.c
    tune_churn.cpp)
