#pragma once
// The main queue's lateness as the benchmarks read it: a block due every 10 ms notes how late
// it ran and, for the worst one, what the main thread did since the block before (its own CPU
// time, how often it was preempted and how long it waited runnable for a core), which tells our
// own work from a machine whose cores are taken by others.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Platform/Foundation/Dispatch.h"

namespace bench {

inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Time this thread has spent runnable but waiting for a core (the scheduler's own count).
inline double ThreadRunQueueWaitMs() {
    std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    if (file == nullptr) return 0;
    unsigned long long running = 0, waiting = 0;
    const int read = std::fscanf(file, "%llu %llu", &running, &waiting);
    std::fclose(file);
    return read == 2 ? static_cast<double>(waiting) / 1e6 : 0;
}

inline long ThreadPreemptions() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

// Main thread only; Start() arms the first block, running = false lets the last one lapse.
struct MainQueueProbe {
    using Clock = std::chrono::steady_clock;
    static constexpr double kSeconds = 0.01;

    std::vector<double> lateMs;
    double worstMs = 0, worstCpuMs = 0, worstWaitMs = 0;
    long worstPreemptions = 0;
    double lastCpu = 0, lastWait = 0;
    long lastPreemptions = 0;
    bool running = true;

    void Start() {
        lastCpu = ThreadCpuSeconds();
        lastWait = ThreadRunQueueWaitMs();
        lastPreemptions = ThreadPreemptions();
        Arm();
    }
    void Arm() {
        const auto due = Clock::now() + std::chrono::duration<double>(kSeconds);
        DispatchQueue::main().asyncAfter(kSeconds, [this, due] {
            const double late =
                std::chrono::duration<double, std::milli>(Clock::now() - due).count();
            const double cpu = ThreadCpuSeconds();
            const long preemptions = ThreadPreemptions();
            const double wait = ThreadRunQueueWaitMs();
            lateMs.push_back(late);
            if (late > worstMs) {
                worstMs = late;
                worstCpuMs = 1000 * (cpu - lastCpu);
                worstPreemptions = preemptions - lastPreemptions;
                worstWaitMs = wait - lastWait;
            }
            lastWait = wait;
            lastCpu = cpu;
            lastPreemptions = preemptions;
            if (running) Arm();
        });
    }
    double Percentile(double p) {
        if (lateMs.empty()) return 0;
        std::sort(lateMs.begin(), lateMs.end());
        return lateMs[std::min(lateMs.size() - 1, static_cast<size_t>(p * lateMs.size()))];
    }
};

}  // namespace bench
