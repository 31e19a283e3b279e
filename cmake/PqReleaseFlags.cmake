# Loaded while CMake sets up each language (CMAKE_USER_MAKE_RULES_OVERRIDE): one set of release
# flags for the tree that is tested and the one that ships. Unlike CMake's default release flags
# they keep assertions on (no -DNDEBUG) and debug information. Flags given on the command line
# still win.
set(CMAKE_C_FLAGS_RELEASE_INIT "-O3 -g")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O3 -g")
