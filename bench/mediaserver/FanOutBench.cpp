// Channel fan-out of the mini media server at a screen stream's rate: channel 10 carries
// 25 chunks of 1400 bytes per frame at 20 frames/s to N channel clients (default 60). The
// clients run in a child process, so the figures of this process are the server's (its
// engine thread plus the producer thread, whose own share is measured and taken out).
// Prints the server's CPU per client, the rate each client received and the send calls a frame
// cost each client.
// Run inside the network sandbox: tools/netns build/bench/mediaserver/mediaserver_fanout
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "Library/LibMiniMediaClient/MiniMediaServer.h"
#include "Library/LibMiniMediaClient/UmspChannelClient.h"
#include "bench/mediaserver/SendCallCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kChannel = 10;
constexpr uint16_t kPort = IMiniMediaServer::kDefaultPort;
constexpr int kChunksPerFrame = 25;
constexpr int kChunkBytes = 1400;
constexpr int kFramesPerSecond = 20;
constexpr double kTargetCorePercent = 25.0;  // for 60 clients

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class Counter : public IUMSPChannelClientCallback {
public:
    void OnChannelConnected(uint32_t) override {}
    void OnChannelConnectFailed(uint32_t) override {}
    void OnDisconnected(uint32_t) override {}
    void OnChannelPacket(uint32_t, uint32_t channel, void*, uint32_t length) override {
        if (channel != kChannel) return;
        packets.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(length, std::memory_order_relaxed);
    }
    std::atomic<uint64_t> packets{0};
    std::atomic<uint64_t> bytes{0};
};

// The child: N clients counting what arrives until the parent closes the pipe.
int RunClients(int clients, int reportFd, int stopFd) {
    Counter counter;
    std::vector<UMSPChannelClientPtr> all;
    const uint32_t ids[] = {kChannel};
    for (int i = 0; i < clients; ++i) {
        all.emplace_back(CreateUMSPChannelClient(&counter, uint32_t(i)));
        all.back()->Connect(0, 0x7F000001, kPort, 2000, 1, ids);
    }
    char command = 0;
    // 'r': report and reset the counters; end of pipe: stop.
    while (read(stopFd, &command, 1) == 1) {
        const uint64_t figures[2] = {counter.packets.exchange(0), counter.bytes.exchange(0)};
        if (write(reportFd, figures, sizeof figures) != sizeof figures) break;
    }
    all.clear();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = argc > 1 ? std::atoi(argv[1]) : 60;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(toChild[1]);
        close(fromChild[0]);
        _exit(RunClients(clients, fromChild[1], toChild[0]));
    }
    close(toChild[0]);
    close(fromChild[1]);

    MiniMediaServerPtr server(CreateMiniMediaServer(nullptr));
    if (!server->Startup(0, kPort)) {
        std::fprintf(stderr, "cannot listen on %u\n", kPort);
        return 1;
    }
    const auto connectDeadline = Clock::now() + std::chrono::seconds(10);
    while (server->GetStats().channelConnections < uint64_t(clients) &&
           Clock::now() < connectDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const uint64_t connected = server->GetStats().channelConnections;

    // Warm up one second, reset the client counters, then measure.
    std::atomic<bool> stop{false};
    std::atomic<double> producerCpu{0};
    std::atomic<uint64_t> frames{0};
    std::thread producer([&] {
        std::vector<uint8_t> chunk(kChunkBytes, 0x5A);
        auto next = Clock::now();
        while (!stop) {
            for (int i = 0; i < kChunksPerFrame; ++i) {
                chunk[0] = uint8_t(i);
                server->PutChannelPacket(kChannel, chunk.data(), kChunkBytes);
            }
            frames.fetch_add(1, std::memory_order_relaxed);
            producerCpu = ThreadCpuSeconds();
            next += std::chrono::milliseconds(1000 / kFramesPerSecond);
            std::this_thread::sleep_until(next);
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    uint64_t figures[2] = {0, 0};
    if (write(toChild[1], "r", 1) != 1 ||
        read(fromChild[0], figures, sizeof figures) != sizeof figures)
        return 1;
    const double cpuStart = CpuSeconds(RUSAGE_SELF);
    const double producerStart = producerCpu;
    const uint64_t framesStart = frames;
    const uint64_t sendCallsStart = SendCallsMade();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const double serverCpu = CpuSeconds(RUSAGE_SELF) - cpuStart - (producerCpu - producerStart);
    const uint64_t sendCalls = SendCallsMade() - sendCallsStart;
    const uint64_t framesSent = frames - framesStart;
    if (write(toChild[1], "r", 1) != 1 ||
        read(fromChild[0], figures, sizeof figures) != sizeof figures)
        return 1;
    stop = true;
    producer.join();
    close(toChild[1]);
    waitpid(child, nullptr, 0);
    const float usage = server->GetChannelMaxBufferUsage();
    server.reset();

    const double corePercent = serverCpu / wall * 100.0;
    const double offered = double(kChunksPerFrame * kFramesPerSecond);
    const double perClient = double(figures[0]) / wall / double(clients);
    std::printf("clients connected        %llu of %d\n", (unsigned long long)connected, clients);
    std::printf("offered per client       %.0f packets/s (%.2f MB/s)\n", offered,
                offered * kChunkBytes / 1e6);
    std::printf("delivered per client     %.1f packets/s (%.2f MB/s), %.1f%% of offered\n",
                perClient, double(figures[1]) / wall / double(clients) / 1e6,
                perClient / offered * 100.0);
    std::printf("server CPU               %.2f%% of one core, %.3f%% per client\n", corePercent,
                corePercent / clients);
    std::printf("send calls               %.2f a frame a client (%llu calls, %llu frames)\n",
                double(sendCalls) / double(std::max<uint64_t>(framesSent, 1)) / double(clients),
                (unsigned long long)sendCalls, (unsigned long long)framesSent);
    std::printf("largest buffer usage     %.1f%%\n", double(usage));
    std::printf("target (60 clients)      under %.0f%% of one core: %s (ratio %.2f)\n",
                kTargetCorePercent,
                corePercent * 60.0 / clients < kTargetCorePercent ? "met" : "missed",
                corePercent * 60.0 / clients / kTargetCorePercent);
    return 0;
}
