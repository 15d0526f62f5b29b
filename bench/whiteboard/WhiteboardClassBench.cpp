// Whiteboard to a class, in the network sandbox, printed in one run:
// 1. Packets per second through the teacher's numbering, bundling and reliable-multicast
//    sender (30 drawers, each 20 times a second one 864-byte spray packet and three point
//    packets), beside the bare sender carrying the same bundles as frames (the anchor; goal
//    at least 0.7x).
// 2. Fan-out: N simulated students' whiteboard clients on their own hosts (in a child process,
//    so this process's CPU is the teacher's) receive the class board while 5 of them co-draw
//    at 20 strokes a second through the teacher's server; every client must end with the same
//    packet sequence. Prints the teacher's wire bytes per second for N and for the 5 drawers
//    alone (the smallest class with the same drawing load; goal within 5%), the stroke latency
//    from the drawer to the last student (p50, p99; goal p99 under 200 ms) beside the same
//    strokes sent straight through a bare reliable-multicast sender, and the teacher's CPU.
// Run inside the network sandbox:
//   tools/netns build/bench/whiteboard/whiteboard_class_bench [students=60] [seconds=5]
#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibCommChannel/RefPtr.h"
#include "Library/LibWhiteboard/WBServerMainWork.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Library/LibWhiteboard/WhiteboardSendQueue.h"
#include "Platform/Foundation/Dispatch.h"
#include "bench/support/NamespaceTraffic.h"
#include "tools/sandbox/Sandbox.h"
#include "tools/student-sim/WhiteboardClient.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChannel = 1;
constexpr int kStrokesPerSecond = 20;
constexpr size_t kDrawers = 5;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 +
           double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
}

wb::WbNetworkParams Network(float kbps, float windowSeconds) {
    wb::WbNetworkParams n;
    n.drawGroup = inet_addr("225.2.2.51");
    n.bundleGroup = inet_addr("225.2.2.52");
    n.drawPort = kChannel * 512 + 5150;
    n.bundlePort = kChannel * 512 + 5153;
    n.kbps = kbps;
    n.windowSeconds = windowSeconds;
    n.redundancy = 1.2f;
    n.payloadSize = 1440;
    n.groupSize = 16;
    return n;
}

wb::ORVSB_PACKET Header(bool numbered) {
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_GRAPH;
    h.dwCanvasId = wb::ORV_CANVAS_ID_CODRAW;
    h.bNumbered = numbered ? 1 : 0;
    return h;
}

// A point carrying the steady clock in microseconds, so a receiver can time its stroke.
std::vector<uint8_t> TimedPoint(bool finish) {
    const auto us = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
            .count());
    wb::ORVSB_PACKET h = Header(false);
    h.bFinish = finish ? 1 : 0;
    return wb::MakeMiddle(
        h, {{static_cast<int32_t>(us & 0x7FFFFFFF), static_cast<int32_t>(us >> 31)}, 5});
}

double LatencyMs(const CWhiteboardClient::Received& r) {
    wb::WbMiddle middle;
    if (!wb::ReadMiddle(r.packet, middle)) return -1;
    const uint64_t us = static_cast<uint64_t>(static_cast<uint32_t>(middle.point.x)) |
                        static_cast<uint64_t>(static_cast<uint32_t>(middle.point.y)) << 31;
    const auto at = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(r.at.time_since_epoch()).count());
    return (double(at) - double(us)) / 1e3;
}

std::vector<uint8_t> Spray() {
    wb::WbPointBurst burst;
    for (size_t i = 0; i < burst.points.size(); ++i)
        burst.points[i] = {static_cast<int32_t>(i), static_cast<int32_t>(i * 2)};
    return wb::MakePointBurst(Header(false), burst);
}

// ---- 1. throughput ----

