// Thumbnail assembly at a full class's rate: 60 students each send a 30 KB JPEG thumbnail
// every second, all at once, to the teacher's real communication layer and thumbnail
// transaction on another sandbox host. The teacher runs in a child process so that its CPU
// time is its own; it prints the pictures assembled per second and its share of one core,
// beside the target (all 60 pictures each second with under 10% of one core).
//
//   tools/netns build/bench/thumbnails/thumbnail_assembly_bench [students=60] [seconds=5]
#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/ThumbnailPackets.h"
#include "Library/LibBaseTrans/ThumbnailTransaction.h"
#include "Library/LibCommChannel/RefPtr.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/JpegMaker.h"

namespace {

constexpr uint16_t kPort = 4705;
constexpr size_t kTargetBytes = 30 * 1024;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

uint32_t StudentAddress(size_t k) { return htonl(0x0AC80000u | uint32_t(100 + k)); }

// The teacher: a layer with the thumbnail transaction, counting complete pictures.
int RunTeacher(const sandbox::SandboxHost& host, size_t students, int seconds, int reportFd) {
    auto events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(32u << 20));
    sandbox::ScopedHostNetns inside(host);
    auto layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(events.Get()));
    if (layer->Startup(host.addressNetOrder, inet_addr("224.50.50.42"), kPort) != 1) return 1;
    auto* thumbs = new CThumbnailTransaction(layer.Get(), &standing_guid::kThumbnails);
    thumbs->AddToTransactionManager();
    for (size_t k = 0; k < students; ++k) {
        thumbs->AddStudent(StudentAddress(k));
        const tagTNAIL_POLICY policy{1, 10, 320, 240};
        thumbs->SetStudentPolicy(StudentAddress(k), &policy);
    }
    // Counts from the first picture to the last: the policies and the pictures' making on the
    // students' side stay outside the measured window.
    const uint64_t expected = uint64_t(students) * uint64_t(seconds);
    uint64_t pictures = 0, bytes = 0;
    double cpuAtFirst = 0, cpuAtLast = 0;
    auto first = std::chrono::steady_clock::now();
    auto last = first;
    const auto deadline = first + std::chrono::seconds(seconds + 60);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (pictures == expected || now > deadline ||
            (pictures != 0 && now - last > std::chrono::seconds(3))) {
            break;
        }
        IEventItem* item = events->GetPendingEvent();
        if (!item) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        uint32_t code = 0, length = 0;
        std::memcpy(&code, item->GetData(), 4);
        std::memcpy(&length, static_cast<uint8_t*>(item->GetData()) + 4, 4);
        events->RecycleEvent(item);
        if (code != event_code::kThumbnail) continue;
        if (pictures++ == 0) {
            cpuAtFirst = CpuSeconds();
            first = std::chrono::steady_clock::now();
        }
        cpuAtLast = CpuSeconds();
        last = std::chrono::steady_clock::now();
        bytes += length - 9;
    }
    const double wall = std::chrono::duration<double>(last - first).count();
    const double cpu = cpuAtLast - cpuAtFirst;
    layer->Shutdown();
    thumbs->Release();
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%llu %llu %.3f %.3f\n",
                                (unsigned long long)pictures, (unsigned long long)bytes, wall, cpu);
    if (write(reportFd, line, size_t(n)) != n) return 1;
    return 0;
}

