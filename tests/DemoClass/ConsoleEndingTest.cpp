// Every way the demo's console ends in its window under a private X server releases its class:
// a second, different stop signal sent at once after the first (it may only cut what is slow
// once the students are told), its connection to the display killed (the toolkit ends the
// process), its top-level window destroyed by another client (taken as the window's close).
// Each time every student hears the teacher leave, the console says "session stopped", and an
// ending the teacher did not ask for is said with its reason. Waits are bounded by poll() on the
// demo's output.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/DemoClass/DemoRun.h"
#include "tests/platform/media/XvfbDisplay.h"
#include "tools/sandbox/Sandbox.h"

namespace console_ending {

using demo_test::DemoRun;

constexpr int kStudents = 2;

enum class Ending { kSecondSignal, kDisplayLost, kWindowDestroyed };

struct EndingCase {
    const char* name;
    Ending ending;
    int status;          // the demo's, which is its console's; 0 for 128 + the second signal
    const char* reason;  // the console's line for it; "" when none is due
};
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

const EndingCase kEndings[] = {
    {"ASecondDifferentStopSignal", Ending::kSecondSignal, 0,
     "the students are told, the rest of the stop is cut"},
    {"TheDisplayConnectionKilled", Ending::kDisplayLost, 1,
     "classroom-teacher: the connection to the display \""},
    {"TheWindowDestroyed", Ending::kWindowDestroyed, 0, ""},
};

// The demo's child running the console: its parent is the demo and its name the console's.
std::optional<pid_t> ConsoleOf(pid_t demo) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string comm = line.substr(open + 1, close - open - 1);
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        if (parent == demo && comm.rfind("classroom-teach", 0) == 0) return std::stoi(name);
    }
    return std::nullopt;
}

// Kills the console's connection (as xkill does) or destroys its largest top-level window.
bool EndTheWindow(const std::string& display, bool killClient) {
    xcb_connection_t* x = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    xcb_window_t largest = XCB_WINDOW_NONE;
    uint32_t largestArea = 0;
    if (tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* attributes = xcb_get_window_attributes_reply(
                x, xcb_get_window_attributes(x, children[i]), nullptr);
            auto* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr);
            if (attributes != nullptr && geometry != nullptr &&
                attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                uint32_t(geometry->width) * geometry->height > largestArea) {
                largest = children[i];
                largestArea = uint32_t(geometry->width) * geometry->height;
            }
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
    }
    if (largest != XCB_WINDOW_NONE) {
        if (killClient)
            xcb_kill_client(x, largest);
        else
            xcb_destroy_window(x, largest);
        std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // done
    }
    xcb_disconnect(x);
    return largest != XCB_WINDOW_NONE;
}

class ConsoleEndingTest : public ::testing::TestWithParam<EndingCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
        m_temp = std::filesystem::temp_directory_path() /
                 ("console-ending-" + std::to_string(getpid()) + "-" + GetParam().name);
        std::filesystem::remove_all(m_temp);
        std::filesystem::create_directories(m_temp);
    }
    void TearDown() override { std::filesystem::remove_all(m_temp); }

    std::filesystem::path m_temp;
};

TEST_P(ConsoleEndingTest, ReleasesEveryStudentAndSaysWhy) {
    const EndingCase& c = GetParam();
    mediatest::XvfbDisplay x(1024, 768);
    if (!x.Available()) GTEST_SKIP() << "Xvfb is not available";
    DemoRun demo(
        {CLASSROOM_DEMO_PATH, "--students", std::to_string(kStudents), "--boxes", "0", "--journal"},
        {"DISPLAY=" + x.Name(), "QT_QPA_PLATFORM=xcb", "CLASSROOM_AUDIO=null",
         "TMPDIR=" + m_temp.string(), std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH});
    ASSERT_TRUE(demo.running());
    ASSERT_TRUE(demo.waitForStart("thumbnails flowing", kStudents)) << demo.log();

    switch (c.ending) {
        case Ending::kSecondSignal: {
            const std::optional<pid_t> console = ConsoleOf(demo.pid());
            ASSERT_TRUE(console.has_value()) << demo.log();
            // Both come while it is stopped: either may be taken first.
            for (const int signal : {SIGSTOP, SIGTERM, SIGINT, SIGCONT}) kill(*console, signal);
            break;
        }
        case Ending::kDisplayLost:
        case Ending::kWindowDestroyed:
            ASSERT_TRUE(EndTheWindow(x.Name(), c.ending == Ending::kDisplayLost)) << demo.log();
            break;
    }
    // The demo ends with its console, after its students' last second.
    ASSERT_TRUE(demo.endsWithin(DemoRun::kStopMs)) << demo.log();
    const int status = demo.stop();
    if (c.ending == Ending::kSecondSignal) {
        const int second = status == 128 + SIGINT ? SIGINT : SIGTERM;
        EXPECT_TRUE(status == 128 + SIGINT || status == 128 + SIGTERM) << demo.log();
        EXPECT_EQ(demo.count(std::string("a second stop signal (SIG") + sigabbrev_np(second)), 1u)
            << demo.log();
    } else {
        EXPECT_EQ(status, c.status) << demo.log();
    }
    EXPECT_EQ(demo.count(": the teacher left the class"), size_t(kStudents)) << demo.log();
    EXPECT_EQ(demo.count("session stopped\n"), 1u) << demo.log();
    if (*c.reason) EXPECT_EQ(demo.count(c.reason), 1u) << demo.log();
    for (const char* crash : {"Sanitizer", "runtime error", "SEGV"})
        EXPECT_EQ(demo.count(crash), 0u) << demo.log();
}

INSTANTIATE_TEST_SUITE_P(Endings, ConsoleEndingTest, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace console_ending
