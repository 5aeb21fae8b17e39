# resources/: the build-time programs that fingerprint the resource files and write the shipped
# table.
set(files
    write_fingerprints.cpp
    write_shipped_table.cpp)
