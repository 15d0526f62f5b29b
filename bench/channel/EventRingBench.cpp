// Event-ring throughput: one producer thread writes records of 64 B and 1 KiB payloads into a
// 5 MiB ring (the teacher core's size) with the two-step form, one consumer thread drains and
// recycles them. Beside it, in the same run, the floor: a bare lock-free single-producer,
// single-consumer byte ring of the same size and records with no allocation, whose cost is
// the hand-over of cache lines between the two threads. Prints events per second of both,
// ours against the floor (goal at least 0.5) and against the goal of 2 million 64-byte
// events/s.
//
// Both rings run on the same two CPUs, the producer on the first and the consumer on the
// second: where the scheduler puts two threads that hand cache lines to each other decides
// the bare ring's rate more than anything else, so the placement is fixed. The CPUs are given
// on the command line, or else the first two of the process's affinity mask (one only: both
// threads share it). Each figure is the median of the runs, taken in turn. On a busy machine
// the other processes on those CPUs take a share of the wall time that no placement removes,
// so the producer thread's own CPU time per record is printed as well: the per-record cost of
// each ring without the waits for a CPU.
//
//   taskset -c 4-5 build-*/bench/channel/event_ring_bench [producer-cpu consumer-cpu]
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
constexpr int kRuns = 7;

struct Placement {
    int producerCpu;
    int consumerCpu;
};

// The CPUs from the command line, or the first two the process may run on.
bool ChoosePlacement(int argc, char** argv, Placement& placement) {
    if (argc == 3) {
        placement = {std::atoi(argv[1]), std::atoi(argv[2])};
        return placement.producerCpu >= 0 && placement.consumerCpu >= 0;
    }
    if (argc != 1) return false;
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return false;
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    }
    if (cpus.empty()) return false;
    placement = {cpus.front(), cpus.back()};
    return true;
}

bool PinCurrentThread(int cpu) {
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    return pthread_setaffinity_np(pthread_self(), sizeof(only), &only) == 0;
}

Placement g_placement;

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

double ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e9 + now.tv_nsec;
}

struct Run {
    double perSecond;
    double producerNsPerRecord;  // the producer thread's CPU time
};

// Runs the producer on its own thread and the consumer on this one, each on its CPU.
template <class Produce, class Consume>
Run Rate(Produce&& produce, Consume&& consume) {
    const auto start = std::chrono::steady_clock::now();
    double producerNs = 0;
    std::thread producer([&] {
        PinCurrentThread(g_placement.producerCpu);
        const double cpuStart = ThreadCpuNanoseconds();
        produce();
        producerNs = ThreadCpuNanoseconds() - cpuStart;
    });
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
    return {kEvents / seconds, producerNs / kEvents};
}

Run OurRate(uint32_t payloadBytes) {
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
Run FloorRate(uint32_t payloadBytes) {
    BareRing<kCached> ring(8 + payloadBytes);
    std::vector<uint8_t> payload(payloadBytes, 0x5A);
    return Rate(
        [&] {
            for (uint32_t i = 0; i < kEvents; ++i) ring.Put(i, payload.data(), payloadBytes);
        },
        [&](uint32_t& code) { return ring.Take(code); });
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (!ChoosePlacement(argc, argv, g_placement) || !PinCurrentThread(g_placement.consumerCpu)) {
        std::fprintf(stderr, "usage: event_ring_bench [producer-cpu consumer-cpu]\n");
        return 2;
    }
    std::printf(
        "event ring, 1 producer (CPU %d) + 1 consumer (CPU %d) thread, 5 MiB ring, median of "
        "%d, in turn\n",
        g_placement.producerCpu, g_placement.consumerCpu, kRuns);
    for (uint32_t payload : {64u, 1024u}) {
        std::vector<double> ourRuns;
        std::vector<double> floorRuns;
        std::vector<double> cachedRuns;
        std::vector<double> ourCpu;
        std::vector<double> floorCpu;
        for (int run = 0; run < kRuns; ++run) {
            const Run our = OurRate(payload);
            const Run bare = FloorRate<false>(payload);
            ourRuns.push_back(our.perSecond);
            ourCpu.push_back(our.producerNsPerRecord);
            floorRuns.push_back(bare.perSecond);
            floorCpu.push_back(bare.producerNsPerRecord);
            cachedRuns.push_back(FloorRate<true>(payload).perSecond);
        }
        const double ours = Median(ourRuns);
        const double floor = Median(floorRuns);
        const double cached = Median(cachedRuns);
        const auto [ourLow, ourHigh] = std::minmax_element(ourRuns.begin(), ourRuns.end());
        const auto [floorLow, floorHigh] = std::minmax_element(floorRuns.begin(), floorRuns.end());
        std::printf(
            "  payload %4u B: ours %6.2f M events/s (%7.1f MB/s; runs %.2f-%.2f); bare ring "
            "%6.2f M/s (runs %.2f-%.2f), ours/bare %.2f (goal >= 0.5); bare ring with cached "
            "counters %6.2f M/s, ours/cached %.2f; ours/2 M goal %.2f\n",
            payload, ours / 1e6, ours * (payload + 8) / 1e6, *ourLow / 1e6, *ourHigh / 1e6,
            floor / 1e6, *floorLow / 1e6, *floorHigh / 1e6, ours / floor, cached / 1e6,
            ours / cached, ours / kGoalPerSecond);
        const double ourNs = Median(ourCpu);
        const double floorNs = Median(floorCpu);
        std::printf(
            "                  producer CPU a record: ours %.1f ns, bare ring %.1f ns, "
            "bare/ours %.2f\n",
            ourNs, floorNs, floorNs / ourNs);
    }
    return 0;
}
