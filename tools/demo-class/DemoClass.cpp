#include "tools/demo-class/DemoClass.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "Library/LibFrameServices/FunctionRecords.h"
#include "Platform/Foundation/ProcessLimits.h"

namespace {
// What a student holds open (its host's namespace, its sockets, its media server's epoll set and
// wake pipe, its threads' wake pipes) is 17, with room for what it opens on demand: an upload,
// a file it receives, a monitoring connection.
constexpr uint64_t kDescriptorsPerStudent = 20;
// Never handed to students: a process with no descriptor left fails wherever it next needs one,
// in its log, its hand-outs, or the sanitizers' own checks.
constexpr uint64_t kDescriptorsKept = 64;

const char* const kNames[] = {"Anna",  "Ben",  "Carla", "David", "Emma",  "Felix",
                              "Greta", "Hugo", "Ida",   "Jonas", "Klara", "Leon"};
}  // namespace

const sandbox::SandboxHost& DemoClass::TeacherHost() {
    if (m_teacher == nullptr) m_teacher = &m_network.AddHost();
    return *m_teacher;
}

size_t DemoClass::Start(size_t count, uint32_t channel, const std::string& className,
                        const std::string& filesFolder) {
    // The console runs on its default settings, so its media server port is the default one.
    const uint16_t mediaPort = TeacherCoreSettings{}.mediaServerPort;
    const uint64_t free = fnd::freeDescriptors();
    const uint64_t fit =
        free > kDescriptorsKept ? (free - kDescriptorsKept) / kDescriptorsPerStudent : 0;
    count = static_cast<size_t>(std::min<uint64_t>(count, fit));
    std::vector<const sandbox::SandboxHost*> hosts;
    for (size_t i = 0; i < count; ++i) hosts.push_back(&m_network.AddHost());
    for (size_t i = 0; i < count; ++i) {
        if (fnd::freeDescriptors() < kDescriptorsKept) break;  // students took more than counted
        DemoStudentSetup setup;
        setup.index = i;
        setup.name = kNames[i % std::size(kNames)];
        if (i >= std::size(kNames)) setup.name += " " + std::to_string(i / std::size(kNames) + 1);
        setup.className = className;
        setup.channel = channel;
        setup.teacherAddress = TeacherHost().addressNetOrder;
        setup.teacherMediaPort = mediaPort;
        setup.saveFolder = (std::filesystem::path(filesFolder) / setup.name).string();
        std::error_code ignored;
        std::filesystem::create_directories(setup.saveFolder, ignored);
        m_students.push_back(std::make_unique<DemoStudent>(*hosts[i], std::move(setup)));
    }
    for (auto& student : m_students) student->Start();
    return m_students.size();
}

std::vector<std::string> DemoClass::Step() {
    std::vector<std::string> lines;
    for (auto& student : m_students) {
        std::vector<std::string> journal;
        student->Tick(journal);
        for (auto& line : journal) lines.push_back(student->Name() + ": " + line);
    }
    return lines;
}

// The students end side by side: each waits for its own threads to end, and one after another
// a class of 100 under load took longer than the demo's 20 s to stop.
DemoClass::~DemoClass() {
    constexpr size_t kEnders = 16;
    const size_t enders = std::min(kEnders, m_students.size());
    std::vector<std::jthread> threads;
    for (size_t first = 0; first < enders; ++first)
        threads.emplace_back([this, first, enders] {
            for (size_t i = first; i < m_students.size(); i += enders) m_students[i].reset();
        });
}

std::string DemoClass::Restart(size_t index) {
    std::unique_ptr<DemoStudent>& student = m_students.at(index);
    const sandbox::SandboxHost& host = student->Host();
    DemoStudentSetup setup = student->Setup();
    student->Vanish();
    student.reset();  // its sockets closed before the new program takes the same ports
    student = std::make_unique<DemoStudent>(host, std::move(setup));
    student->Start();
    return student->Name();
}

std::vector<std::string> DemoClass::Summary() const {
    std::vector<std::string> lines;
    for (const auto& student : m_students)
        lines.push_back(student->Name() + ": " + student->Summary());
    return lines;
}
