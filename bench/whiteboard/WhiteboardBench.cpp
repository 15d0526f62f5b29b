// Whiteboard figures: bundle parsing and per-student ordering throughput, and the main
// queue's longest delay while an individual sender's detail stop drains a full queue
// (the anchor is the blocking stop's 1 s wait step).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "Library/LibWhiteboard/IndividualDrawPacketSender.h"
#include "Library/LibWhiteboard/StuPacketHandler.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Platform/Foundation/Dispatch.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<uint8_t> PointPacket(uint32_t packetNo) {
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_GRAPH;
    h.dwCanvasId = 1;
    h.nPacketNo = packetNo;
    h.bNumbered = 1;
    h.bFinish = packetNo % 20 == 19;
    return wb::MakeMiddle(h, {{static_cast<int32_t>(packetNo), 7}, 5});
}

void BenchBundleParsing() {
    std::vector<std::vector<uint8_t>> packets;
    for (uint32_t n = 0; n < 200; ++n) packets.push_back(PointPacket(n));
    std::vector<std::span<const uint8_t>> views(packets.begin(), packets.end());
    const std::vector<uint8_t> bundle = wb::MakeBundle({}, views);
    const int rounds = 20000;
    size_t seen = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        wb::WbBundleView view;
        wb::ParseBundle(bundle, view);
        seen += view.packets.size();
    }
    const double s = SecondsSince(start);
    std::printf("bundle parse: %.1f M packets/s, %.0f MB/s (%zu packets checked)\n", seen / s / 1e6,
                rounds * bundle.size() / s / 1e6, seen);
}

struct NullSink : CStuPacketHandler::ICallback {
    size_t handed = 0;
    void SendStudentPackets(std::span<const uint8_t>, uint32_t, uint32_t) override { ++handed; }
    void SendNeedLostPacketCmd(std::span<const uint8_t>, uint32_t, uint32_t) override {}
};

void BenchOrdering() {
    const uint32_t count = 1'000'000;
    std::vector<std::vector<uint8_t>> packets;
    packets.reserve(count);
    for (uint32_t n = 0; n < count; ++n) packets.push_back(PointPacket(n));
    // Swap neighbours in blocks of 16 so about half arrive out of order.
    std::mt19937 random(7);
    for (uint32_t n = 0; n + 16 <= count; n += 16)
        std::shuffle(packets.begin() + n, packets.begin() + n + 16, random);
    NullSink sink;
    CWhiteboardCounters counters;
    CStuPacketHandler handler(1, &sink, &counters);
    const auto start = Clock::now();
    for (const auto& p : packets) handler.AddPacket(p, static_cast<uint32_t>(p.size()));
    const double s = SecondsSince(start);
    std::printf(
        "ordering: %.2f M packets/s with blocks of 16 shuffled (%zu handed on, %llu requests)\n",
        count / s / 1e6, sink.handed,
        static_cast<unsigned long long>(handler.Stats().lostRequests));
}

struct SlowSink : CIndividualDrawPacketSender::IIndividualDrawCallback {
    void SendIndividualDrawPackets(std::span<const uint8_t>, uint32_t, uint32_t) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a slow peer
    }
    void PutFrameToDetailCanvas(uint32_t, std::span<const uint8_t>, uint32_t, uint32_t) override {}
    void SendNeedLostPacketCmd(std::span<const uint8_t>, uint32_t, uint32_t) override {}
};

// Longest gap between turns of a main queue that only re-posts itself for `seconds`: the
// scheduling noise of this machine, to read the stop's figure against.
double IdleMainQueueGap(double seconds) {
    fnd::MainLoop::initialize();
    double longestGap = 0;
    const auto start = Clock::now();
    auto lastTurn = start;
    std::function<void()> tick = [&] {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastTurn).count());
        lastTurn = now;
        if (SecondsSince(start) < seconds)
            DispatchQueue::main().async(tick);
        else
            fnd::MainLoop::stop();
    };
    DispatchQueue::main().async(tick);
    fnd::MainLoop::run();
    return longestGap;
}

void BenchStopDelay() {
    const double idleGap = IdleMainQueueGap(0.6);
    fnd::MainLoop::initialize();
    SlowSink sink;
    CIndividualDrawPacketSender sender(1, 0, 1);
    sender.SetCallBack(&sink);
    sender.StartDetail();
    for (uint32_t n = 0; n < 400; ++n) {
        const auto p = PointPacket(n);
        sender.AddPacketToSender(p, static_cast<uint32_t>(p.size()));
    }
    double longestGap = 0, stopCall = 0, stopDone = 0;
    auto lastTurn = Clock::now();
    bool stopped = false;
    std::function<void()> tick = [&] {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastTurn).count());
        lastTurn = now;
        if (!stopped) DispatchQueue::main().async(tick);
    };
    const auto start = Clock::now();
    DispatchQueue::main().async([&] {
        lastTurn = Clock::now();
        const auto before = Clock::now();
        sender.StopDetail([&] {
            stopped = true;
            stopDone = SecondsSince(start);
            fnd::MainLoop::stop();
        });
        stopCall = SecondsSince(before);
        DispatchQueue::main().async(tick);
    });
    fnd::MainLoop::run();
    std::printf(
        "detail stop (400 queued, 200 ms per send): call returned in %.3f ms, completed "
        "after %.0f ms; longest main-queue delay during the stop %.3f ms, idle main queue "
        "%.3f ms (blocking stop's wait step: 1000 ms)\n",
        stopCall * 1e3, stopDone * 1e3, longestGap * 1e3, idleGap * 1e3);
}

}  // namespace

int main() {
    BenchBundleParsing();
    BenchOrdering();
    BenchStopDelay();
    return 0;
}
