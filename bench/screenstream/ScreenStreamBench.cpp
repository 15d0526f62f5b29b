// A 4 Mbit/s screen stream (25 records of 20,000 bytes per second) from the teacher to 1, 10
// and 20 students over each carrier: reliable multicast and the media server's channel 10.
// Students run in a child process on their own sandbox hosts, so this process's CPU is the
// teacher's (senders, media server, multicast threads). Wire bytes are the teacher host's
// interface counters. Prints both carriers side by side per student count.
// Run inside the network sandbox: tools/netns build/bench/screenstream/screenstream_bench [s]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibDeskMonitor/ScreenReceiverRM.h"
#include "Library/LibDeskMonitor/ScreenReceiverTCP.h"
#include "Library/LibDeskMonitor/ScreenSenderRM.h"
#include "Library/LibDeskMonitor/ScreenSenderTCP.h"
#include "bench/support/NamespaceTraffic.h"
#include "tests/support/NetSandbox.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecordsPerSecond = 25;
constexpr uint32_t kRecordBytes = 20000;  // 25 x 20,000 B x 8 = 4 Mbit/s
constexpr const char* kGroup = "225.2.2.11";
constexpr uint16_t kPort = 1 * 512 + 5030;
constexpr float kRateKbps = 8000;  // room for the stream, its parity and repairs
constexpr uint16_t kPayloadSize = 1440;
constexpr uint16_t kGroupSize = 16;
constexpr uint16_t kServerPort = IMiniMediaServer::kDefaultPort;

enum class Carrier { Multicast, Tcp };

struct Cpu {
    double user = 0;
    double system = 0;
};

Cpu CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6,
            double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6};
}

class CountingSink final : public CDataSink {
public:
    void XferData(const void*, int length) override {
        if (length == static_cast<int>(kRecordBytes)) ++records;
    }
    void Flush() override {}
    std::atomic<uint64_t> records{0};
};

// The child: students receive until the parent closes the pipe, then report their records.
[[noreturn]] void RunStudents(Carrier carrier,
                              const std::vector<const sandbox::SandboxHost*>& hosts,
                              const sandbox::SandboxHost& teacher, int stopFd, int reportFd) {
    std::vector<CountingSink> sinks(hosts.size());
    std::vector<std::unique_ptr<CDesktopRMReceiver>> multicast;
    std::vector<std::unique_ptr<CDesktopTCPReceiver>> tcp;
    for (size_t i = 0; i < hosts.size(); ++i) {
        sandbox::ScopedHostNetns inside(*hosts[i]);
        if (carrier == Carrier::Multicast) {
            multicast.push_back(std::make_unique<CDesktopRMReceiver>());
            multicast.back()->Create(hosts[i]->address.c_str(), kGroup, kPort, kRateKbps, 5,
                                     kPayloadSize, kGroupSize);
            multicast.back()->RegisterDataSink(&sinks[i]);
            multicast.back()->Run();
        } else {
            tcp.push_back(std::make_unique<CDesktopTCPReceiver>());
            tcp.back()->SetChannelId(CDesktopTCPSender::kMediaChannel);
            tcp.back()->RegisterDataSink(&sinks[i]);
            tcp.back()->Run(hosts[i]->addressNetOrder, teacher.addressNetOrder, kServerPort, 2000);
        }
    }
    char byte = 1;  // every receiver has joined or is connecting
    if (write(reportFd, &byte, 1) != 1) _exit(1);
    while (read(stopFd, &byte, 1) > 0) {
    }
    uint64_t least = ~uint64_t{0};
    for (auto& sink : sinks) least = std::min<uint64_t>(least, sink.records.load());
    for (auto& receiver : multicast) receiver->Stop();
    for (auto& receiver : tcp) receiver->Stop();
    if (write(reportFd, &least, sizeof least) != sizeof least) _exit(1);
    _exit(0);
}

struct Figures {
    double cpuPercent = 0;   // user and system, of one core
    double userPercent = 0;  // user only: the system share includes the sandbox bridge's copies
    double wireBytesPerStudentPerSecond = 0;
    double deliveredPercent = 0;  // of the records sent, by the student that got the fewest
};

