// Load of one teacher session: N simulated students (each on its own sandbox host) join and
// announce their state every second for S seconds. Prints whether every student stayed
// logged in, the main queue's worst and 99th-percentile delay (target under 50 ms) with what
// the main thread did meanwhile (its own CPU time, how often it was preempted and how long it
// waited runnable for a core), and the teacher's main-thread CPU per student (all session
// logic runs there).
// With "apart" the class runs in a child process at a lower priority, as on the students' own
// machines, so the teacher's process holds only its own threads; by default the students'
// threads share the teacher's process and priority.
//   tools/netns build/bench/session/session_load_bench [students=200] [seconds=60] [apart]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Library/LibComm/Log.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"
#include "bench/support/MainQueueProbe.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetDelayMs = 50;
constexpr int kClassNice = 10;  // the class's priority below the teacher's when apart

// The simulated class: joins, logs in, then announces once a second from `start` for
// `seconds`. Its own threads; made and ended on the calling thread.
class SimClass {
public:
    SimClass(const std::vector<const sandbox::SandboxHost*>& hosts, uint32_t channel) {
        for (const auto* host : hosts) {
            m_sims.push_back(
                std::make_unique<SimGroupStudent>(*host, channel, "S" + host->address));
            m_sims.back()->LogIn();
        }
    }
    void Announce(Clock::time_point start, double seconds) {
        while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
            for (size_t i = 0; i < m_sims.size(); ++i)
                m_sims[i]->SetBattery(20 + static_cast<uint32_t>((m_second + i) % 80));
            ++m_second;
            std::this_thread::sleep_until(start + std::chrono::seconds(m_second.load()));
        }
    }
    uint32_t Seconds() const { return m_second; }

private:
    std::vector<std::unique_ptr<SimGroupStudent>> m_sims;
    std::atomic<uint32_t> m_second{0};
};

bool WriteByte(int fd, uint8_t value) { return write(fd, &value, 1) == 1; }
bool ReadBytes(int fd, void* out, size_t size) {
    return read(fd, out, size) == static_cast<ssize_t>(size);
}

// The child's life when the class runs apart: channel in, announce on "go", end on close.
[[noreturn]] void RunClassApart(const std::vector<const sandbox::SandboxHost*>& hosts, int in,
                                double seconds) {
    if (setpriority(PRIO_PROCESS, 0, kClassNice) != 0) std::perror("setpriority");
    uint32_t channel = 0;
    if (!ReadBytes(in, &channel, sizeof channel)) _exit(1);
    SimClass sims(hosts, channel);
    uint8_t go = 0;
    if (!ReadBytes(in, &go, 1)) _exit(1);
    sims.Announce(Clock::now(), seconds);
    while (ReadBytes(in, &go, 1)) {
    }
    _exit(0);  // the parent owns the sandbox; nothing of it is torn down here
}

}  // namespace

int main(int argc, char** argv) {
    const size_t students = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60;
    const bool apart = argc > 3 && std::strcmp(argv[3], "apart") == 0;
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "run under tools/netns\n");
        return 1;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows while it runs
    Log::setLogLevel(0);
    sandbox::SandboxNetwork network;  // before any thread starts
    const auto& teacherHost = network.AddHost();
    std::vector<const sandbox::SandboxHost*> hosts;
    for (size_t i = 0; i < students; ++i) hosts.push_back(&network.AddHost());

    int toClass[2] = {-1, -1};
    pid_t classPid = -1;
    if (apart) {  // forked while this process has one thread
        if (pipe(toClass) != 0) return 1;
        classPid = fork();
        if (classPid < 0) return 1;
        if (classPid == 0) {
            close(toClass[1]);
            RunClassApart(hosts, toClass[0], seconds);
        }
        close(toClass[0]);
    }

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
        work.Members().Append(std::make_unique<tagMEMBERINFO>(known));
    }
    {
        sandbox::ScopedHostNetns inside(teacherHost);
        work.StartNetWork(teacherHost.addressNetOrder, 0);
    }
    work.UpdateAnnoucement();
    std::unique_ptr<SimClass> sims;
    if (apart) {
        const uint32_t channel = work.State().channel;
        if (write(toClass[1], &channel, sizeof channel) != sizeof channel) return 1;
    } else {
        sims = std::make_unique<SimClass>(hosts, work.State().channel);
    }
    const bool joined = fnd::MainLoop::runUntil(
        [&] { return static_cast<size_t>(work.Members().loggedIn) == students; }, 120);
    std::printf("students joined: %d of %zu%s (class %s)\n", work.Members().loggedIn, students,
                joined ? "" : " (gave up waiting)",
                apart ? "in its own process, nice 10" : "in the teacher's process");

    bench::MainQueueProbe probe;
    probe.Start();
    const double cpuStart = bench::ThreadCpuSeconds();
    const auto start = Clock::now();
    int minLoggedIn = work.Members().loggedIn;
    // The students announce from threads of their own, so the main thread carries only the
    // teacher's work.
    std::thread announcer;
    if (apart)
        WriteByte(toClass[1], 1);
    else
        announcer = std::thread([&] { sims->Announce(start, seconds); });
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
    if (announcer.joinable()) announcer.join();
    const double cpu = bench::ThreadCpuSeconds() - cpuStart;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    probe.running = false;

    std::printf(
        "announcements: %zu students x %.0f s; logged in throughout: %s (fewest %d, "
        "logouts %zu, connection requests %zu)\n",
        students, seconds, minLoggedIn == static_cast<int>(students) ? "yes" : "NO", minLoggedIn,
        logouts, requests);
    std::printf(
        "main queue worst delay: %.2f ms (target < %.0f ms, ratio %.2f); 99th percentile "
        "%.2f ms over %zu probes\n",
        probe.worstMs, kTargetDelayMs, probe.worstMs / kTargetDelayMs, probe.Percentile(0.99),
        probe.lateMs.size());
    std::printf(
        "  during the worst delay the main thread ran %.2f ms, was preempted %ld times and "
        "waited %.2f ms runnable for a core\n",
        probe.worstCpuMs, probe.worstPreemptions, probe.worstWaitMs);
    std::printf(
        "teacher main-thread CPU: %.3f s in %.1f s = %.2f %% of one core, %.1f us per "
        "student per second\n",
        cpu, elapsed, 100 * cpu / elapsed, 1e6 * cpu / elapsed / static_cast<double>(students));
    {
        sandbox::ScopedHostNetns inside(teacherHost);
        work.StopNetWork();
    }
    sims.reset();
    if (apart) {
        close(toClass[1]);
        waitpid(classPid, nullptr, 0);
    }
    fnd::MainLoop::runUntilIdle();
    std::filesystem::remove_all(root);
    return 0;
}