void BenchThroughput(const sandbox::SandboxHost& teacher) {
    constexpr size_t kTicks = 2000;
    constexpr size_t kSendDrawers = 30;
    std::vector<std::vector<std::vector<uint8_t>>> ticks(kTicks);
    size_t packets = 0;
    for (auto& tick : ticks) {
        for (size_t d = 0; d < kSendDrawers; ++d) {
            tick.push_back(Spray());
            for (int32_t p = 0; p < 3; ++p)
                tick.push_back(wb::MakeMiddle(Header(false), {{p, int32_t(d)}, 5}));
        }
        packets += tick.size();
    }
    // The anchor carries the same bytes, bundled beforehand.
    std::vector<std::vector<uint8_t>> bundles;
    for (const auto& tick : ticks) {
        const std::vector<std::span<const uint8_t>> views(tick.begin(), tick.end());
        bundles.push_back(wb::MakeBundle({}, views));
    }
    sandbox::ScopedHostNetns inside(teacher);
    const wb::WbNetworkParams n = Network(1e6f, 0.5f);
    auto join = [&](IReliableMulticastSender* s) {
        return s->JoinSession(teacher.address.c_str(), wb::AddressText(n.bundleGroup).c_str(),
                              n.bundlePort, n.kbps, n.windowSeconds, 1, 0, n.redundancy,
                              n.payloadSize, n.groupSize, 0);
    };
    double best = 0, bestAnchor = 0;
    for (int round = 0; round < 3; ++round) {
        {
            IReliableMulticastSender* sender = RMCreateSender();
            if (!join(sender)) return (void)std::printf("throughput: sender did not join\n");
            CWhiteboardSendQueue queue;
            queue.SetSender(sender);
            queue.SetSessionStamp(1);
            const auto start = Clock::now();
            for (const auto& tick : ticks) {
                for (const auto& p : tick) queue.Enqueue(p);
                queue.SendQueued();
            }
            best = std::max(best, packets / SecondsSince(start));
            queue.SetSender(nullptr);
            sender->LeaveSession();
            sender->Release();
        }
        {
            IReliableMulticastSender* sender = RMCreateSender();
            if (!join(sender)) return;
            const auto start = Clock::now();
            for (const auto& b : bundles) sender->SendFrame(b.data(), uint32_t(b.size()), -1, 1);
            bestAnchor = std::max(bestAnchor, packets / SecondsSince(start));
            sender->LeaveSession();
            sender->Release();
        }
    }
    std::printf(
        "send path (%zu drawers x 20 Hz x {864 B spray, 3 points}): %.0f packets/s through "
        "numbering, bundling and the sender; bare sender %.0f packets/s; ratio %.2f (goal >= "
        "0.70); %.0f drawers at 20 Hz\n",
        kSendDrawers, best, bestAnchor, best / bestAnchor, best / (4 * kStrokesPerSecond));
}

// ---- 2. fan-out ----

struct ChildReport {
    int sameSequence = 0;
    size_t packetsAtLast = 0;
    double p50 = 0, p99 = 0;
};

void WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return;
        p += n;
        size -= size_t(n);
    }
}
bool ReadAll(int fd, void* data, size_t size) {
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// The child: clients join, learn the stamp, drawers co-draw (when `draw`), then the last
// client's stroke latencies and whether every client holds the same sequence go back.
[[noreturn]] void RunClass(sandbox::SandboxNetwork& net, size_t students, bool draw, double seconds,
                           int toParent, int fromParent) {
    const uint32_t teacher = net.Host(0).addressNetOrder;
    std::vector<std::unique_ptr<CWhiteboardClient>> clients;
    for (size_t i = 0; i < students; ++i) {
        clients.push_back(std::make_unique<CWhiteboardClient>(net.Host(i + 1), teacher));
        clients.back()->Join(Network(2048, 10));
        clients.back()->SetAnnouncedState(1, 0, true);
    }
    const char ready = 'r';
    WriteAll(toParent, &ready, 1);
    for (auto& c : clients)  // the teacher's first graph carries the stamp
        c->WaitFor([&] { return c->SessionStamp() != 0; }, std::chrono::seconds(20));
    size_t sent = 0;
    if (draw) {
        const auto start = Clock::now();
        for (int tick = 0; SecondsSince(start) < seconds; ++tick) {
            for (size_t d = 0; d < kDrawers && d < students; ++d) {
                std::vector<std::vector<uint8_t>> stroke;
                if (tick % 20 == 0) {
                    wb::WbBegin b;
                    b.graphType = 1;
                    stroke.push_back(wb::MakeBegin(Header(false), b));
                }
                if (tick % 4 == 0) stroke.push_back(Spray());
                stroke.push_back(TimedPoint(tick % 20 == 19));
                sent += stroke.size();
                clients[d]->Draw(std::move(stroke));
            }
            std::this_thread::sleep_until(
                start + std::chrono::milliseconds((tick + 1) * 1000 / kStrokesPerSecond));
        }
    }
    const char drawn = 'd';
    WriteAll(toParent, &drawn, 1);
    char go = 0;
    ReadAll(fromParent, &go, 1);  // the parent's strokes (if any) are out
    CWhiteboardClient& last = *clients.back();
    auto multicast = [](CWhiteboardClient& c) {
        std::vector<CWhiteboardClient::Received> out;
        for (auto& r : c.Journal())
            if (r.origin == CWhiteboardClient::Origin::Multicast) out.push_back(std::move(r));
        return out;
    };
    last.WaitFor([&] { return multicast(last).size() >= 3 + sent; }, std::chrono::seconds(10));
    const auto reference = multicast(last);
    ChildReport report;
    report.sameSequence = 1;
    for (auto& c : clients) {
        c->WaitFor([&] { return multicast(*c).size() >= reference.size(); },
                   std::chrono::seconds(5));
        const auto mine = multicast(*c);
        if (mine.size() != reference.size()) report.sameSequence = 0;
        for (size_t i = 0; report.sameSequence && i < mine.size(); ++i)
            if (mine[i].packet != reference[i].packet) report.sameSequence = 0;
    }
    std::vector<double> latencies;
    for (const auto& r : reference) {
        wb::ORVSB_PACKET h;
        if (wb::ReadHeader(r.packet, h) && h.dwType == wb::DATA_MIDDLE) {
            const double ms = LatencyMs(r);
            if (ms >= 0) latencies.push_back(ms);
        }
    }
    report.packetsAtLast = reference.size();
    report.p50 = Percentile(latencies, 0.5);
    report.p99 = Percentile(latencies, 0.99);
    WriteAll(toParent, &report, sizeof report);
    clients.clear();
    _exit(0);
}

class BenchCore final : public IWhiteBoardServerCallback {
public:
    void WhiteBoardNotify(uint32_t, const void*, const void*) override {}
    bool FindMemberByIp(uint32_t address, WhiteboardMember& out) override {
        for (auto& r : records)
            if (r.address == address) {
                out.view = MemberView{&r.loggedIn, &r.address};
                return true;
            }
        return false;
    }
    struct Record {
        uint32_t loggedIn, address;
    };
    std::vector<Record> records;
};

struct RunFigures {
    ChildReport report;
    double wireBytesPerSecond = 0;
    double cpuPercent = 0;
    double worstMainDelayMs = 0;
};

bool WaitByte(int fd, double seconds) {
    const auto start = Clock::now();
    char byte = 0;
    while (SecondsSince(start) < seconds) {
        fnd::MainLoop::runUntil([] { return false; }, 0.01);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval zero{};
        if (select(fd + 1, &set, nullptr, nullptr, &zero) == 1) return read(fd, &byte, 1) == 1;
    }
    return false;
}

// One class: the teacher's server relays the drawers (`viaServer`), or a bare sender sends
// the same strokes straight to the group (the anchor).
RunFigures RunOnce(sandbox::SandboxNetwork& net, size_t students, bool viaServer, double seconds) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        close(up[0]);
        close(down[1]);
        RunClass(net, students, viaServer, seconds, up[1], down[0]);
    }
    close(up[1]);
    close(down[0]);
    RunFigures figures;
    const auto& teacher = net.Host(0);
    BenchCore core;
    std::vector<uint32_t> addresses;
    for (size_t i = 0; i < students; ++i) {
        core.records.push_back({1, net.Host(i + 1).addressNetOrder});
        addresses.push_back(net.Host(i + 1).addressNetOrder);
    }
    RefPtr<IEventItemManager> coreEvents;
    RefPtr<ICommunicationLayer> coreLayer;
    std::unique_ptr<WBServerMainWork> server;
    IReliableMulticastSender* bare = nullptr;
    WaitByte(up[0], 600);  // the clients are made
    {
        sandbox::ScopedHostNetns inside(teacher);
        coreEvents = RefPtr<IEventItemManager>::Adopt(CreateEventManager(1u << 20));
        coreLayer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(coreEvents.Get()));
        coreLayer->Startup(teacher.addressNetOrder, inet_addr("224.50.50.42"), 4705);
        if (viaServer) {
            server = std::make_unique<WBServerMainWork>(WhiteboardServerWorld::Real());
            WBSERVER_PARAM param;
            param.callback = &core;
            param.localAddress = teacher.addressNetOrder;
            param.teacherLayer = coreLayer.Get();
            param.network = wb::WriteNetworkParams(Network(2048, 10));
            server->CreateWhiteBoard(param);
            server->StartWhiteBoard(addresses.data(), int(addresses.size()));
        } else {
            const wb::WbNetworkParams n = Network(2048, 10);
            bare = RMCreateSender();
            bare->JoinSession(teacher.address.c_str(), wb::AddressText(n.bundleGroup).c_str(),
                              n.bundlePort, n.kbps, n.windowSeconds, 1, 0, n.redundancy,
                              n.payloadSize, n.groupSize, 0);
        }
    }
    std::vector<uint8_t> bytes;
    uint32_t packetNo = 0;
    auto bareStroke = [&](std::vector<std::vector<uint8_t>> packets) {
        for (auto& p : packets) {
            wb::PutWord(p, wb::kOffNumbered, 1);
            wb::PutWord(p, wb::kOffPacketNo, packetNo++);
        }
        wb::WbBundleHeader header;
        header.sessionStamp = 1;
        const std::vector<std::span<const uint8_t>> views(packets.begin(), packets.end());
        const auto bundle = wb::MakeBundle(header, views);
        bare->SendFrame(bundle.data(), uint32_t(bundle.size()), -1, 1);
    };
    // The first graph tells every client the session's stamp.
    wb::WbBegin begin;
    begin.graphType = 1;
    std::vector<std::vector<uint8_t>> first{wb::MakeBegin(Header(false), begin),
                                            wb::MakeMiddle(Header(false), {{1, 1}, 5}),
                                            TimedPoint(true)};
    if (server) {
        for (auto& p : first) server->SendWhiteBoardData(p);
    } else {
        bareStroke(first);
    }
    sandbox::ScopedHostNetns inside(teacher);  // this thread reads the teacher's counters
    const uint64_t bytesBefore = bench::SentBytes();
    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    if (server) {
        // The main queue serves the server while the drawers draw; its delay is probed.
        while (!WaitByte(up[0], 0.05)) {
            const auto posted = Clock::now();
            DispatchQueue::main().async([&figures, posted] {
                figures.worstMainDelayMs = std::max(
                    figures.worstMainDelayMs,
                    std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
            });
            if (SecondsSince(start) > seconds + 60) break;
        }
    } else {
        // The same strokes from the teacher's host, straight to the group.
        for (int tick = 0; SecondsSince(start) < seconds; ++tick) {
            for (size_t d = 0; d < kDrawers; ++d) {
                std::vector<std::vector<uint8_t>> stroke;
                if (tick % 20 == 0) stroke.push_back(wb::MakeBegin(Header(false), begin));
                if (tick % 4 == 0) stroke.push_back(Spray());
                stroke.push_back(TimedPoint(tick % 20 == 19));
                bareStroke(std::move(stroke));
            }
            std::this_thread::sleep_until(
                start + std::chrono::milliseconds((tick + 1) * 1000 / kStrokesPerSecond));
        }
        WaitByte(up[0], 30);
    }
    const double elapsed = SecondsSince(start);
    figures.wireBytesPerSecond = double(bench::SentBytes() - bytesBefore) / elapsed;
    figures.cpuPercent = (CpuSeconds() - cpuBefore) / elapsed * 100;
    const char go = 'g';
    WriteAll(down[1], &go, 1);
    for (int i = 0; i < 400; ++i) {  // the relayed tail reaches the class meanwhile
        fnd::MainLoop::runUntil([] { return false; }, 0.01);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(up[0], &set);
        timeval zero{};
        if (select(up[0] + 1, &set, nullptr, nullptr, &zero) == 1) break;
    }
    ReadAll(up[0], &figures.report, sizeof figures.report);
    waitpid(child, nullptr, 0);
    close(up[0]);
    close(down[1]);
    if (server) server->DestroyWhiteBoard();
    server.reset();
    if (bare) {
        bare->LeaveSession();
        bare->Release();
    }
    coreLayer->Shutdown();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t students = argc > 1 ? size_t(std::atoi(argv[1])) : 60;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "run under tools/netns\n");
        return 1;
    }
    sandbox::SandboxNetwork net;
    for (size_t i = 0; i <= std::max(students, kDrawers); ++i) net.AddHost();
    fnd::MainLoop::initialize();
    BenchThroughput(net.Host(0));
    std::fflush(stdout);

    const RunFigures many = RunOnce(net, students, true, seconds);
    const RunFigures few = RunOnce(net, kDrawers, true, seconds);
    const RunFigures anchor = RunOnce(net, students, false, seconds);
    std::printf(
        "fan-out, %zu students, %zu co-drawing at %d strokes/s for %.0f s: same sequence at "
        "every client %s (%zu packets at the last)\n",
        students, kDrawers, kStrokesPerSecond, seconds, many.report.sameSequence ? "yes" : "NO",
        many.report.packetsAtLast);
    std::printf(
        "  teacher's wire bytes/s: %.0f with %zu students, %.0f with the %zu drawers alone; "
        "ratio %.3f (goal within 5%%)\n",
        many.wireBytesPerSecond, students, few.wireBytesPerSecond, kDrawers,
        many.wireBytesPerSecond / few.wireBytesPerSecond);
    std::printf(
        "  stroke latency drawer -> last student: p50 %.1f ms, p99 %.1f ms (goal p99 < 200 ms); "
        "bare sender to the last student: p50 %.1f ms, p99 %.1f ms\n",
        many.report.p50, many.report.p99, anchor.report.p50, anchor.report.p99);
    std::printf("  teacher's CPU %.1f %% of one core; main queue's worst delay %.1f ms\n",
                many.cpuPercent, many.worstMainDelayMs);
    return 0;
}