Figures RunOnce(Carrier carrier, sandbox::SandboxNetwork& net, size_t students, double seconds) {
    const auto& teacher = net.Host(0);
    std::vector<const sandbox::SandboxHost*> hosts;
    for (size_t i = 0; i < students; ++i) hosts.push_back(&net.Host(1 + i));
    int stop[2], report[2];
    if (pipe(stop) != 0 || pipe(report) != 0) std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        close(stop[1]);
        close(report[0]);
        RunStudents(carrier, hosts, teacher, stop[0], report[1]);
    }
    close(stop[0]);
    close(report[1]);
    char ready = 0;
    if (read(report[0], &ready, 1) != 1) std::exit(1);

    sandbox::ScopedHostNetns inside(teacher);
    struct NoRequests final : IMiniMediaServerCallback {
        int OnRequest(MM_REQUEST, void*) override { return 0; }
        void OnDisconnect(const char*) override {}
    } callback;
    MiniMediaServerPtr server;
    CDesktopRMSender rmSender;
    CDesktopTCPSender tcpSender;
    CDataSink* sink = nullptr;
    if (carrier == Carrier::Multicast) {
        rmSender.Create(teacher.address.c_str(), kGroup, kPort, kRateKbps, 5, 1.2f, kPayloadSize,
                        kGroupSize);
        rmSender.Run();
        sink = &rmSender;
    } else {
        server.reset(CreateMiniMediaServer(&callback));
        server->Startup(0, kServerPort);
        const auto bound = Clock::now() + std::chrono::seconds(10);
        while (server->GetStats().channelConnections < students && Clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        tcpSender.Create(server.get(), CDesktopTCPSender::kMediaChannel);
        tcpSender.Run();
        sink = &tcpSender;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // joins settle

    std::vector<uint8_t> record(kRecordBytes, 0x5A);
    const uint64_t wireBefore = bench::SentBytes();
    const Cpu cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    const int total = static_cast<int>(seconds * kRecordsPerSecond);
    for (int i = 0; i < total; ++i) {
        std::this_thread::sleep_until(start +
                                      std::chrono::milliseconds(1000 * i / kRecordsPerSecond));
        sink->XferData(record.data(), static_cast<int>(record.size()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the tail arrives
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Figures figures;
    const Cpu cpuAfter = CpuSeconds();
    figures.userPercent = 100.0 * (cpuAfter.user - cpuBefore.user) / elapsed;
    figures.cpuPercent =
        figures.userPercent + 100.0 * (cpuAfter.system - cpuBefore.system) / elapsed;
    figures.wireBytesPerStudentPerSecond =
        double(bench::SentBytes() - wireBefore) / elapsed / double(students);

    close(stop[1]);
    uint64_t least = 0;
    if (read(report[0], &least, sizeof least) != sizeof least) least = 0;
    close(report[0]);
    waitpid(child, nullptr, 0);
    figures.deliveredPercent = 100.0 * double(least) / total;
    rmSender.Destroy();
    tcpSender.Destroy();
    if (server) server->Shutdown();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "run under tools/netns\n");
        return 1;
    }
    sandbox::SandboxNetwork net;
    for (int i = 0; i < 21; ++i) net.AddHost();  // the teacher and 20 students
    std::printf("4 Mbit/s screen stream (%d x %u B records/s), %.0f s per run\n", kRecordsPerSecond,
                kRecordBytes, seconds);
    std::printf("%-9s | %-50s | %-50s\n", "", "reliable multicast", "TCP channel 10");
    std::printf("%-9s | %7s %7s %18s %12s | %7s %7s %18s %12s\n", "students", "CPU %", "user %",
                "wire B/s/student", "delivered %", "CPU %", "user %", "wire B/s/student",
                "delivered %");
    for (size_t students : {1, 10, 20}) {
        const Figures rm = RunOnce(Carrier::Multicast, net, students, seconds);
        const Figures tcp = RunOnce(Carrier::Tcp, net, students, seconds);
        std::printf("%-9zu | %7.1f %7.1f %18.0f %12.1f | %7.1f %7.1f %18.0f %12.1f\n", students,
                    rm.cpuPercent, rm.userPercent, rm.wireBytesPerStudentPerSecond,
                    rm.deliveredPercent, tcp.cpuPercent, tcp.userPercent,
                    tcp.wireBytesPerStudentPerSecond, tcp.deliveredPercent);
        std::fflush(stdout);
    }
    std::printf(
        "stream payload: %.0f B/s; multicast total wire cost stays one stream's whatever "
        "the student count, TCP's grows with it\n",
        double(kRecordBytes) * kRecordsPerSecond);
    return 0;
}
