// The host of a shared precompiled header (cmake/Classroom.cmake): the header is built with
// this file's flags, which are those of every target that uses it.
