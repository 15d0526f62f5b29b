// The host of the test programs' shared precompiled header (cmake/Classroom.cmake): the
// header is built with this file's flags, which are every test program's.
