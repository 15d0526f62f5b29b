#include "tools/student-sim/StudentSim.h"

void StudentSim::StartStudents(size_t count, uint32_t teacherAddress) {
    std::vector<const sandbox::SandboxHost*> hosts;
    for (size_t i = 0; i < count; ++i) hosts.push_back(&m_network.AddHost());
    for (const auto* host : hosts) {
        m_students.push_back(std::make_unique<SimStudent>(*host, teacherAddress));
    }
}

SimRivalTeacher& StudentSim::StartRivalTeacher() {
    m_rival = std::make_unique<SimRivalTeacher>(m_network.AddHost());
    return *m_rival;
}
