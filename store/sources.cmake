# store/: the safe writer of the state files, their complemented lines, the resource check.
set(logic
    complemented_line.cpp complemented_line.h
    resource_check.cpp resource_check.h
    safe_file.cpp safe_file.h)
