#include "tools/demo-class/DemoBoxes.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <vector>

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
// The class song as recorded in the music room: a few minutes of a simple tune as 16-bit stereo
// PCM in a WAV file, made at start rather than kept in the sources. Its tens of MB keep the
// disk browser's progress card on screen for a while when it is fetched.
void WriteClassSong(const std::filesystem::path& path) {
    constexpr uint32_t kRate = 44100;
    constexpr uint32_t kChannels = 2;
    constexpr uint32_t kSampleBytes = 2;
    constexpr uint32_t kSeconds = 150;
    constexpr uint32_t kDataBytes = kRate * kChannels * kSampleBytes * kSeconds;
    constexpr double kNotesHz[] = {261.63, 293.66, 329.63, 349.23, 392.00, 349.23, 329.63, 293.66};
    constexpr uint32_t kNoteSamples = kRate / 2;
    std::ofstream out(path, std::ios::binary);
    const auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out << "RIFF";
    put(36 + kDataBytes, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // plain PCM
    put(kChannels, 2);
    put(kRate, 4);
    put(kRate * kChannels * kSampleBytes, 4);
    put(kChannels * kSampleBytes, 2);
    put(8 * kSampleBytes, 2);
    out << "data";
    put(kDataBytes, 4);
    std::vector<char> second(kRate * kChannels * kSampleBytes);
    for (uint32_t s = 0; s < kSeconds; ++s) {
        for (uint32_t i = 0; i < kRate; ++i) {
            const uint32_t sample = s * kRate + i;
            const uint32_t inNote = sample % kNoteSamples;
            const double hz = kNotesHz[(sample / kNoteSamples) % std::size(kNotesHz)];
            // Each note fades out, so the notes are heard apart.
            const double fade = 1.0 - static_cast<double>(inNote) / kNoteSamples;
            const double wave = std::sin(2 * std::numbers::pi * hz * sample / kRate);
            const auto value = static_cast<uint16_t>(static_cast<int16_t>(8000 * fade * wave));
            for (uint32_t c = 0; c < kChannels; ++c) {
                char* at = &second[(i * kChannels + c) * kSampleBytes];
                at[0] = static_cast<char>(value & 0xFF);
                at[1] = static_cast<char>(value >> 8);
            }
        }
        out.write(second.data(), static_cast<std::streamsize>(second.size()));
    }
}
}  // namespace

bool DemoBoxes::Start(sandbox::SandboxNetwork& network, size_t count, std::string* why) {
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
        const std::string name = state.box.hostname + " at " + host.address;
        if (!box.announcer->Open()) {
            *why = name + " cannot open its announcement socket: " + std::strerror(errno);
            return false;
        }
        if (!box.http->Start(host.address, 80)) {
            *why = name + " cannot serve HTTP on port 80: " + std::strerror(errno);
            return false;
        }
        if (i == 0) {
            if (!StartDisk(host, state, why)) return false;
            box.http->SetSambaUserHook(smbtest::followSambaUsers(*m_disk));
        }
        m_boxes.push_back(std::move(box));
    }
    return true;
}

bool DemoBoxes::StartDisk(const sandbox::SandboxHost& host, const CloudBoxHttpState& state,
                          std::string* why) {
    smbtest::SmbdLayout layout;
    layout.address = host.address;
    layout.port = 445;
    layout.users = {{kAccount, kPassword}, {kStudent, kPassword}};
    layout.diskShare = state.diskAddress;
    layout.students = {kStudent};
    m_disk = std::make_unique<smbtest::SmbdServer>(layout);
    if (!m_disk->start(why)) {
        *why = "the disk's SMB server cannot start: " + *why;
        return false;
    }
    namespace fs = std::filesystem;
    const fs::path disk = m_disk->diskFolder();
    std::error_code ec;
    fs::create_directories(disk / "Lesson plans", ec);
    fs::permissions(disk / "Lesson plans", fs::perms::all, ec);
    std::ofstream(disk / "Welcome.txt") << "The class's shared disk.\n";
    WriteClassSong(disk / "Class song.wav");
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
