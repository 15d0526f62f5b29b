// Load of one teacher session: N simulated students (each on its own sandbox host) join and
// announce their state every second for S seconds. Prints whether every student stayed
// logged in, the main queue's worst delay (target under 50 ms) and the teacher's main-thread
// CPU per student (all session logic runs there; the students' own threads are not counted).
//   tools/netns build/bench/session/session_load_bench [students=200] [seconds=60]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Library/LibComm/Log.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kProbeSeconds = 0.01;
constexpr double kTargetDelayMs = 50;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Probe {
    double worstMs = 0;
    bool running = true;
    void Arm() {
        const auto due = Clock::now() + std::chrono::duration<double>(kProbeSeconds);
        DispatchQueue::main().asyncAfter(kProbeSeconds, [this, due] {
            const double late = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
            if (late > worstMs) worstMs = late;
            if (running) Arm();
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    const size_t students = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60;
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "run under tools/netns\n");
        return 1;
    }
    Log::setLogLevel(0);
    sandbox::SandboxNetwork network;  // before any thread starts
    const auto& teacherHost = network.AddHost();
    std::vector<const sandbox::SandboxHost*> hosts;
    for (size_t i = 0; i < students; ++i) hosts.push_back(&network.AddHost());

    fnd::MainLoop::initialize();
    const std::string root = std::filesystem::temp_directory_path() / "session-load-bench";
    std::filesystem::remove_all(root);
    CTeacherMainWork work;
    work.Init(root, "teacher", "load", 0x00010000);
    work.SetMediaServerPort(0);
    size_t logouts = 0, requests = 0;
    auto t1 = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "MemberLogout", nullptr, nullptr, [&](NSNotification*) { ++logouts; });
    auto t2 = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "ReqConnect", nullptr, nullptr, [&](NSNotification*) { ++requests; });
    // The class knows its students already, as a saved class model would.
    for (const auto* host : hosts) {
        tagMEMBERINFO known;
        known.ipAddress = host->addressNetOrder;
        std::copy(host->mac.begin(), host->mac.end(), known.macAddress.begin());
        StoreMemberName(known.defaultName, "S" + host->address);
        auto member = std::make_unique<tagMEMBERINFO>(known);
        work.Members().Append(std::move(member));
    }
    {
        sandbox::ScopedHostNetns inside(teacherHost);
        work.StartNetWork(teacherHost.addressNetOrder, 0);
    }
    work.UpdateAnnoucement();
    std::vector<std::unique_ptr<SimGroupStudent>> sims;
    for (size_t i = 0; i < students; ++i) {
        sims.push_back(std::make_unique<SimGroupStudent>(*hosts[i], work.State().channel,
                                                         "S" + hosts[i]->address));
        sims.back()->LogIn();
    }
    const bool joined = fnd::MainLoop::runUntil(
        [&] { return static_cast<size_t>(work.Members().loggedIn) == students; }, 60);
    std::printf("students joined: %d of %zu%s\n", work.Members().loggedIn, students,
                joined ? "" : " (gave up waiting)");

    Probe probe;
    probe.Arm();
    const double cpuStart = ThreadCpuSeconds();
    const auto start = Clock::now();
    int minLoggedIn = work.Members().loggedIn;
    // The students announce from a thread of their own, so the main thread carries only the
    // teacher's work.
    std::atomic<uint32_t> second{0};
    std::thread announcer([&] {
        while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
            for (size_t i = 0; i < sims.size(); ++i)
                sims[i]->SetBattery(20 + static_cast<uint32_t>((second + i) % 80));
            ++second;
            std::this_thread::sleep_until(start + std::chrono::seconds(second.load()));
        }
    });
    // The loop itself, not a polling wait, so the CPU figure is the teacher's work.
    std::function<void()> check = [&] {
        minLoggedIn = std::min(minLoggedIn, work.Members().loggedIn);
        if (std::chrono::duration<double>(Clock::now() - start).count() >= seconds)
            fnd::MainLoop::stop();
        else
            DispatchQueue::main().asyncAfter(0.5, check);
    };
    DispatchQueue::main().asyncAfter(0.5, check);
    fnd::MainLoop::run();
    announcer.join();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    probe.running = false;

    std::printf("announcements: %zu students x %u s; logged in throughout: %s (fewest %d, "
                "logouts %zu, connection requests %zu)\n",
                students, second.load(), minLoggedIn == static_cast<int>(students) ? "yes" : "NO",
                minLoggedIn, logouts, requests);
    std::printf("main queue worst delay: %.2f ms (target < %.0f ms, ratio %.2f)\n", probe.worstMs,
                kTargetDelayMs, probe.worstMs / kTargetDelayMs);
    std::printf("teacher main-thread CPU: %.3f s in %.1f s = %.2f %% of one core, %.1f us per "
                "student per second\n",
                cpu, elapsed, 100 * cpu / elapsed, 1e6 * cpu / elapsed / static_cast<double>(students));
    {
        sandbox::ScopedHostNetns inside(teacherHost);
        work.StopNetWork();
    }
    sims.clear();
    fnd::MainLoop::runUntilIdle();
    std::filesystem::remove_all(root);
    return 0;
}
