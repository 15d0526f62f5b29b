// Every way the real console's run ends, under Xvfb on a teacher's host of its own: a stop
// signal (SIGTERM, SIGINT, a closed terminal's SIGHUP), the window closed, and a timed run's end.
// Each reaches the one clean stop: "session stopped" once and the exit status a shell expects,
// also after the cloud screens were opened on a box's login and left by their Back (whose
// widgets the console then owns to the end).
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/MainView/ConsoleXvfbFixture.h"
#include "tools/cloudbox-sim/CloudBoxSim.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using namespace console_xvfb;

enum class End { kSignal, kWindowClosed, kTimed };

struct ExitPath {
    const char* name;
    End end;
    int signal;  // for kSignal
    int status;  // as a shell reports it
    bool cloud;  // the cloud screens opened and left first
};

// A timed run ends on its own, whatever the test does meanwhile: it only waits.
constexpr int kTimedSeconds = 5;

const ExitPath kPaths[] = {
    {"SIGTERM", End::kSignal, SIGTERM, 128 + SIGTERM, true},
    {"SIGINT", End::kSignal, SIGINT, 128 + SIGINT, true},
    {"SIGHUP", End::kSignal, SIGHUP, 128 + SIGHUP, true},
    {"window closed", End::kWindowClosed, 0, 0, true},
    {"timed", End::kTimed, 0, 0, false},
};

// A cloud box on a host of its own, announcing itself as often as a box does.
class AnnouncedBox {
public:
    explicit AnnouncedBox(const sandbox::SandboxHost& host) : m_box(State(host)) {
        sandbox::ScopedHostNetns inside(host);
        m_open = m_box.Open();
    }
    bool open() const { return m_open; }
    void announceWhenDue() {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < std::chrono::seconds(1)) return;
        m_last = now;
        m_box.AnnounceNow();
    }

private:
    static CloudBoxState State(const sandbox::SandboxHost& host) {
        char mac[32];
        std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", host.mac[0], host.mac[1],
                      host.mac[2], host.mac[3], host.mac[4], host.mac[5]);
        CloudBoxState state;
        state.hwid = "EXITBOX1";
        state.hostname = "cloudbox-exit";
        state.description = "the box beside the console";
        state.ipList = {host.address + ":255.255.255.0"};
        state.macList = {mac};
        return state;
    }

    CloudBoxAnnouncer m_box;
    bool m_open = false;
    std::chrono::steady_clock::time_point m_last{};
};

class ConsoleXvfbExit : public ConsoleXvfbMenu {
protected:
    // The cloud's login over the console, the box in its carousel, left by one press on its
    // Back.
    void openAndLeaveCloud(Child& console) {
        const QImage backIcon = BundleImage("Cirrane.bundle/return.png");
        const QImage box = BundleImage("Cirrane.bundle/cloudDevice_logo.png");
        const QRect bar(0, 0, 300, 120);
        ASSERT_TRUE(driver().click(kCloudButton));
        ASSERT_TRUE(waitForItem(backIcon, bar)) << "no cloud screen with its Back\n"
                                                << console.output.log();
        ASSERT_TRUE(waitForItem(box, {})) << "no box in the carousel\n" << console.output.log();
        const QImage still = driver().waitForStill(kPatienceMs);
        const auto back = WindowDriver::locate(backIcon, still, bar);
        ASSERT_TRUE(back);
        ASSERT_TRUE(driver().click(*back));
        ASSERT_TRUE(entry(kMenuFunctions[0])) << "the console never came back\n"
                                              << console.output.log();
        // The cloud screens gone for good, not sliding away.
        ASSERT_TRUE(driver().waitForSettled(kPatienceMs));
    }
};

TEST_F(ConsoleXvfbExit, EveryWayOutRunsTheCleanStopOnceEvenAfterTheCloudScreens) {
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& teacher = network.AddHost();
    AnnouncedBox box(network.AddHost());
    ASSERT_TRUE(box.open());
    for (const ExitPath& path : kPaths) {
        SCOPED_TRACE(path.name);
        std::vector<std::string> args = {CLASSROOM_CONSOLE_PATH,
                                         "--interface",
                                         "eth0",
                                         "--data-dir",
                                         m_data.string(),
                                         "--teacher",
                                         "Rivera",
                                         "--class",
                                         "7b"};
        if (path.end == End::kTimed)
            args.insert(args.end(), {"--seconds", std::to_string(kTimedSeconds)});
        Child console(args, m_display.Name(), teacher.nsFd);
        ASSERT_TRUE(console.running());
        driver().setIdle([&](int ms) {
            box.announceWhenDue();
            console.output.readFor(ms);
        });
        if (path.end != End::kTimed) {
            ASSERT_TRUE(console.output.waitForStart("session started on channel", 1))
                << console.output.log();
            ASSERT_TRUE(entry(kMenuFunctions[0])) << console.output.log();
        }
        if (path.cloud) ASSERT_NO_FATAL_FAILURE(openAndLeaveCloud(console));
        if (path.end == End::kSignal) ASSERT_TRUE(console.signal(path.signal));
        if (path.end == End::kWindowClosed) ASSERT_TRUE(driver().closeTopWindow());
        EXPECT_EQ(console.waitForEnd(), path.status) << console.output.log();
        // A timed run on a loaded machine may end before its session started.
        EXPECT_EQ(console.output.count("session stopped") +
                      console.output.count("stopped before the session started"),
                  1u)
            << console.output.log();
    }
}

}  // namespace
