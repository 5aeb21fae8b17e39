# store/: the safe writer of the state files, the walk to them, their lock and their errors' words,
# their complemented lines, the resource check.
set(logic
    complemented_line.cpp complemented_line.h
    resource_check.cpp resource_check.h
    file_errors.cpp file_errors.h
    link_walk.cpp link_walk.h
    safe_file.cpp safe_file.h
    state_lock.cpp state_lock.h)
