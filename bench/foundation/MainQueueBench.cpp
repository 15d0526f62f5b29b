// Main-queue throughput and sync round trips on the real clock, beside a plain
// mutex + condition-variable queue of std::function as the anchor.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Foundation/Dispatch.h"

namespace {

constexpr int kProducers = 3;
constexpr int kBlocksEach = 300000;
constexpr int kSyncRounds = 20000;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The anchor: the simplest queue of blocks a main thread could drain.
double plainQueueSeconds() {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::function<void()>> q;
    int ran = 0;
    const int total = kProducers * kBlocksEach;
    const auto start = Clock::now();
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&] {
            for (int i = 0; i < kBlocksEach; ++i) {
                {
                    std::lock_guard<std::mutex> g(m);
                    q.push_back([&ran] { ++ran; });
                }
                cv.notify_one();
            }
        });
    }
    while (ran < total) {
        std::function<void()> b;
        {
            std::unique_lock<std::mutex> l(m);
            cv.wait(l, [&] { return !q.empty(); });
            b = std::move(q.front());
            q.pop_front();
        }
        b();
    }
    const auto end = Clock::now();
    for (auto& t : producers) t.join();
    return seconds(start, end);
}

double mainQueueSeconds() {
    int ran = 0;
    constexpr int total = kProducers * kBlocksEach;
    const auto start = Clock::now();
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&] {
            for (int i = 0; i < kBlocksEach; ++i) {
                DispatchQueue::main().async([&ran] {
                    if (++ran == total) fnd::MainLoop::stop();
                });
            }
        });
    }
    fnd::MainLoop::run();
    const auto end = Clock::now();
    for (auto& t : producers) t.join();
    return seconds(start, end);
}

double syncRoundTripMicros() {
    const auto start = Clock::now();
    std::thread worker([&] {
        for (int i = 0; i < kSyncRounds; ++i) DispatchQueue::main().sync([] {});
        DispatchQueue::main().async([] { fnd::MainLoop::stop(); });
    });
    fnd::MainLoop::run();
    const auto end = Clock::now();
    worker.join();
    return seconds(start, end) * 1e6 / kSyncRounds;
}

}  // namespace

int main() {
    fnd::MainLoop::initialize();
    const int total = kProducers * kBlocksEach;
    const double anchor = plainQueueSeconds();
    const double ours = mainQueueSeconds();
    fnd::MainLoop::initialize();  // a fresh loop after stop()
    const double rtt = syncRoundTripMicros();
    std::printf("main queue, %d producers x %d blocks: %.2f M blocks/s\n", kProducers, kBlocksEach,
                total / ours / 1e6);
    std::printf("plain mutex+cv queue (anchor):        %.2f M blocks/s\n", total / anchor / 1e6);
    std::printf("ratio main queue / anchor:            %.2f\n", anchor / ours);
    std::printf("sync to main from a worker:           %.2f us per round trip\n", rtt);
    return 0;
}
