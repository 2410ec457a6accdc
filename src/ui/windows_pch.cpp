// The precompiled Windows headers of the window side (CMakeLists.txt).
