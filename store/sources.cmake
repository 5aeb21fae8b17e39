# store/: the safe writer of the state files, the walk to them, their lock and their errors' words,
# their complemented lines, the resource check, and the setgid group set aside.
set(logic
    complemented_line.cpp complemented_line.h
    group_privilege.cpp group_privilege.h
    resource_check.cpp resource_check.h
    file_errors.cpp file_errors.h
    link_walk.cpp link_walk.h
    safe_file.cpp safe_file.h
    state_lock.cpp state_lock.h)