std::vector<uint8_t> Datagram(const std::function<bool(CByteWriter&)>& write) {
    std::vector<uint8_t> bytes(1440);
    CByteWriter out(bytes);
    if (!write(out)) std::abort();
    bytes.resize(out.Written());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t students = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 60;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (students < 1 || students > 200 || seconds < 1 || seconds > 600) {
        std::fprintf(stderr, "usage: thumbnail_assembly_bench [students 1-200] [seconds]\n");
        return 2;
    }
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "run inside the private namespace: tools/netns %s\n", argv[0]);
        return 2;
    }
    sandbox::SandboxNetwork network;
    const auto& teacherHost = network.AddHost();
    const auto& studentsHost = network.AddHost();
    int report[2];
    if (pipe(report) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        _exit(RunTeacher(teacherHost, students, seconds, report[1]));
    }
    close(report[1]);

    // One JPEG of about 30 KB per student, cut into its datagrams once.
    std::vector<std::vector<std::vector<uint8_t>>> pieces(students);
    size_t pictureBytes = 0;
    for (size_t k = 0; k < students; ++k) {
        uint32_t width = 320;
        std::vector<uint8_t> jpeg = MakeTestJpeg(width, 240, uint32_t(k));
        while (jpeg.size() < kTargetBytes && width < 640) {
            width += 32;
            jpeg = MakeTestJpeg(width, 240, uint32_t(k));
        }
        pictureBytes += jpeg.size();
        for (size_t offset = 0; offset < jpeg.size(); offset += 1024) {
            const size_t length = std::min<size_t>(1024, jpeg.size() - offset);
            pieces[k].push_back(Datagram([&](CByteWriter& out) {
                return WriteThumbnailPiece(
                    out, {StudentAddress(k), 0, uint32_t(jpeg.size()), uint32_t(offset),
                          std::span<const uint8_t>(jpeg).subspan(offset, length)});
            }));
        }
    }

    sandbox::ScopedHostNetns inside(studentsHost);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int sendBuffer = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPort);
    to.sin_addr.s_addr = teacherHost.addressNetOrder;
    auto send = [&](const std::vector<uint8_t>& d) {
        sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    };
    // Acknowledge every student's policy (version 2) until the teacher surely has it.
    for (int round = 0; round < 10; ++round) {
        for (size_t k = 0; k < students; ++k) {
            send(Datagram([&](CByteWriter& out) {
                return WriteThumbnailPolicyAck(out, StudentAddress(k), 2);
            }));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Every second all students start a new picture at once; the pieces are spread over the
    // first half of the second, in rounds of one piece per student.
    uint64_t sentPictures = 0;
    for (int second = 0; second < seconds; ++second) {
        const auto tick = std::chrono::steady_clock::now();
        const uint32_t key = uint32_t(second) + 1;
        for (size_t k = 0; k < students; ++k) {
            for (auto& d : pieces[k]) std::memcpy(d.data() + 32, &key, 4);
        }
        size_t longest = 0;
        for (const auto& p : pieces) longest = std::max(longest, p.size());
        for (size_t i = 0; i < longest; ++i) {
            for (size_t k = 0; k < students; ++k) {
                if (i < pieces[k].size()) send(pieces[k][i]);
            }
            std::this_thread::sleep_until(tick +
                                          std::chrono::milliseconds(500) * (i + 1) / longest);
        }
        sentPictures += students;
        std::this_thread::sleep_until(tick + std::chrono::seconds(1));
    }
    close(fd);

    char line[256] = {};
    const ssize_t got = read(report[0], line, sizeof line - 1);
    waitpid(child, nullptr, 0);
    unsigned long long pictures = 0, bytes = 0;
    double wall = 0, cpu = 0;
    if (got <= 0 || std::sscanf(line, "%llu %llu %lf %lf", &pictures, &bytes, &wall, &cpu) != 4) {
        std::fprintf(stderr, "the teacher reported nothing\n");
        return 1;
    }
    // The first second's pictures open the window, so the window spans seconds - 1 of sending.
    const double perSecond = wall > 0 ? (pictures - students) / wall : 0;
    const double corePercent = 100.0 * cpu / (wall > 0 ? wall : 1);
    std::printf("students %zu, mean picture %zu B, pictures sent %llu, assembled %llu\n", students,
                pictureBytes / students, (unsigned long long)sentPictures, pictures);
    std::printf("thumbnails assembled per second: %.1f (target %zu: ratio %.2f)\n", perSecond,
                students, perSecond / double(students));
    std::printf("teacher CPU: %.2f%% of one core (target under 10%%: ratio %.2f)\n", corePercent,
                corePercent / 10.0);
    return 0;
}
