#include "tools/demo-class/DemoBoxes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/support/SmbdBoxUsers.h"

namespace {
const char* const kRooms[] = {"Library", "Science lab", "Room 12", "Music room"};
constexpr size_t kDemoTablets = 12;
// What the box reports as used on the disk by each account.
constexpr int64_t kTeacherUsedBytes = 48 * 1024;
constexpr int64_t kStudentUsedBytes = 21 * 1024;

// The teacher's own device and the class's tablets: most online, a few unlimited or barred, so
// the device manager shows every kind of card.
std::vector<std::map<std::string, std::string>> DemoDevices(size_t box) {
    std::vector<std::map<std::string, std::string>> devices;
    char mac[32];
    std::snprintf(mac, sizeof mac, "02:00:00:%02zx:ee:00", box);
    devices.push_back({{"name", "Teacher console"},
                       {"mac_address", mac},
                       {"is_localhost", "Y"},
                       {"is_online", "Y"}});
    for (size_t i = 1; i <= kDemoTablets; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Tablet %02zu", i);
        std::snprintf(mac, sizeof mac, "02:00:00:%02zx:ee:%02zx", box, i);
        devices.push_back({{"name", name},
                           {"mac_address", mac},
                           {"is_localhost", "N"},
                           {"is_online", i % 6 == 0 ? "N" : "Y"},
                           {"is_no_limit", i % 5 == 0 ? "Y" : "N"},
                           {"is_forbidden", i % 7 == 0 ? "Y" : "N"}});
    }
    return devices;
}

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
        state.devices = DemoDevices(i);
        state.whiteList.assign(std::begin(kAllowedSites), std::end(kAllowedSites));
        state.blackList.assign(std::begin(kBlockedSites), std::end(kBlockedSites));
        // The disk's accounts as the box lists them, so the account manager has a tile.
        if (i == 0) {
            state.sambaUsers[kAccount] = {kPassword, "Teacher", kTeacherUsedBytes};
            state.sambaUsers[kStudent] = {kPassword, "Ada Lovelace", kStudentUsedBytes};
        }
        Box box{std::make_unique<CloudBoxAnnouncer>(state.box),
                std::make_unique<CloudBoxHttp>(state)};
        sandbox::ScopedHostNetns inside(host);
        if (!box.announcer->Open() || !box.http->Start(host.address, 80)) return false;
        if (i == 0) {
            if (!StartDisk(host, state)) return false;
            box.http->SetSambaUserHook(smbtest::followSambaUsers(*m_disk));
        }
        m_boxes.push_back(std::move(box));
    }
    return true;
}

bool DemoBoxes::StartDisk(const sandbox::SandboxHost& host, const CloudBoxHttpState& state) {
    smbtest::SmbdLayout layout;
    layout.address = host.address;
    layout.port = 445;
    layout.users = {{kAccount, kPassword}, {kStudent, kPassword}};
    layout.diskShare = state.diskAddress;
    layout.students = {kStudent};
    m_disk = std::make_unique<smbtest::SmbdServer>(layout);
    std::string why;
    if (!m_disk->start(&why)) return false;
    namespace fs = std::filesystem;
    const fs::path disk = m_disk->diskFolder();
    std::error_code ec;
    fs::create_directories(disk / "Lesson plans", ec);
    fs::permissions(disk / "Lesson plans", fs::perms::all, ec);
    std::ofstream(disk / "Welcome.txt") << "The class's shared disk.\n";
    std::ofstream(disk / "Lesson plans" / "Week 1.txt") << "Fractions and decimals.\n";
    std::ofstream(disk / kStudent / "Homework.txt") << "Exercise 3, page 12.\n";
    return true;
}

void DemoBoxes::Announce() {
    for (Box& box : m_boxes) box.announcer->AnnounceNow();
}

void DemoBoxes::Stop() {
    for (Box& box : m_boxes) box.http->Stop();
    m_boxes.clear();
    m_disk.reset();
}
