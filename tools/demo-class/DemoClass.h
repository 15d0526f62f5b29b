// DemoClass: a class of simulated students on their own sandbox hosts for the demo run, each
// a whole student (DemoStudent): it joins, sends thumbnails, answers messages, roll calls and
// file collections, receives distributed files, joins the whiteboard, and now and then raises
// a hand or writes. Only inside the private network namespace. Made on the main thread before
// any other thread starts; driven from that thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/demo-class/DemoStudent.h"
#include "tools/sandbox/Sandbox.h"

class DemoClass {
public:
    DemoClass() = default;
    ~DemoClass();
    // The teacher's host, made first so the console can start on it.
    const sandbox::SandboxHost& TeacherHost();
    // Starts count students of the class on the channel, saving distributed files below
    // filesFolder (one folder each), and logs them in; only as many as this process's
    // descriptors hold with some to spare. How many it started.
    size_t Start(size_t count, uint32_t channel, const std::string& className,
                 const std::string& filesFolder);
    // A quarter of a second of classroom life; what the students received since the last
    // step, one line each ("Name: what").
    std::vector<std::string> Step();
    // The student's program is killed and starts again on the same host, with the same name:
    // the class sees it vanish and log in anew. Its name.
    std::string Restart(size_t index);
    // Every student's totals, one line each.
    std::vector<std::string> Summary() const;
    size_t Count() const { return m_students.size(); }
    // The class's network, for other peers beside the students (the demo's cloud boxes).
    sandbox::SandboxNetwork& Network() { return m_network; }

private:
    sandbox::SandboxNetwork m_network;
    const sandbox::SandboxHost* m_teacher = nullptr;
    std::vector<std::unique_ptr<DemoStudent>> m_students;
};
