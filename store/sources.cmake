# store/: the safe writer of the state files, their complemented lines, the resource check, and
# the setgid group set aside.
set(logic
    complemented_line.cpp complemented_line.h
    group_privilege.cpp group_privilege.h
    resource_check.cpp resource_check.h
    safe_file.cpp safe_file.h)
