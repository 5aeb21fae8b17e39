# resources/: the build-time program that fingerprints the resource files.
set(files
    write_fingerprints.cpp)
