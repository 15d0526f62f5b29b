#include "tools/demo-class/DemoBoxes.h"

namespace {
const char* const kRooms[] = {"Library", "Science lab", "Room 12", "Music room"};
}  // namespace

bool DemoBoxes::Start(sandbox::SandboxNetwork& network, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const sandbox::SandboxHost& host = network.AddHost();
        CloudBoxHttpState state;
        state.box.hwid = "DEMOBOX" + std::to_string(i + 1);
        state.box.hostname = "Cloud box " + std::to_string(i + 1);
        state.box.description = kRooms[i % std::size(kRooms)];
        state.box.ipList = {host.address + ":255.255.255.0"};
        state.box.macList = {"02:00:00:00:cb:0" + std::to_string(i % 10)};
        state.accounts[kAccount] = {kPassword, "teacher"};
        state.token = "demo-token-" + std::to_string(i + 1);
        Box box{std::make_unique<CloudBoxAnnouncer>(state.box),
                std::make_unique<CloudBoxHttp>(state)};
        sandbox::ScopedHostNetns inside(host);
        if (!box.announcer->Open() || !box.http->Start(host.address, 80)) return false;
        m_boxes.push_back(std::move(box));
    }
    return true;
}

void DemoBoxes::Announce() {
    for (Box& box : m_boxes) box.announcer->AnnounceNow();
}

void DemoBoxes::Stop() {
    for (Box& box : m_boxes) box.http->Stop();
    m_boxes.clear();
}
