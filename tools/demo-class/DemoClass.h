// DemoClass: a class of simulated students on their own sandbox hosts for the demo run. They
// join, then now and then raise and lower a hand, write a message or report their battery;
// monitored or demonstrated, they show a synthetic screen and take the teacher's mouse.
// Only inside the private network namespace. Made on the main thread before any other thread
// starts; driven from that thread.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "tools/sandbox/Sandbox.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/MonitorPeerModule.h"
#include "tools/student-sim/ScreenShareModule.h"

class DemoClass {
public:
    DemoClass() = default;
    // The teacher's host, made first so the console can start on it.
    const sandbox::SandboxHost& TeacherHost();
    // Starts count students on the channel and logs them in.
    void Start(size_t count, uint32_t channel);
    // One step of classroom life (about every second).
    void Step();

private:
    sandbox::SandboxNetwork m_network;
    const sandbox::SandboxHost* m_teacher = nullptr;
    // Before the students, which use them until they are gone.
    std::vector<std::unique_ptr<CScreenShareModule>> m_shares;
    std::vector<std::unique_ptr<CMonitorPeerModule>> m_peers;
    std::vector<std::unique_ptr<SimGroupStudent>> m_students;
    std::minstd_rand m_random{7};
};
