// Events per second through the event centre: 4 worker threads raise events of the teacher
// core's table, each builds its parameter object and posts one main-queue task, and an
// observer on the main loop counts the notifications. Prints the rate for a small payload
// (event 37, a 4-byte function number) and for a member record (event 13, 458 bytes), each
// the best of a few runs, and the ratio of the small-payload rate to the 200,000/s target.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"

namespace {

constexpr int kWorkers = 4;
constexpr int kRuns = 3;
constexpr double kTargetPerSecond = 200'000;

// Raises kWorkers x perWorker events of `id` and returns the delivered rate.
double Run(EventNotificationCenter& centre, int id, const char* name, size_t payload,
           int perWorker) {
    size_t delivered = 0;
    fnd::ObserverToken token =
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            name, nullptr, nullptr, [&delivered](NSNotification*) { ++delivered; });
    const size_t total = static_cast<size_t>(kWorkers) * perWorker;

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&centre, id, payload, perWorker, w] {
            std::vector<uint8_t> bytes(payload, 0);
            for (int i = 0; i < perWorker; ++i) {
                const uint32_t value = static_cast<uint32_t>(w << 24 | i);
                std::memcpy(bytes.data(), &value, sizeof value);
                centre.NotifyEvent(id, static_cast<int>(bytes.size()), bytes.data());
            }
        });
    }
    const bool done = fnd::MainLoop::runUntil([&] { return delivered >= total; }, 120);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& t : workers) fnd::joinServicingMain(t);
    fnd::MainLoop::runUntilIdle();
    if (!done) std::printf("  %s: only %zu of %zu delivered\n", name, delivered, total);
    return static_cast<double>(delivered) / seconds;
}

double Best(EventNotificationCenter& centre, int id, const char* name, size_t payload,
            int perWorker) {
    double best = 0;
    for (int r = 0; r < kRuns; ++r)
        best = std::max(best, Run(centre, id, name, payload, perWorker));
    return best;
}

}  // namespace

int main() {
    fnd::MainLoop::initialize();
    EventNotificationCenter centre(kTeacherMainWorkEvents.data(),
                                   static_cast<int>(kTeacherMainWorkEvents.size()));
    std::printf("event centre: %d workers to one main-queue observer, best of %d\n", kWorkers,
                kRuns);
    const double small = Best(centre, 37, "functionExecStart", 4, 250'000);
    std::printf("  IntObject (4 bytes):     %10.0f events/s  ratio to target %.2f\n", small,
                small / kTargetPerSecond);
    const double member = Best(centre, 13, "MemberStateChanged", 458, 25'000);
    std::printf("  MemberInfo (458 bytes):  %10.0f events/s\n", member);
    return small >= kTargetPerSecond ? 0 : 1;
}
