// Event-ring throughput: one producer thread writes records of 64 B and 1 KiB payloads into a
// 5 MiB ring (the teacher core's size) with the two-step form, one consumer thread drains and
// recycles them. Prints events per second against the goal of 2 million 64-byte events/s.
//
//   build-*/bench/channel/event_ring_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Library/LibComm/EventManager.h"
#include "Library/LibComm/RefPtr.h"

namespace {

constexpr double kGoalPerSecond = 2e6;

double EventsPerSecond(uint32_t payloadBytes, uint32_t events) {
    auto ring = RefPtr<IEventItemManager>::Adopt(CreateEventManager(5u << 20));
    std::vector<uint8_t> payload(payloadBytes, 0x5A);
    const auto start = std::chrono::steady_clock::now();
    std::thread producer([&] {
        for (uint32_t i = 0; i < events; ++i) {
            IEventItem* item = ring->GetFreeEvent(8 + payloadBytes);
            WriteEventRecord(*item, i, payload.data(), payloadBytes);
            ring->PutPendingEvent(item);
        }
    });
    uint64_t checksum = 0;
    for (uint32_t taken = 0; taken < events;) {
        IEventItem* item = ring->GetPendingEvent();
        if (!item) {
            std::this_thread::yield();
            continue;
        }
        uint32_t code = 0;
        std::memcpy(&code, item->GetData(), 4);
        checksum += code;
        ring->RecycleEvent(item);
        ++taken;
    }
    producer.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (checksum != uint64_t(events) * (events - 1) / 2) std::printf("records lost!\n");
    return events / seconds;
}

}  // namespace

int main() {
    std::printf("event ring, 1 producer + 1 consumer thread, 5 MiB ring\n");
    for (uint32_t payload : {64u, 1024u}) {
        double best = 0;
        for (int run = 0; run < 3; ++run) best = std::max(best, EventsPerSecond(payload, 2000000));
        std::printf("  payload %4u B: %6.2f M events/s  %7.1f MB/s  ratio to 2 M/s goal: %.2f\n",
                    payload, best / 1e6, best * (payload + 8) / 1e6, best / kGoalPerSecond);
    }
    return 0;
}
