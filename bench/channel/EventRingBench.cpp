// Event-ring throughput: one producer thread writes records of 64 B and 1 KiB payloads into a
// 5 MiB ring (the teacher core's size) with the two-step form, one consumer thread drains and
// recycles them. Beside it, in the same run, the floor: a bare lock-free single-producer,
// single-consumer byte ring of the same size and records with no allocation, whose cost is
// the hand-over of cache lines between the two threads. Prints events per second of both,
// ours against the floor (goal at least 0.5) and against the goal of 2 million 64-byte
// events/s.
//
//   build-*/bench/channel/event_ring_bench
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Library/LibCommChannel/EventManager.h"
#include "Library/LibCommChannel/RefPtr.h"

namespace {

constexpr double kGoalPerSecond = 2e6;
constexpr uint32_t kRingBytes = 5u << 20;
constexpr uint32_t kEvents = 2000000;
constexpr int kRuns = 5;

// The floor: records of fixed size laid end to end in a ring of whole records, a lock-free
// single-producer, single-consumer ring with no allocation. Plain, each side reads the other's
// counter at every record, so each record hands one cache line over; with cached counters a
// side reads the other's only when its last reading runs out, and records pass in batches.
template <bool kCached>
class BareRing {
public:
    explicit BareRing(uint32_t recordBytes)
        : m_record(recordBytes),
          m_slots(kRingBytes / recordBytes),
          m_bytes(new uint8_t[size_t(m_slots) * recordBytes]) {}

    void Put(uint32_t code, const uint8_t* payload, uint32_t length) {
        if (!kCached || m_head - m_seenTail >= m_slots) {
            m_seenTail = m_tail.load(std::memory_order_acquire);
        }
        while (m_head - m_seenTail >= m_slots) {
            std::this_thread::yield();
            m_seenTail = m_tail.load(std::memory_order_acquire);
        }
        uint8_t* out = m_bytes.get() + size_t(m_head % m_slots) * m_record;
        std::memcpy(out, &code, 4);
        std::memcpy(out + 4, &length, 4);
        std::memcpy(out + 8, payload, length);
        m_published.store(++m_head, std::memory_order_release);
    }
    // The record's code, or false when none waits.
    bool Take(uint32_t& code) {
        if (!kCached || m_seenHead == m_next) {
            m_seenHead = m_published.load(std::memory_order_acquire);
            if (m_seenHead == m_next) return false;
        }
        std::memcpy(&code, m_bytes.get() + size_t(m_next % m_slots) * m_record, 4);
        m_tail.store(++m_next, std::memory_order_release);
        return true;
    }

private:
    const uint32_t m_record;
    const uint32_t m_slots;
    std::unique_ptr<uint8_t[]> m_bytes;
    alignas(64) uint64_t m_head = 0;  // producer
    uint64_t m_seenTail = 0;
    std::atomic<uint64_t> m_published{0};
    alignas(64) uint64_t m_next = 0;  // consumer
    uint64_t m_seenHead = 0;
    std::atomic<uint64_t> m_tail{0};
};

// Runs the producer on its own thread and the consumer here; events per second.
template <class Produce, class Consume>
double Rate(Produce&& produce, Consume&& consume) {
    const auto start = std::chrono::steady_clock::now();
    std::thread producer(produce);
    uint64_t checksum = 0;
    for (uint32_t taken = 0; taken < kEvents;) {
        uint32_t code = 0;
        if (!consume(code)) {
            std::this_thread::yield();
            continue;
        }
        checksum += code;
        ++taken;
    }
    producer.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (checksum != uint64_t(kEvents) * (kEvents - 1) / 2) std::printf("records lost!\n");
    return kEvents / seconds;
}

double OurRate(uint32_t payloadBytes) {
    auto ring = RefPtr<IEventItemManager>::Adopt(CreateEventManager(kRingBytes));
    std::vector<uint8_t> payload(payloadBytes, 0x5A);
    return Rate(
        [&] {
            for (uint32_t i = 0; i < kEvents; ++i) {
                IEventItem* item = ring->GetFreeEvent(8 + payloadBytes);
                WriteEventRecord(*item, i, payload.data(), payloadBytes);
                ring->PutPendingEvent(item);
            }
        },
        [&](uint32_t& code) {
            IEventItem* item = ring->GetPendingEvent();
            if (!item) return false;
            std::memcpy(&code, item->GetData(), 4);
            ring->RecycleEvent(item);
            return true;
        });
}

template <bool kCached>
double FloorRate(uint32_t payloadBytes) {
    BareRing<kCached> ring(8 + payloadBytes);
    std::vector<uint8_t> payload(payloadBytes, 0x5A);
    return Rate(
        [&] {
            for (uint32_t i = 0; i < kEvents; ++i) ring.Put(i, payload.data(), payloadBytes);
        },
        [&](uint32_t& code) { return ring.Take(code); });
}

}  // namespace

int main() {
    std::printf("event ring, 1 producer + 1 consumer thread, 5 MiB ring, best of %d, in turn\n",
                kRuns);
    for (uint32_t payload : {64u, 1024u}) {
        double ours = 0;
        double floor = 0;
        double cached = 0;
        for (int run = 0; run < kRuns; ++run) {
            ours = std::max(ours, OurRate(payload));
            floor = std::max(floor, FloorRate<false>(payload));
            cached = std::max(cached, FloorRate<true>(payload));
        }
        std::printf(
            "  payload %4u B: ours %6.2f M events/s (%7.1f MB/s); bare ring %6.2f M/s, "
            "ours/bare %.2f (goal >= 0.5); bare ring with cached counters %6.2f M/s, "
            "ours/cached %.2f; ours/2 M goal %.2f\n",
            payload, ours / 1e6, ours * (payload + 8) / 1e6, floor / 1e6, ours / floor,
            cached / 1e6, ours / cached, ours / kGoalPerSecond);
    }
    return 0;
}
