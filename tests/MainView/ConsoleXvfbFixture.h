// The shared ground of the real-console checks under Xvfb: the console's regions on its
// 1024 × 768 window, a child program with its output on a pipe, the snapshot comparison, the
// finders of popups, toasts and alerts in a grab, and the fixtures that start a display, its
// driver and the demo class with its console.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/media/XvfbDisplay.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/ChildStop.h"
#include "tests/support/WindowDriver.h"

namespace console_xvfb {

using uitest::WindowDriver;

constexpr int kWidth = 1024, kHeight = 768;
// A step's bound once the console runs (its start follows its output: waitForStart).
constexpr int kPatienceMs = 60000;  // sanitized programs on a loaded two-core runner
constexpr size_t kStudents = 3;
// Bound under load, never a measurement: the demo's making of its students' hosts.
constexpr int kHostsMs = 180000;

// The console's regions on a 1024 × 768 tablet window.
const QRect kHeader(0, 20, kWidth, 50);
const QRect kMenuColumn(0, 70, 216, kHeight - 70);
// What stays the same from run to run in every state: the menu column's seven entries. The
// header, the column's foot and the list area follow the demo's random hands, messages and
// batteries (and their banners over the header and toasts in the column's foot) and are
// checked by other means.
inline constexpr const char* kCloudTeacher = "teacher";  // the demo box's teacher account
const QRect kSteadyMenu(0, 70, 216, 7 * 70);
// The header's last button, the settings, and the message button before it; the first
// student's cell on the wall.
const QPoint kSettingsButton(964, 45);
// The header's first button, the cloud box, five places (45 points each) left of the settings.
const QPoint kCloudButton(kSettingsButton.x() - 5 * 45, 45);
// The box card's "Accounts" and "My disk" buttons on the hub.
const QPoint kAccountsButton(634, 600);
const QPoint kMyDiskButton(838, 600);
const QPoint kMessageButton(919, 45);
const QPoint kMessageInput(500, 728);  // the message panel's input, left of Send
const QPoint kFirstStudent(268, 110);
// The bar below a list (the roll call's Start, Export and Settings).
const QRect kListBar(216, kHeight - 60, kWidth - 216, 60);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kFocusBorder = qRgb(30, 136, 229);          // a text field taking the keys
const QRgb kCloudActionBlue = qRgb(0x1A, 0x54, 0xE7);  // the hub cards' action buttons

using test_support::ChildOutput;

// A child program with its stdout and stderr on one pipe, in a process group of its own;
// started in the network namespace of `nsFd` when given. stop() or the destructor sends it
// SIGTERM, kills its group when it does not end (a failure) and reaps it, all in bounded time.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::string& display, int nsFd = -1);
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() const { return m_pid > 0; }
    // Sends SIGTERM and waits up to `graceMs` for its end, then kills its group (a failure).
    int stop(int graceMs = test_support::kStopMs);
    // Ends it and its group at once with SIGKILL, as a crash would, and reaps it.
    int kill();
    // Sends it (not its group) the signal; whether it was sent.
    bool signal(int number) const { return m_pid > 0 && ::kill(m_pid, number) == 0; }
    // Waits for it to end by itself, at most the polite stop's bound (then its group is killed:
    // a failure); its end as a shell reports it.
    int waitForEnd();

    ChildOutput output;

private:
    pid_t m_pid = -1;
    int m_status = 0;
};

