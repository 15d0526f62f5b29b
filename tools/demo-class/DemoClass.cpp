#include "tools/demo-class/DemoClass.h"

#include "Library/LibFrameServices/FunctionRecords.h"

namespace {
const char* const kNames[] = {"Anna",  "Ben",  "Carla", "David", "Emma",  "Felix",
                              "Greta", "Hugo", "Ida",   "Jonas", "Klara", "Leon"};
const char* const kMessages[] = {"I am done with exercise 3", "Can you repeat that?",
                                 "My screen is frozen", "Thank you!"};
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
}  // namespace

const sandbox::SandboxHost& DemoClass::TeacherHost() {
    if (m_teacher == nullptr) m_teacher = &m_network.AddHost();
    return *m_teacher;
}

void DemoClass::Start(size_t count, uint32_t channel) {
    // The console runs on its default settings, so its media server port is the default one.
    const uint16_t mediaPort = TeacherCoreSettings{}.mediaServerPort;
    const uint16_t deskPort = ChannelPlan{channel, false}.Port(ChannelPlan::kDeskPort);
    for (size_t i = 0; i < count; ++i) {
        std::string name = kNames[i % std::size(kNames)];
        if (i >= std::size(kNames)) name += " " + std::to_string(i / std::size(kNames) + 1);
        const sandbox::SandboxHost& host = m_network.AddHost();
        m_students.push_back(std::make_unique<SimGroupStudent>(host, channel, name));
        // Each student can show its (synthetic) screen when monitored or demonstrated.
        m_shares.push_back(
            std::make_unique<CScreenShareModule>(host, kScreenWidth, kScreenHeight, mediaPort));
        m_peers.push_back(std::make_unique<CMonitorPeerModule>(host));
        if (m_peers.back()->Start(deskPort))
            m_students.back()->ServeMonitoring(m_shares.back().get(), m_peers.back().get());
        m_students.back()->LogIn();
        m_students.back()->SetBattery(40 + static_cast<uint32_t>(m_random() % 60));
    }
}

void DemoClass::Step() {
    if (m_students.empty()) return;
    SimGroupStudent& student = *m_students[m_random() % m_students.size()];
    switch (m_random() % 4) {
        case 0:
            student.HandUp((student.State() & (1ull << 52)) == 0);
            break;
        case 1:
            student.Chat(kMessages[m_random() % std::size(kMessages)]);
            break;
        case 2:
            student.SetBattery(5 + static_cast<uint32_t>(m_random() % 95));
            break;
        default:
            break;
    }
}
