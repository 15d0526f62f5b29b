// The tests' way to the teacher core behind the Classroom facade, which the console itself
// never takes.
#pragma once

#include "View/Classroom/Classroom.h"

class ClassroomTestAccess {
public:
    static CTeacherMainWork& Core(Classroom& classroom) { return *classroom.m_core; }
};

inline CTeacherMainWork& CoreOf(Classroom& classroom) {
    return ClassroomTestAccess::Core(classroom);
}