QImage BundleImage(const std::string& name);
// The colour a demo student draws with (0x00BBGGRR, by its place in the class).
inline QRgb DemoStudentInk(size_t index) {
    const uint32_t words[] = {0xC06000, 0x00A000, 0x8000A0};
    const uint32_t w = words[index % 3];
    return qRgb(w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
}
// The file the grab `name` is kept in for review, in the snapshot folder.
std::string SnapshotPath(const std::string& name);
// Writes the grab for review and compares the regions that are the same on every run with
// tests/ui-snapshots/<name>.png: each channel within ±8, at most 0.5 % of their pixels
// differing. A missing reference fails, unless the write switch makes the grab the reference.
void expectSnapshotRegions(const QImage& shot, const std::string& name,
                           const std::vector<QRect>& steady);

// The white box of a popup over the dimmed window, found from the middle of the display down
// and then across at its middle; empty when there is none.
QRect PopupBox(const QImage& shot, int top);

// The menu column's foot below its entries, where the class's toasts show.
const QRect kToastCorner(0, 70 + 7 * 70, 216, kHeight - 70 - 7 * 70);
// The black box of a toast in the corner; empty when there is none.
QRect CornerToast(const QImage& shot);

// An alert's panel at rest: 270 points wide, in the window's middle, drawn in a light gray
// once its dim layer, which slides up with it, covers the window from top to foot (text on
// white, not yet dimmed, has edges of that gray too), a notice passing over the top bar or
// not; empty while none is up.
constexpr int kAlertPanelWidth = 270;
QRect AlertPanel(const QImage& shot, QRect middle);

// The start of a run: the display, its driver, a documents folder of the run's own.
class ConsoleXvfb : public ::testing::Test {
protected:
    // The display; the console's window opens at its top left, 1024 × 768.
    explicit ConsoleXvfb(QSize display = {kWidth, kHeight})
        : m_display{display.width(), display.height()} {}
    void SetUp() override {
        if (!m_display.Available()) GTEST_SKIP() << "Xvfb is not available";
        m_data = std::filesystem::temp_directory_path() /
                 ("console-xvfb-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_data);
        std::filesystem::create_directories(m_data);
        // The console's pictures folder is the run's own, never the user's.
        m_pictures = m_data / "Pictures";
        std::filesystem::create_directories(m_pictures);
        ::setenv("XDG_PICTURES_DIR", m_pictures.c_str(), 1);
        m_driver.emplace(m_display.Name());
        ASSERT_TRUE(m_driver->connected()) << "no XTest or grabber on " << m_display.Name();
    }
    void TearDown() override {
        ::unsetenv("XDG_PICTURES_DIR");
        if (!m_data.empty()) std::filesystem::remove_all(m_data);
    }
    // The driver's pauses keep the child's pipe drained.
    void follow(Child& child) {
        m_driver->setIdle([&child](int ms) { child.output.readFor(ms); });
    }
    WindowDriver& driver() { return *m_driver; }
    // The demo class and its console, once every student joined; none (after the failure)
    // when that never happened.
    std::unique_ptr<Child> startDemo(const std::vector<std::string>& extra = {},
                                     size_t students = kStudents) {
        std::vector<std::string> args{CLASSROOM_DEMO_PATH, "--students", std::to_string(students),
                                      "--data-dir", m_data.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto demo = std::make_unique<Child>(args, m_display.Name());
        if (!demo->running()) {
            ADD_FAILURE() << "the demo class never started";
            return nullptr;
        }
        follow(*demo);
        // The demo says nothing while it makes its students' hosts, a crowd's for long under
        // load; then they join.
        if (!demo->output.waitFor("students on sandbox hosts", 1, kHostsMs) ||
            !demo->output.waitForStart("joined:", students)) {
            ADD_FAILURE() << "the students never joined\n" << demo->output.log();
            return nullptr;
        }
        return demo;
    }
    // Grabs until `item` is seen within `area`; its centre, or none after the patience.
    std::optional<QPoint> waitForItem(const QImage& item, QRect area) {
        std::optional<QPoint> at;
        driver().waitUntil(
            [&](const QImage& shot) {
                at = WindowDriver::locate(item, shot, area);
                return at.has_value();
            },
            kPatienceMs);
        return at;
    }

    // Types the demo box's teacher and her password into the cloud login's two fields.
    // The login keeps the last account's name: it is typed only into an empty field.
    void typeCloudLogin(QPoint account, QPoint password, bool accountShown = false) {
        if (!accountShown) {
            ASSERT_TRUE(driver().click(account));
            ASSERT_TRUE(driver().typeText(kCloudTeacher));
        }
        ASSERT_TRUE(driver().click(password));
        ASSERT_TRUE(driver().typeText("demo"));
    }

    // Presses `at` until a grab shows `done`, at most `presses` times, each given its share of
    // the patience: a notice passing over the place may take a press.
    bool pressUntil(QPoint at, int presses, const std::function<bool(const QImage&)>& done) {
        for (int press = 0; press < presses; ++press) {
            if (!driver().click(at)) return false;
            if (!driver().waitUntil(done, kPatienceMs / presses).isNull()) return true;
        }
        return false;
    }

    // Presses a confirmation's OK (in the tint colour, mid-display) until it goes, or waits
    // for it to go by itself; whether it went within the patience.
    bool dismissConfirmation() {
        const QRect middle(kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2);
        return !driver()
                    .waitUntil(
                        [&](const QImage& shot) {
                            const QRect ok =
                                WindowDriver::boundsOfColour(shot, qRgb(0, 122, 255), middle, 16);
                            if (!ok.isEmpty()) driver().click(ok.center());
                            return ok.isEmpty();
                        },
                        kPatienceMs)
                    .isNull();
    }

    // On the roll call's page: Start, and the demo's students answer until the call ends and
    // Start shows again.
    void runRollCall() {
        const QImage startIcon = BundleImage("register_start.png");
        const auto start = waitForItem(startIcon, kListBar);
        ASSERT_TRUE(start) << "no Start below the roll call";
        const QImage before = driver().grab();
        ASSERT_TRUE(driver().click(*start));
        // Stop, then the counts: the bar changes however fast the students answer.
        ASSERT_FALSE(driver().waitForChange(before, kListBar, kPatienceMs).isNull())
            << "the roll call never went out";
        ASSERT_TRUE(waitForItem(startIcon, kListBar)) << "the roll call never ended";
    }

    mediatest::XvfbDisplay m_display;
    std::optional<WindowDriver> m_driver;
    std::filesystem::path m_data;
    std::filesystem::path m_pictures;
};

// The function menu's entries that start at a press: the icons' names of the entry when off
// and on, and whether the core reports the start and stop (the roll call's page only opens;
// its own Start asks the students).
struct MenuFunction {
    const char* snapshot;
    const char* icon;
    bool reported;
};

inline const MenuFunction kMenuFunctions[] = {
    {"console-xvfb-broadcast", "broadcast", true},
    {"console-xvfb-monitor", "monitor", true},
    {"console-xvfb-file-send", "fileDistribution", true},
    {"console-xvfb-file-collect", "fileCollection", true},
    {"console-xvfb-roll-call", "register", false},
};
inline const MenuFunction kDemo{"console-xvfb-demo", "demo", true};

QImage MenuIcon(const MenuFunction& f, bool on);

class ConsoleXvfbMenu : public ConsoleXvfb {
protected:
    using ConsoleXvfb::ConsoleXvfb;
    // The entry's row once it shows `f` off.
    std::optional<QPoint> entry(const MenuFunction& f) {
        return waitForItem(MenuIcon(f, false), kMenuColumn);
    }
    static QRect rowOf(QPoint entry) {
        return QRect(kMenuColumn.left(), entry.y() - 35, kMenuColumn.width(), 70);
    }
    // After a press that starts `f`: the entry turns on, the core reports the start; the state
    // is grabbed once the menu has settled.
    void expectStarted(Child& demo, const MenuFunction& f, QPoint at, size_t started) {
        ASSERT_TRUE(waitForItem(MenuIcon(f, true), rowOf(at))) << "the entry never turned on";
        if (f.reported)
            ASSERT_TRUE(demo.output.waitFor("function started", started + 1, kPatienceMs))
                << demo.output.log();
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn), f.snapshot,
                              {kSteadyMenu});
    }
    // Starts file collection and waits until every demo student has asked to submit.
    void startCollection(Child& demo) {
        const auto at = entry(kMenuFunctions[3]);
        ASSERT_TRUE(at);
        ASSERT_TRUE(driver().click(*at));
        ASSERT_TRUE(demo.output.waitFor("asked to submit", kStudents, kPatienceMs))
            << demo.output.log();
    }
    // Presses the entry again: it turns off and the core reports the stop.
    void stopWithEntry(Child& demo, const MenuFunction& f, QPoint at) {
        const size_t stopped = demo.output.count("function stopped");
        ASSERT_TRUE(driver().click(at));
        ASSERT_TRUE(waitForItem(MenuIcon(f, false), rowOf(at))) << "the entry never turned off";
        if (f.reported)
            ASSERT_TRUE(demo.output.waitFor("function stopped", stopped + 1, kPatienceMs))
                << demo.output.log();
    }
};

// A menu fixture whose console writes its view report (ConsoleViewTree.h) beside the documents
// folder, not in it: the file choosers list that folder.
class ConsoleXvfbReported : public ConsoleXvfbMenu {
protected:
    using ConsoleXvfbMenu::ConsoleXvfbMenu;
    void SetUp() override {
        ConsoleXvfbMenu::SetUp();
        if (IsSkipped()) return;
        m_tree = m_data;
        m_tree += "-view-tree";
        ::setenv("CLASSROOM_VIEW_TREE", m_tree.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("CLASSROOM_VIEW_TREE");
        std::error_code error;
        for (const char* end : {"", ".ask", ".tmp"})
            std::filesystem::remove(m_tree.string() + end, error);
        ConsoleXvfbMenu::TearDown();
    }

    std::filesystem::path m_tree;
};

}  // namespace console_xvfb
