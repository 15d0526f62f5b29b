// StudentSim: many simulated students in one process, each on its own sandbox host (own IPv4
// and hardware address) made on a private bridge, optionally with a rival teacher. Scriptable
// from a test (Student(k).Thumbnails().SendPicture(...), Student(k).Packets().OfKind(...)).
// Make it on the main thread before other threads start (the sandbox network requires it).
#pragma once

#include <memory>
#include <vector>

#include "tools/student-sim/RivalTeacher.h"
#include "tools/student-sim/SimStudent.h"

class StudentSim {
public:
    // The sandbox network the students' hosts live on; the caller may add its own hosts to it
    // (the teacher under test) before starting students.
    explicit StudentSim(sandbox::SandboxNetwork& network) : m_network(network) {}

    // Starts count students on fresh hosts, sending to teacherAddress (0: learn it).
    void StartStudents(size_t count, uint32_t teacherAddress);
    SimRivalTeacher& StartRivalTeacher();

    size_t Count() const { return m_students.size(); }
    SimStudent& Student(size_t index) { return *m_students.at(index); }
    SimRivalTeacher& Rival() { return *m_rival; }

private:
    sandbox::SandboxNetwork& m_network;
    std::vector<std::unique_ptr<SimStudent>> m_students;
    std::unique_ptr<SimRivalTeacher> m_rival;
};
