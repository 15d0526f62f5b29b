#include "tools/demo-class/DemoBoxes.h"

#include <iterator>

namespace {
const char* const kRooms[] = {"Library", "Science lab", "Room 12", "Music room"};
// The websites a demo box keeps on its lists, so the lists manager has something to show.
const SimWebsite kAllowedSites[] = {{"School library", "library.school.edu"},
                                    {"Maths practice", "maths.example.org"},
                                    {"Science news", "science.example.net"},
                                    {"Dictionary", "www.dictionary.example.com"}};
const SimWebsite kBlockedSites[] = {{"Games", "games.example.com"},
                                    {"Video clips", "clips.example.net"}};
}  // namespace

bool DemoBoxes::Start(sandbox::SandboxNetwork& network, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const sandbox::SandboxHost& host = network.AddHost();
        CloudBoxHttpState state;
        state.box.hwid = "DEMOBOX" + std::to_string(i + 1);
        state.box.hostname = "Cloud box " + std::to_string(i + 1);
        state.box.description = kRooms[i % std::size(kRooms)];
        state.box.ipList = {host.address + ":255.255.255.0"};
        // Routing, so the internet policy and the website lists can be tried on it.
        state.box.mode = "routed-AP";
        state.box.macList = {"02:00:00:00:cb:0" + std::to_string(i % 10)};
        state.accounts[kAccount] = {kPassword, "teacher"};
        state.token = "demo-token-" + std::to_string(i + 1);
        state.whiteList.assign(std::begin(kAllowedSites), std::end(kAllowedSites));
        state.blackList.assign(std::begin(kBlockedSites), std::end(kBlockedSites));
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
