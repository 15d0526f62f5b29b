// The real console under a private X server, driven as a teacher would: the demo class starts
// the executable in its teacher host (the X server reached through its socket file), simulated
// students join, and WindowDriver clicks the function menu, the settings menu and the options,
// grabbing each state with the project's X11 grabber. A console started on its own opens at the
// login screen, where an account is made and later logged in to. Every wait is bounded: polls on
// the programs' output, or grabs repeated until the screen shows what is awaited.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Graphics/testing/GraphicsTest.h"
#include "tests/platform/media/XvfbDisplay.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/WindowDriver.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using uitest::WindowDriver;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPatienceMs = 60000;  // sanitized programs on a loaded two-core runner
constexpr size_t kStudents = 3;

// The console's regions on a 1024 × 768 tablet window.
const QRect kHeader(0, 20, kWidth, 50);
const QRect kMenuColumn(0, 70, 216, kHeight - 70);
// What stays the same from run to run in every state: the menu column's seven entries. The
// header, the column's foot and the list area follow the demo's random hands, messages and
// batteries (and their banners over the header and toasts in the column's foot) and are
// checked by other means.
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

std::vector<std::string> ChildEnvironment(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) && entry.rfind("QT_QPA_PLATFORM=", 0)) env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("CLASSROOM_AUDIO=null");
    env.push_back(std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH);
    return env;
}

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const auto& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// A child program with its stdout and stderr on one pipe; started in the network namespace
// of `nsFd` when given. Stopped with SIGTERM and reaped by stop() or the destructor.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::string& display, int nsFd = -1) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        const auto env = ChildEnvironment(display);
        auto argv = Pointers(args);
        auto envp = Pointers(env);
        m_pid = fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls between fork and exec.
            if ((nsFd >= 0 && setns(nsFd, CLONE_NEWNET) != 0) || dup2(fds[1], 1) < 0 ||
                dup2(fds[1], 2) < 0)
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            return;
        }
        output.reset(fds[0]);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() const { return m_pid > 0; }
    int stop() {
        if (m_pid <= 0) return m_status;
        kill(m_pid, SIGTERM);
        output.drainFor(kPatienceMs);  // until every writer closed the pipe
        waitpid(m_pid, &m_status, 0);
        m_pid = -1;
        return m_status;
    }

    ChildOutput output;

private:
    pid_t m_pid = -1;
    int m_status = 0;
};

QImage BundleImage(const std::string& name) {
    return QImage(QString::fromStdString(std::string(CLASSROOM_BUNDLE_DIR) + "/" + name));
}

std::string SnapshotPath(const std::string& name) {
    const char* dir = std::getenv("UIK_SNAPSHOT_DIR");
    const std::filesystem::path folder = dir ? dir : "snapshots";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

// Writes the grab for review and compares the regions that are the same on every run with
// tests/ui-snapshots/<name>.png: each channel within ±8, at most 0.5 % of their pixels
// differing. A missing reference fails, unless the write switch makes the grab the reference.
void expectSnapshotRegions(const QImage& shot, const std::string& name,
                           const std::vector<QRect>& steady) {
    ASSERT_FALSE(shot.isNull()) << name;
    const std::string grab = SnapshotPath(name);
    EXPECT_TRUE(shot.save(QString::fromStdString(grab))) << name;
    const std::filesystem::path reference =
        std::filesystem::path(CLASSROOM_SOURCE_DIR) / "tests" / "ui-snapshots" / (name + ".png");
    if (!std::filesystem::exists(reference)) {
        const char* write = std::getenv(gfx::test::kWriteReferencesVariable);
        if (write && std::string(write) == "1") {
            std::filesystem::copy_file(grab, reference);
            std::printf("wrote the new reference %s: look at it before committing it\n",
                        reference.c_str());
            return;
        }
        ADD_FAILURE() << "no reference " << reference << " for the grab " << grab << ": run with "
                      << gfx::test::kWriteReferencesVariable
                      << "=1 to make it the reference, look at it and commit it";
        return;
    }
    const QImage want(QString::fromStdString(reference.string()));
    ASSERT_EQ(want.size(), shot.size()) << name;
    for (const QRect& region : steady) {
        const size_t differing = WindowDriver::differingPixels(shot, want, region, 8);
        const size_t area = static_cast<size_t>(region.width()) * region.height();
        EXPECT_LE(differing * 200, area)
            << name << ": " << differing << " pixels of the region at " << region.x() << ","
            << region.y() << " differ from " << reference;
    }
}

// The white box of a popup over the dimmed window, found from the middle of the display down
// and then across at its middle; empty when there is none.
QRect PopupBox(const QImage& shot, int top) {
    const QRect column =
        WindowDriver::boundsOfColour(shot, kWhite, QRect(kWidth / 2 - 1, top, 2, kHeight - top));
    if (column.isEmpty()) return {};
    const QRect row =
        WindowDriver::boundsOfColour(shot, kWhite, QRect(0, column.center().y(), kWidth, 1));
    return QRect(row.left(), column.top(), row.width(), column.height());
}

// Runs of rows across the create-account popup's fields (between its title line and its
// buttons) that are drawn from edge to edge: the top and bottom frames of the two fields, and
// nothing else inside them.
int FieldFrameLines(const QImage& shot, QRect popup) {
    int lines = 0;
    bool inLine = false;
    for (int y = popup.top() + 55; y < popup.top() + 195; ++y) {
        int drawn = 0;
        const int from = popup.left() + 40, to = popup.right() - 40;
        for (int x = from; x < to; ++x)
            if (qGray(shot.pixel(x, y)) < 235) ++drawn;
        const bool full = drawn * 10 >= (to - from) * 8;
        if (full && !inLine) ++lines;
        inLine = full;
    }
    return lines;
}

// The menu column's foot below its entries, where the class's toasts show.
const QRect kToastCorner(0, 70 + 7 * 70, 216, kHeight - 70 - 7 * 70);
// The bars' right end, where the toasts showed before they moved clear of the bars.
const QRect kBarCorner(kWidth - 320, kHeight - 100, 320, 100);

// A banner darkens the header's top row from edge to edge.
bool BannerShown(const QImage& shot) {
    int dark = 0;
    for (int x = 0; x < kWidth; ++x) {
        const QRgb p = shot.pixel(x, 22);
        if (qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70) ++dark;
    }
    return dark > kWidth / 2;
}

// The black box of a toast in the corner; empty when there is none.
QRect CornerToast(const QImage& shot) {
    return WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), kToastCorner, 4);
}

// The disk browser's first row's select box; the progress card's title and file name, and its
// Cancel, both steady while a transfer runs; the card's bar between them.
const QPoint kFirstRowBox(934, 238);
constexpr int kRowHeight = 80;
// The upload chooser's OK, at the right end of its tool bar.
const QPoint kChooserConfirm(944, 100);
const QRect kProgressCardTop(256, 192, 512, 130);
const QRect kProgressCardFoot(256, 505, 512, 71);
const QRect kProgressBar(256, 400, 512, 80);
const QRgb kLightGray = qRgb(170, 170, 170);  // the bar's track

// The progress card's bar, its track and its blue fill side by side across the card.
bool ProgressCardShown(const QImage& shot) {
    const QRect track = WindowDriver::boundsOfColour(shot, kLightGray, kProgressBar, 3);
    const QRect fill = WindowDriver::boundsOfColour(shot, qRgb(0x26, 0x89, 0xE4), kProgressBar, 8);
    return (track | fill).width() > 300;
}

// The disk's tool bar's Delete, the fifth of its buttons from the right, 70 points apart.
const QPoint kDeleteButton(kChooserConfirm.x() - 4 * 70, 105);
// An alert's panel at rest: 270 points wide, in the window's middle, drawn in a light gray
// once its dim layer, which slides up with it, covers the window from top to foot (text on
// white, not yet dimmed, has edges of that gray too); empty while none is up.
constexpr int kAlertPanelWidth = 270;
QRect AlertPanel(const QImage& shot, QRect middle) {
    if (qBlue(shot.pixel(kWidth / 2, 4)) > 150 || qGray(shot.pixel(kWidth / 2, kHeight - 4)) > 200)
        return {};
    const QRect panel = WindowDriver::boundsOfColour(shot, qRgb(247, 247, 247), middle, 2);
    return panel.height() > 60 ? panel : QRect();
}

// The folder the demo's cloud disk serves, as the demo tells it with --journal.
std::filesystem::path DiskFolder(const std::string& log) {
    const std::string told = "the cloud disk's files are in ";
    const size_t at = log.find(told);
    if (at == std::string::npos) return {};
    const size_t from = at + told.size();
    return log.substr(from, log.find('\n', from) - from);
}

// The box of a tip, light gray at nearly full opacity.
const QRgb kTipGray = qRgb(0xAA, 0xAA, 0xAA);

// The disk no longer dimmed by a card.
bool DiskUncovered(const QImage& shot) { return shot.pixel(300, 650) == qRgb(255, 255, 255); }

// A WAV file whose header's length is the file's: nothing was cut off.
void ExpectWholeWave(const std::filesystem::path& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    ASSERT_FALSE(error) << path << " was not saved";
    unsigned char head[8] = {};
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    ASSERT_EQ(got, sizeof head);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(head), 4), "RIFF");
    const uintmax_t riff = head[4] | head[5] << 8 | head[6] << 16 | uintmax_t(head[7]) << 24;
    EXPECT_EQ(riff + 8, size);
    EXPECT_GT(size, 10u * 1024 * 1024);
}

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
    std::unique_ptr<Child> startDemo(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{CLASSROOM_DEMO_PATH, "--students", std::to_string(kStudents),
                                      "--data-dir", m_data.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto demo = std::make_unique<Child>(args, m_display.Name());
        if (!demo->running()) {
            ADD_FAILURE() << "the demo class never started";
            return nullptr;
        }
        follow(*demo);
        if (!demo->output.waitFor("joined:", kStudents, kPatienceMs)) {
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

    // Presses `at` until a grab shows `done`, at most `presses` times, each given its share of
    // the patience: a notice passing over the place may take a press.
    bool pressUntil(QPoint at, int presses, const std::function<bool(const QImage&)>& done) {
        for (int press = 0; press < presses; ++press) {
            if (!driver().click(at)) return false;
            if (!driver().waitUntil(done, kPatienceMs / presses).isNull()) return true;
        }
        return false;
    }

    mediatest::XvfbDisplay m_display;
    std::optional<WindowDriver> m_driver;
    std::filesystem::path m_data;
    std::filesystem::path m_pictures;
};

TEST_F(ConsoleXvfb, TheWindowedConsoleShowsTheDemoClassAndIsGrabbedFromTheDisplay) {
    Child demo({CLASSROOM_DEMO_PATH, "--students", std::to_string(kStudents), "--data-dir",
                m_data.string()},
               m_display.Name());
    ASSERT_TRUE(demo.running());
    follow(demo);
    ASSERT_TRUE(demo.output.waitFor("session started on channel", 1, kPatienceMs))
        << demo.output.log();
    ASSERT_TRUE(demo.output.waitFor("joined:", kStudents, kPatienceMs)) << demo.output.log();
    const QImage shot = driver().waitForStill(kPatienceMs, kMenuColumn);
    expectSnapshotRegions(shot, "console-xvfb", {kSteadyMenu});

    // The header strip in the application colour (its foot: a hand raised in the demo leaves
    // a toast over the top), the menu's light column below it.
    const QRgb header = shot.pixel(kWidth / 2 + 100, 68);
    EXPECT_EQ(qRed(header), 65);
    EXPECT_EQ(qGreen(header), 122);
    EXPECT_EQ(qBlue(header), 175);
    const QRgb menu = shot.pixel(200, kHeight - 10);
    EXPECT_EQ(qRed(menu), 241);
    EXPECT_EQ(qBlue(menu), 246);

    demo.stop();
    EXPECT_NE(demo.output.log().find("session stopped"), std::string::npos) << demo.output.log();
}

// The function menu's entries that start at a press: the icons' names of the entry when off
// and on, and whether the core reports the start and stop (the roll call's page only opens;
// its own Start asks the students).
struct MenuFunction {
    const char* snapshot;
    const char* icon;
    bool reported;
};

const MenuFunction kMenuFunctions[] = {
    {"console-xvfb-broadcast", "broadcast", true},
    {"console-xvfb-monitor", "monitor", true},
    {"console-xvfb-file-send", "fileDistribution", true},
    {"console-xvfb-file-collect", "fileCollection", true},
    {"console-xvfb-roll-call", "register", false},
};
const MenuFunction kDemo{"console-xvfb-demo", "demo", true};

QImage MenuIcon(const MenuFunction& f, bool on) {
    return BundleImage(std::string("menu_") + f.icon + (on ? "_selected.png" : "_normal.png"));
}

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

TEST_F(ConsoleXvfbMenu, EachMenuFunctionStartsAndStopsOnTheLiveClassAndTheOptionsOpen) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);

    {
        // The demonstration first, while the wall shows: one student chosen on it, the
        // audience in the chooser.
        SCOPED_TRACE(kDemo.snapshot);
        const auto at = entry(kDemo);
        ASSERT_TRUE(at);
        ASSERT_TRUE(driver().click(kFirstStudent));
        ASSERT_TRUE(driver().click(*at));
        ASSERT_TRUE(waitForItem(BundleImage("btn_multiselect_checkbox_on.png"), {}))
            << "the chooser never showed its students";
        const QImage chooser = driver().waitForStill(kPatienceMs, kMenuColumn);
        expectSnapshotRegions(chooser, "console-xvfb-demo-chooser", {});
        const QRect box = PopupBox(chooser, kMenuColumn.top());
        ASSERT_FALSE(box.isEmpty());
        const size_t started = demo->output.count("function started");
        // OK: the last of the three buttons along the chooser's foot.
        ASSERT_TRUE(driver().click({box.right() - box.width() / 6, box.bottom() - 24}));
        ASSERT_NO_FATAL_FAILURE(expectStarted(*demo, kDemo, *at, started));
        ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, kDemo, *at));
    }

    for (const MenuFunction& f : kMenuFunctions) {
        SCOPED_TRACE(f.snapshot);
        const auto at = entry(f);
        ASSERT_TRUE(at) << "the menu entry never showed";
        const size_t started = demo->output.count("function started");
        ASSERT_TRUE(driver().click(*at));
        ASSERT_NO_FATAL_FAILURE(expectStarted(*demo, f, *at, started));
        ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, f, *at));
    }

    // A roll call that ends by itself: the demo's students answer, Start comes back and the
    // menu is free. Export proposes the class and the day as the name; Save writes the file,
    // closes the dialog and says where the file went. File distribution then starts at once.
    {
        SCOPED_TRACE("roll call that ends");
        const MenuFunction& rollCall = kMenuFunctions[4];
        const MenuFunction& fileSend = kMenuFunctions[2];
        const auto at = entry(rollCall);
        ASSERT_TRUE(at);
        ASSERT_TRUE(driver().click(*at));
        ASSERT_TRUE(waitForItem(MenuIcon(rollCall, true), rowOf(*at)));
        const QImage startIcon = BundleImage("register_start.png");
        const auto start = waitForItem(startIcon, kListBar);
        ASSERT_TRUE(start) << "no Start below the roll call";
        const QImage before = driver().grab();
        ASSERT_TRUE(driver().click(*start));
        // Stop, then the counts: the bar changes however fast the students answer.
        ASSERT_FALSE(driver().waitForChange(before, kListBar, kPatienceMs).isNull())
            << "the roll call never went out";
        ASSERT_TRUE(waitForItem(startIcon, kListBar)) << "the roll call never ended";
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn),
                              "console-xvfb-roll-call-ended", {kSteadyMenu});

        ASSERT_TRUE(driver().clickOn(BundleImage("export.png"), kListBar));
        const QImage saveIcon = BundleImage("save.png");
        const auto save = waitForItem(saveIcon, {});
        ASSERT_TRUE(save) << "the export dialog never showed";
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn),
                              "console-xvfb-roll-call-export", {});
        ASSERT_TRUE(driver().click(*save));
        const QImage saved = driver().waitUntil(
            [&](const QImage& shot) { return !WindowDriver::locate(saveIcon, shot); }, kPatienceMs);
        ASSERT_FALSE(saved.isNull()) << "the dialog stayed open after Save";
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn),
                              "console-xvfb-roll-call-saved", {});
        std::vector<std::filesystem::path> exported;
        for (const auto& file : std::filesystem::recursive_directory_iterator(m_data))
            if (file.path().filename().string().rfind("Roll call", 0) == 0)
                exported.push_back(file.path());
        ASSERT_EQ(exported.size(), 1u) << "one file named after the class and the day";
        std::ifstream in(exported[0]);
        const std::string answers((std::istreambuf_iterator<char>(in)), {});
        for (const char* student : {"Anna", "Ben", "Carla"})
            EXPECT_NE(answers.find(student), std::string::npos) << student << " answered";
        // The confirmation goes at its OK (in the tint colour, mid-display) or by itself.
        const QRect middle(kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2);
        ASSERT_FALSE(driver()
                         .waitUntil(
                             [&](const QImage& shot) {
                                 const QRect ok = WindowDriver::boundsOfColour(
                                     shot, qRgb(0, 122, 255), middle, 16);
                                 if (!ok.isEmpty()) driver().click(ok.center());
                                 return ok.isEmpty();
                             },
                             kPatienceMs)
                         .isNull())
            << "the confirmation stayed";

        const auto send = entry(fileSend);
        ASSERT_TRUE(send) << "File distribution stayed grey";
        const size_t started = demo->output.count("function started");
        ASSERT_TRUE(driver().click(*send));
        ASSERT_NO_FATAL_FAILURE(expectStarted(*demo, fileSend, *send, started));
        EXPECT_FALSE(driver()
                         .waitUntil(
                             [&](const QImage& shot) {
                                 return !WindowDriver::locate(MenuIcon(rollCall, true), shot,
                                                              rowOf(*at));
                             },
                             kPatienceMs)
                         .isNull())
            << "the roll call left";
        ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, fileSend, *send));
    }

    // The settings menu from the header, then the options from it, closed by their Back.
    // The demo's notices keep passing over the header, so its last button is pressed at its
    // place (the notices let presses through); the menu's own icon shows it opened.
    ASSERT_TRUE(driver().click(kSettingsButton));
    const auto options = waitForItem(BundleImage("menu_options.png"), {});
    ASSERT_TRUE(options) << "the settings menu never offered the options";
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn),
                          "console-xvfb-settings-menu", {kSteadyMenu});
    ASSERT_TRUE(driver().click(*options));
    // The options cover the console: the list's bar with its Back in the tint colour.
    const QRect backArea(0, 20, 160, 44);
    QRect back;
    const QImage shown = driver().waitUntil(
        [&](const QImage& shot) {
            back = WindowDriver::boundsOfColour(shot, qRgb(0, 122, 255), backArea, 16);
            return !back.isEmpty();
        },
        kPatienceMs);
    ASSERT_FALSE(shown.isNull()) << "the options never covered the console";
    // Their list and first page, apart from where the demo's notices show.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn), "console-xvfb-options",
                          {QRect(0, 70, 800, 620)});
    ASSERT_TRUE(driver().click(back.center()));
    ASSERT_TRUE(entry(kMenuFunctions[0])) << "the console never came back";

    demo->stop();
    EXPECT_NE(demo->output.log().find("session stopped"), std::string::npos) << demo->output.log();
}

// A grab kept beside the snapshots for review, compared with no reference (the demo's
// students and notices change it from run to run).
void KeepGrab(const QImage& shot, const std::string& name) {
    EXPECT_TRUE(shot.save(QString::fromStdString(SnapshotPath(name)))) << name;
}

// The colour a demo student draws its own board with (0x00BBGGRR, by its place in the class).
QRgb DemoStudentInk(size_t index) {
    const uint32_t words[] = {0xC06000, 0x00A000, 0x8000A0};
    const uint32_t w = words[index % 3];
    return qRgb(w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
}

// The whiteboard's entry opens the teacher's board in the list area, whose canvas takes a
// stroke drawn with the pointer in the pen's colour; its bar shows whole. Sharing it, from the
// menu of the bar's co-draw button, has every student's whiteboard client join and shows the
// board's sign; stopping, closing and opening it again brings an unshared board that, shared
// again, has the students join and receive the next stroke. One student chosen to co-draw
// draws on the board; in individual drawing a student's board, opened, shows its drawing, and
// after the end the review opens a board and the comment board over it. The entry's stop has
// the students leave.
TEST_F(ConsoleXvfbMenu, TheWhiteboardEntryOpensTheBoardWhichTakesADrawnStrokeAndIsShared) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    const MenuFunction whiteboard{"console-xvfb-whiteboard", "whiteboard", true};
    const auto at = entry(whiteboard);
    ASSERT_TRUE(at) << "the menu entry never showed";
    const size_t started = demo->output.count("function started");
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(waitForItem(MenuIcon(whiteboard, true), rowOf(*at))) << "the entry never turned on";
    ASSERT_TRUE(demo->output.waitFor("function started", started + 1, kPatienceMs))
        << demo->output.log();
    const QRect list(kMenuColumn.right() + 1, kMenuColumn.top(), kWidth - kMenuColumn.width(),
                     kMenuColumn.height());
    const auto newButton = waitForItem(BundleImage("wb_new.png"), list);
    ASSERT_TRUE(newButton) << "the board's tool bar never showed\n" << demo->output.log();

    // The canvas: the white down a column clear of its frame's handles, above the tool bar.
    const QImage board = driver().waitForStill(kPatienceMs, list);
    const int column = list.left() + list.width() * 3 / 8;
    const QRect canvas = WindowDriver::boundsOfColour(
        board, kWhite, QRect(column, list.top(), 2, newButton->y() - 40 - list.top()));
    ASSERT_GT(canvas.height(), 200) << "no canvas above the tool bar";
    const QRect white = WindowDriver::boundsOfColour(
        board, kWhite, QRect(list.left(), canvas.center().y(), list.width(), 1));
    const QRect area(white.left(), canvas.top(), white.width(), canvas.height());
    const QRgb pen = qRgb(255, 0, 0);
    EXPECT_TRUE(WindowDriver::boundsOfColour(board, pen, area, 40).isEmpty());

    const QPoint from(area.left() + area.width() / 4, area.top() + area.height() / 3);
    const QPoint to(area.right() - area.width() / 4, area.bottom() - area.height() / 3);
    ASSERT_TRUE(driver().drag(from, to, 20));
    QRect stroke;
    const QImage drawn = driver().waitUntil(
        [&](const QImage& shot) {
            // The stroke is painted as its points come: done once it reaches the drag's end.
            stroke = WindowDriver::boundsOfColour(shot, pen, area, 40);
            return !stroke.isEmpty() && std::abs(stroke.right() - to.x()) <= 10 &&
                   std::abs(stroke.bottom() - to.y()) <= 10;
        },
        kPatienceMs);
    ASSERT_FALSE(drawn.isNull()) << "the stroke never reached the drag's end on the canvas";
    EXPECT_LE(std::abs(stroke.left() - from.x()), 10);
    EXPECT_LE(std::abs(stroke.top() - from.y()), 10);
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, list), whiteboard.snapshot,
                          {kSteadyMenu, area});

    // The bar shows whole in the list area: its first and last buttons both in view.
    const QRect bar(list.left(), newButton->y() - 40, list.width(), kHeight - newButton->y() + 40);
    const QRect above(list.left(), list.top(), list.width(), bar.top() - list.top());
    KeepGrab(driver().waitForStill(kPatienceMs, bar), "console-xvfb-whiteboard-bar");
    EXPECT_TRUE(waitForItem(BundleImage("wb_btn_gallery.png"), bar)) << "the bar's first button";
    EXPECT_TRUE(waitForItem(BundleImage("wb_fullscreen.png"), bar)) << "the bar's last button";
    const QImage codraw = BundleImage("wb_share.png");
    const auto codrawButton = waitForItem(codraw, bar);
    ASSERT_TRUE(codrawButton) << "the bar never showed its co-draw button";
    // Opens the co-draw button's menu and presses its item showing `icon`; the menu shows
    // whole inside the window.
    const auto chooseShareItem = [&](const char* icon, const std::string& grab) {
        ASSERT_TRUE(driver().click(*codrawButton));
        const auto item = waitForItem(BundleImage(icon), above);
        ASSERT_TRUE(item) << "the co-draw button's menu never showed " << icon;
        if (!grab.empty()) KeepGrab(driver().waitForStill(kPatienceMs, above), grab);
        ASSERT_TRUE(driver().click(*item));
    };
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_share.png", "console-xvfb-whiteboard-menu"));
    EXPECT_TRUE(demo->output.waitFor("joined the whiteboard", kStudents, kPatienceMs))
        << demo->output.log();
    // The shared board says so in the canvas's corner.
    const QRgb shareSign = qRgb(0x2E, 0x7D, 0x32);
    const QImage shared = driver().waitUntil(
        [&](const QImage& shot) {
            return !WindowDriver::boundsOfColour(shot, shareSign, list, 6).isEmpty();
        },
        kPatienceMs);
    ASSERT_FALSE(shared.isNull()) << "the shared board shows no sign of it";
    KeepGrab(shared, "console-xvfb-whiteboard-shared");

    // Stopped, closed and opened again: not shared; shared again, the students join and the
    // next stroke reaches them.
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("function_stop.png", ""));
    EXPECT_TRUE(demo->output.waitFor("left the whiteboard", kStudents, kPatienceMs))
        << demo->output.log();
    ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, whiteboard, *at));
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(waitForItem(MenuIcon(whiteboard, true), rowOf(*at))) << "not opened again";
    ASSERT_TRUE(waitForItem(BundleImage("wb_new.png"), list)) << "no board after reopening";
    const QImage reopened = driver().waitForStill(kPatienceMs, list);
    EXPECT_TRUE(WindowDriver::boundsOfColour(reopened, shareSign, list, 6).isEmpty())
        << "the reopened board still says it is shared";
    KeepGrab(reopened, "console-xvfb-whiteboard-reopened");
    const QPoint below(from.x(), from.y() + area.height() / 4);
    ASSERT_TRUE(driver().drag(below, {to.x(), below.y()}, 20));
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_share.png", ""));
    EXPECT_TRUE(demo->output.waitFor("joined the whiteboard", 2 * kStudents, kPatienceMs))
        << demo->output.log();
    const size_t strokes = demo->output.count("received a whiteboard stroke");
    const QPoint lower(from.x(), from.y() + area.height() / 3);
    ASSERT_TRUE(driver().drag(lower, {to.x(), lower.y() + 20}, 20));
    EXPECT_TRUE(
        demo->output.waitFor("received a whiteboard stroke", strokes + kStudents, kPatienceMs))
        << "the stroke after reopening did not reach every student\n"
        << demo->output.log();

    // Co-drawing with one student: ticked in the picker, OK; its stroke shows on the board.
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_btn_codraw.png", ""));
    const QImage unticked = BundleImage("btn_multiselect_checkbox_off.png");
    const auto firstCell = waitForItem(unticked, {});
    ASSERT_TRUE(firstCell) << "the co-draw picker never showed its students";
    ASSERT_TRUE(driver().click(*firstCell));
    ASSERT_TRUE(waitForItem(BundleImage("btn_multiselect_checkbox_on.png"), {}))
        << "the first tap did not tick the student";
    const QImage picker = driver().waitForStill(kPatienceMs, kMenuColumn);
    KeepGrab(picker, "console-xvfb-whiteboard-codraw-picker");
    const QRect box = PopupBox(picker, kMenuColumn.top());
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(driver().click({box.right() - box.width() / 6, box.bottom() - 24}));
    EXPECT_TRUE(demo->output.waitFor("drew on the shared whiteboard", 1, kPatienceMs))
        << demo->output.log();
    const QImage codrawn = driver().waitUntil(
        [&](const QImage& shot) {
            for (size_t k = 0; k < kStudents; ++k)
                if (!WindowDriver::boundsOfColour(shot, DemoStudentInk(k), area, 30).isEmpty())
                    return true;
            return false;
        },
        kPatienceMs);
    EXPECT_FALSE(codrawn.isNull()) << "the co-drawing student's stroke never showed";
    KeepGrab(codrawn.isNull() ? driver().grab() : codrawn, "console-xvfb-whiteboard-codrawn");

    // Individual drawing: every student's thumbnail; the first student's board, opened, shows
    // its drawing in its colour.
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_draw_individually.png", ""));
    const QImage thumbnails = driver().waitUntil(
        [&](const QImage& shot) {
            for (size_t k = 0; k < kStudents; ++k)
                if (WindowDriver::boundsOfColour(shot, DemoStudentInk(k), list, 30).isEmpty())
                    return false;
            return true;
        },
        kPatienceMs);
    ASSERT_FALSE(thumbnails.isNull()) << "the students' thumbnails never all showed\n"
                                      << demo->output.log();
    KeepGrab(thumbnails, "console-xvfb-whiteboard-individual");
    const QRect firstThumbnail(list.left(), list.top(), 110, 110);
    const auto openFirst = [&](const std::string& grab) {
        const QRect ink =
            WindowDriver::boundsOfColour(driver().grab(), DemoStudentInk(0), firstThumbnail, 30);
        ASSERT_FALSE(ink.isEmpty()) << "no first student's thumbnail";
        const size_t sent = demo->output.count("sent its whiteboard to the teacher");
        ASSERT_TRUE(driver().click(ink.center()));
        ASSERT_TRUE(
            demo->output.waitFor("sent its whiteboard to the teacher", sent + 1, kPatienceMs))
            << demo->output.log();
        // The board, not a thumbnail: its drawing spans much of the list area.
        const QImage detail = driver().waitUntil(
            [&](const QImage& shot) {
                return WindowDriver::boundsOfColour(shot, DemoStudentInk(0), list, 30).width() >
                       300;
            },
            kPatienceMs);
        ASSERT_FALSE(detail.isNull()) << "the student's board never showed";
        KeepGrab(detail, grab);
    };
    ASSERT_NO_FATAL_FAILURE(openFirst("console-xvfb-whiteboard-detail"));
    // Back: the first button of the page's bar, along the window's foot (its picture is
    // stretched to the title, so it is pressed where the bar puts it).
    const QPoint firstOfBar(list.left() + 40, kHeight - 20);
    const auto thumbnailsShown = [&](const QImage& shot) {
        return WindowDriver::boundsOfColour(shot, DemoStudentInk(0), list, 30).width() < 120;
    };
    ASSERT_TRUE(pressUntil(firstOfBar, 3, thumbnailsShown)) << "back never led to the thumbnails";
    const auto stop = waitForItem(BundleImage("function_stop.png"), bar);
    ASSERT_TRUE(stop) << "the thumbnails' stop button";
    ASSERT_TRUE(driver().click(*stop));

    // The review: the board opened again, then the comment board over it.
    // Gone only where no corner toast covers its place.
    const QRect stopPlace(stop->x() - 20, stop->y() - 20, 40, 40);
    const QImage review = driver().waitUntil(
        [&](const QImage& shot) {
            return !WindowDriver::locate(BundleImage("function_stop.png"), shot, bar) &&
                   !CornerToast(shot).intersects(stopPlace);
        },
        kPatienceMs);
    ASSERT_FALSE(review.isNull()) << "no review page";
    ASSERT_NO_FATAL_FAILURE(openFirst("console-xvfb-whiteboard-review"));
    const auto comment = waitForItem(BundleImage("wb_btn_comment.png"), bar);
    ASSERT_TRUE(comment);
    ASSERT_TRUE(driver().click(*comment));
    const QImage commenting = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::locate(BundleImage("wb_btn_draw.png"), shot, bar).has_value() &&
                   WindowDriver::boundsOfColour(shot, DemoStudentInk(0), list, 30).width() > 300;
        },
        kPatienceMs);
    ASSERT_FALSE(commenting.isNull()) << "the comment board never showed the student's board";
    KeepGrab(commenting, "console-xvfb-whiteboard-comment");

    ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, whiteboard, *at));
    EXPECT_TRUE(demo->output.waitFor("left the whiteboard", 2 * kStudents, kPatienceMs))
        << demo->output.log();
    demo->stop();
}

// Rows of `height` down `area` that hold no dark pixel (no text drawn in them).
std::vector<int> RowsWithoutText(const QImage& shot, QRect area, int rows, int height) {
    std::vector<int> blank;
    for (int row = 0; row < rows; ++row) {
        const QRect band(area.left(), area.top() + row * height, area.width(), height);
        bool dark = false;
        for (int y = band.top(); y <= band.bottom() && !dark; ++y)
            for (int x = band.left(); x <= band.right() && !dark; ++x)
                dark = qGray(shot.pixel(x, y)) < 100;
        if (!dark) blank.push_back(row);
    }
    return blank;
}

// Every student asks to submit when the collection starts: the requests panel lists each
// request with the student's name and file, as a teacher sees it in the window.
TEST_F(ConsoleXvfbMenu, TheRequestsPanelShowsEveryPendingRequest) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    const MenuFunction& collection = kMenuFunctions[3];
    const auto at = entry(collection);
    ASSERT_TRUE(at);
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(demo->output.waitFor("asked to submit", kStudents, kPatienceMs))
        << demo->output.log();
    // The panel's list, inset 10 in the page right of the menu and 5 in the panel; its rows
    // are 50 high. Each request shows its student's name in its row once it has arrived.
    const QRect rows(kMenuColumn.right() + 1 + 15, kHeader.bottom() + 1 + 15, 500,
                     static_cast<int>(kStudents) * 50);
    std::vector<int> blank;
    const QImage shown = driver().waitUntil(
        [&](const QImage& shot) {
            blank = RowsWithoutText(shot, rows, static_cast<int>(kStudents), 50);
            return blank.empty();
        },
        kPatienceMs);
    EXPECT_FALSE(shown.isNull()) << blank.size() << " of the request rows show no text";
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, rows), "console-xvfb-file-requests",
                          {kSteadyMenu});
    demo->stop();
}

// The requests panel's Accept all, at the left end of its bar along the window's foot.
const QPoint kAcceptAll(336, 728);
// The collection's first member row, 50 high under the list's top inset of 10; once it is
// touched, the member's received files slide in under a Back bar of 40: the first file's row.
const QPoint kFirstMember(620, 70 + 10 + 25);
const QPoint kFirstReceivedFile(620, 70 + 10 + 40 + 25);
// The open-in menu's one entry, under the row it points at.
const QPoint kOpenWithDefault(620, 70 + 10 + 40 + 50 + 40);

// A stand-in for the desktop's opening program, first on the PATH the demo and its console
// are started with: it records the file it is handed, or fails as when no handler exists.
class OpeningProgram {
public:
    explicit OpeningProgram(const std::filesystem::path& folder)
        : m_bin(folder / "bin"), m_took(folder / "handed.txt") {
        std::filesystem::create_directories(m_bin);
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        ::setenv("PATH", (m_bin.string() + ":" + m_path).c_str(), 1);
    }
    ~OpeningProgram() { ::setenv("PATH", m_path.c_str(), 1); }
    OpeningProgram(const OpeningProgram&) = delete;
    OpeningProgram& operator=(const OpeningProgram&) = delete;

    void records() { write("printf '%s' \"$1\" > '" + m_took.string() + "'"); }
    void fails() { write("exit 3"); }
    // What the program was handed; empty until it ran.
    std::string handed() const {
        std::ifstream in(m_took);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    void write(const std::string& body) {
        const std::filesystem::path script = m_bin / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::filesystem::path m_bin, m_took;
    std::string m_path;
};

// File collection on the demo: every request accepted, the first member's received file opens
// through the desktop's opening program (a stand-in records what it is handed); when that
// program finds no handler, an alert tells the teacher, and Escape closes it.
TEST_F(ConsoleXvfbMenu, AReceivedFileOpensWithTheDesktopsHandlerOrTheTeacherIsTold) {
    OpeningProgram opener(m_data);
    opener.records();
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    const MenuFunction& collection = kMenuFunctions[3];
    const auto at = entry(collection);
    ASSERT_TRUE(at);
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(demo->output.waitFor("asked to submit", kStudents, kPatienceMs))
        << demo->output.log();
    const QRect rows(kMenuColumn.right() + 1 + 15, kHeader.bottom() + 1 + 15, 500,
                     static_cast<int>(kStudents) * 50);
    ASSERT_FALSE(
        driver()
            .waitUntil(
                [&](const QImage& shot) {
                    return RowsWithoutText(shot, rows, static_cast<int>(kStudents), 50).empty();
                },
                kPatienceMs)
            .isNull())
        << "the requests never showed";
    // The panel slides in: Accept all once its bar is at rest; a press the slide took is
    // pressed again (a press after the panel went falls on Allow, which changes nothing).
    driver().waitForStill(kPatienceMs, QRect(216, kHeight - 70, kWidth - 216, 70));
    bool accepted = false;
    for (int press = 0; press < 3 && !accepted; ++press) {
        ASSERT_TRUE(driver().click(kAcceptAll));
        accepted = demo->output.waitFor("submission accepted", kStudents, kPatienceMs / 3);
    }
    ASSERT_TRUE(accepted) << demo->output.log();
    ASSERT_TRUE(demo->output.waitFor("uploaded ", kStudents, kPatienceMs)) << demo->output.log();
    driver().waitForStill(kPatienceMs, QRect(216, 70, kWidth - 216, kHeight - 70));
    ASSERT_TRUE(driver().click(kFirstMember));
    // The panel's Back in its tint, the files loaded: no waiting panel over the list.
    const auto filesShown = [&](const QImage& shot) {
        return shot.pixel(kWidth / 2, kHeight / 2) == kWhite &&
               !WindowDriver::boundsOfColour(shot, qRgb(0, 122, 255), QRect(226, 80, 120, 40), 40)
                    .isEmpty();
    };
    ASSERT_FALSE(driver().waitUntil(filesShown, kPatienceMs).isNull())
        << "the member's received files never showed";
    // The open-in menu under the row, once it has come.
    const QRect belowRow(226, kFirstReceivedFile.y() + 30, kWidth - 236, 120);
    const auto openMenu = [&] {
        const QImage before = driver().waitForStill(kPatienceMs, belowRow);
        return driver().click(kFirstReceivedFile) &&
               !driver().waitForChange(before, belowRow, kPatienceMs).isNull();
    };
    ASSERT_TRUE(openMenu()) << "no open-in menu under the file's row";
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, belowRow),
                          "console-xvfb-received-file-menu", {kSteadyMenu, belowRow});
    ASSERT_TRUE(driver().click(kOpenWithDefault));
    const auto handed = [&] {
        return !driver()
                    .waitUntil([&](const QImage&) { return !opener.handed().empty(); }, kPatienceMs)
                    .isNull();
    };
    ASSERT_TRUE(handed()) << "the opening program was never run\n" << demo->output.log();
    const std::filesystem::path file = opener.handed();
    EXPECT_NE(file.filename().string().find(" homework.txt"), std::string::npos) << file;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).rfind("Homework of ", 0), 0u)
        << "the handler was handed the received file itself";

    opener.fails();
    ASSERT_TRUE(openMenu()) << "no open-in menu the second time";
    ASSERT_TRUE(driver().click(kOpenWithDefault));
    const QRect middle(kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2);
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return !AlertPanel(shot, middle).isEmpty(); },
                       kPatienceMs)
            .isNull())
        << "the teacher was not told that nothing opens the file\n"
        << demo->output.log();
    const QImage told = driver().waitForStill(kPatienceMs, middle);
    expectSnapshotRegions(told, "console-xvfb-received-file-no-handler",
                          {kSteadyMenu, AlertPanel(told, middle)});
    ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return AlertPanel(shot, middle).isEmpty(); },
                       kPatienceMs)
            .isNull())
        << "Escape left the alert open";
    demo->stop();
}

// The class's notices over the console: a hand raised shows a banner over the header and a
// toast in the corner; the settings button under the banner and the roll call's settings
// under the toast still take their clicks.
TEST_F(ConsoleXvfbMenu, NoticesOverTheConsoleLetTheControlsUnderThemWork) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);

    // The roll call's page: its bar's settings button at the bar's right end.
    const MenuFunction& rollCall = kMenuFunctions[4];
    const auto at = entry(rollCall);
    ASSERT_TRUE(at);
    ASSERT_TRUE(driver().click(*at));
    const auto settings = waitForItem(BundleImage("setting.png"), kBarCorner);
    ASSERT_TRUE(settings) << "no roll-call settings button in the corner";

    // The first hand: the demo's students raise theirs within a minute of joining.
    const auto toastShown = [](const QImage& shot) { return CornerToast(shot).width() > 100; };
    const QImage banner = driver().waitUntil(BannerShown, 3 * kPatienceMs);
    ASSERT_FALSE(banner.isNull()) << "no banner for a raised hand";
    expectSnapshotRegions(banner, "console-xvfb-notices-banner", {kSteadyMenu});
    ASSERT_TRUE(driver().click(kSettingsButton));
    const auto options = waitForItem(BundleImage("menu_options.png"), {});
    ASSERT_TRUE(options) << "the settings button under the banner took no click";
    const QImage menu = driver().grab();
    EXPECT_TRUE(toastShown(menu)) << "the corner toast of the same hand";
    expectSnapshotRegions(menu, "console-xvfb-notices-settings-menu", {kSteadyMenu});
    ASSERT_TRUE(driver().click({kWidth / 2, kHeight / 2}));  // closes the menu
    ASSERT_FALSE(driver()
                     .waitUntil(
                         [&](const QImage& shot) {
                             return !WindowDriver::locate(BundleImage("menu_options.png"), shot);
                         },
                         kPatienceMs)
                     .isNull())
        << "the settings menu never closed";

    // While the toast is up, clear of the bar, the bar's settings open the roll call's settings.
    const QImage before = driver().waitUntil(toastShown, 3 * kPatienceMs);
    ASSERT_FALSE(before.isNull()) << "no toast in the menu column's foot";
    EXPECT_FALSE(CornerToast(before).intersects(QRect(*settings - QPoint(20, 20), QSize(40, 40))));
    ASSERT_TRUE(driver().click(*settings));
    const QRect list(kMenuColumn.right() + 1, 80, kWidth - kMenuColumn.width(), 400);
    const QImage panel = driver().waitForChange(before, list, kPatienceMs);
    ASSERT_FALSE(panel.isNull()) << "the settings under the toast took no click";
    const QImage settled = driver().waitForStill(kPatienceMs, list);
    EXPECT_TRUE(toastShown(settled)) << "the toast stays while the panel opens";
    expectSnapshotRegions(settled, "console-xvfb-notices-roll-call-settings", {kSteadyMenu});
    demo->stop();
}

// The wall under the same notices: a long press on a student opens the wall's edit bar, whose
// Done sits at the far end, where the corner toast shows; with a raised hand's banner over the
// header and its toast over Done, Done still closes the bar.
TEST_F(ConsoleXvfbMenu, TheWallsEditBarWorksUnderTheNotices) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);
    const QRect bar(kMenuColumn.right() + 1, kHeight - 60, kWidth - kMenuColumn.right() - 1, 60);
    const QImage selectAll = BundleImage("selectedAll.png");
    const auto barShown = [&](const QImage& shot) {
        return WindowDriver::locate(selectAll, shot, bar).has_value();
    };
    driver().waitForStill(kPatienceMs, kMenuColumn);
    ASSERT_TRUE(driver().holdUntil(kFirstStudent, barShown, kPatienceMs))
        << "a long press never opened the edit bar";
    const auto done = waitForItem(BundleImage("cancel.png"), bar);
    ASSERT_TRUE(done) << "no Done on the edit bar";

    const auto noticesOverDone = [&](const QImage& shot) {
        return BannerShown(shot) && CornerToast(shot).width() > 100;
    };
    const QImage covered = driver().waitUntil(noticesOverDone, 3 * kPatienceMs);
    ASSERT_FALSE(covered.isNull()) << "no banner and toast while the edit bar shows";
    EXPECT_FALSE(CornerToast(covered).contains(*done)) << "the toast covers the bar's Done";
    expectSnapshotRegions(covered, "console-xvfb-notices-wall", {kSteadyMenu});
    ASSERT_TRUE(driver().click(*done));
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return !barShown(shot); }, kPatienceMs)
                     .isNull())
        << "Done under the toast took no click";
    demo->stop();
}

TEST_F(ConsoleXvfb, TheMessagePanelHoldsALongTextToWhatStudentsGetAndReturnSendsIt) {
    Child demo({CLASSROOM_DEMO_PATH, "--students", std::to_string(kStudents), "--data-dir",
                m_data.string(), "--journal"},
               m_display.Name());
    ASSERT_TRUE(demo.running());
    follow(demo);
    ASSERT_TRUE(demo.output.waitFor("joined:", kStudents, kPatienceMs)) << demo.output.log();
    // The notices pass over the header: its message button is pressed at its place, again
    // when a notice took the press. The panel shows its way back in the tint colour.
    const QRect talkHead(kMenuColumn.right(), kHeader.bottom() + 10, 300, 60);
    ASSERT_TRUE(pressUntil(kMessageButton, 3, [&](const QImage& shot) {
        return WindowDriver::boundsOfColour(shot, qRgb(1, 123, 254), talkHead, 30).width() > 50;
    })) << "the message panel never opened";
    // The input along the panel's foot; a corner notice may lie over it for a while, so it is
    // pressed until it takes the keys.
    const QRect inputArea(kMessageInput.x() - 250, kMessageInput.y() - 30, 500, 60);
    const bool focused = pressUntil(kMessageInput, 5, [&](const QImage& shot) {
        return !WindowDriver::boundsOfColour(shot, kFocusBorder, inputArea, 8).isEmpty();
    });
    ASSERT_TRUE(focused) << "the input never took the keys";
    std::string text;
    while (text.size() < 470) text += "Read page 12 and answer the questions. ";
    ASSERT_TRUE(driver().typeText(text));
    // The field shows the end of the text once its last key is taken.
    const QImage typed = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), inputArea, 60).width() > 200;
        },
        kPatienceMs);
    ASSERT_FALSE(typed.isNull()) << "the typed text never showed in the field";
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, inputArea),
                          "console-xvfb-message-typed", {kSteadyMenu});
    const size_t before = demo.output.count("message from the teacher");
    ASSERT_TRUE(driver().keyPress(WindowDriver::kReturn));
    ASSERT_TRUE(demo.output.waitFor("message from the teacher", before + kStudents, kPatienceMs))
        << "Return never sent the text: " << demo.output.log();
    // Every student got the first 447 characters, the most the command carries, and no more.
    const std::string sent = text.substr(0, 447);
    EXPECT_EQ(demo.output.count("message from the teacher: \"" + sent + "\""), kStudents)
        << demo.output.log();
    // The talk shows the sent bubble, and the field is empty again.
    const QRect talk(kMenuColumn.right(), kHeader.bottom(), kWidth - kMenuColumn.right(),
                     inputArea.top() - kHeader.bottom());
    const QImage shown = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(0x29, 0xB6, 0xF6), talk, 12).height() >
                       60 &&
                   WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), inputArea, 60).isEmpty();
        },
        kPatienceMs);
    ASSERT_FALSE(shown.isNull()) << "the talk never showed the sent text";
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, talk),
                          "console-xvfb-message-long-text", {kSteadyMenu});
    demo.stop();
}

TEST_F(ConsoleXvfbMenu, OnItsOwnTheConsoleOpensAtTheLoginScreenWhichTakesTheTypedAccount) {
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& teacher = network.AddHost();
    const std::vector<std::string> args = {CLASSROOM_CONSOLE_PATH, "--interface", "eth0",
                                           "--data-dir", m_data.string()};
    const QRect whole(0, 0, kWidth, kHeight);
    {
        // No account yet: the create-account popup, its name field taking the keys.
        Child console(args, m_display.Name(), teacher.nsFd);
        ASSERT_TRUE(console.running());
        follow(console);
        QRect popup;
        ASSERT_FALSE(driver()
                         .waitUntil(
                             [&](const QImage& shot) {
                                 popup = PopupBox(shot, kHeader.top());
                                 return popup.width() > 400;
                             },
                             kPatienceMs)
                         .isNull())
            << "no create-account popup\n"
            << console.output.log();
        const QImage empty = driver().waitForStill(kPatienceMs);
        expectSnapshotRegions(empty, "login-xvfb-create-account", {whole});
        popup = PopupBox(empty, kHeader.top());
        EXPECT_EQ(FieldFrameLines(empty, popup), 4) << "a line runs through a field";
        ASSERT_TRUE(driver().moveTo(popup.center()));
        ASSERT_TRUE(driver().typeText("Rivera\nchalk42\n"));
        // The last Return leaves the password field: once no field wears the focus border,
        // every key has been taken, and the popup is back in the middle (it made room for the
        // keyboard only while a field took the keys).
        const QRect fields(popup.left(), popup.top() + 60, popup.width(), popup.height() - 110);
        const QImage typed = driver().waitUntil(
            [&](const QImage& shot) {
                return WindowDriver::boundsOfColour(shot, kFocusBorder, fields, 8).isEmpty();
            },
            kPatienceMs);
        ASSERT_FALSE(typed.isNull()) << "the fields never let the keys go";
        const QImage filled = driver().waitForStill(kPatienceMs);
        expectSnapshotRegions(filled, "login-xvfb-create-account-filled", {whole});
        // The popup, 250 points high, back in the middle of the window; its box as
        // found stops at the line between Cancel and OK, whose row is its last 50 points.
        const QRect settled = PopupBox(filled, kHeader.top());
        EXPECT_EQ(FieldFrameLines(filled, settled), 4) << "a line runs through a field";
        EXPECT_EQ(settled.top(), (kHeight - 250) / 2) << "the popup drifted";
        ASSERT_TRUE(driver().click({settled.right() - settled.width() / 4, settled.top() + 225}));
        ASSERT_TRUE(entry(kMenuFunctions[0])) << "OK never opened the console\n"
                                              << console.output.log();
        console.stop();
        EXPECT_NE(console.output.log().find("session stopped"), std::string::npos);
    }
}

// White runs at least `least` rows long down the column x, from the top of `area`: a plate and
// a button on the cloud login's dark background.
std::vector<std::pair<int, int>> WhiteRuns(const QImage& shot, int x, int top, int bottom,
                                           int least) {
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = top; y <= bottom; ++y) {
        const bool white = y < bottom && shot.pixel(x, y) == kWhite;
        if (white && start < 0) start = y;
        if (!white && start >= 0) {
            if (y - start >= least) runs.emplace_back(start, y);
            start = -1;
        }
    }
    return runs;
}

// The cloud button of the header opens the cloud part: the demo's simulated boxes appear in
// the login's picker; a typed login reaches the hub, which opens the box's website lists and
// its samba accounts and comes back from them; its own back button returns to the console.
TEST_F(ConsoleXvfbMenu, TheCloudButtonFindsTheDemoBoxesAndATypedLoginReachesTheHub) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    driver().waitForStill(kPatienceMs, kMenuColumn);
    ASSERT_TRUE(driver().click(kCloudButton));

    const QImage box = BundleImage("Cirrane.bundle/cloudDevice_logo.png");
    ASSERT_FALSE(box.isNull());
    ASSERT_TRUE(waitForItem(box, QRect(0, 0, kWidth, kHeight))) << "no box in the picker\n"
                                                                << demo->output.log();
    const QImage login = driver().waitForStill(kPatienceMs);
    // The picker's order follows the boxes' arrival; the foot with the logo stays the same.
    expectSnapshotRegions(login, "console-xvfb-cloud-login",
                          {QRect(0, kHeight - 100, kWidth, 100)});

    // The input plate, then the login button, down a column clear of the texts.
    const auto runs = WhiteRuns(login, kWidth / 2 + 138, kHeight / 4, kHeight, 30);
    ASSERT_GE(runs.size(), 2u) << "no input plate and login button";
    const int plateMiddle = (runs[0].first + runs[0].second) / 2;
    ASSERT_TRUE(driver().click(QPoint(kWidth / 2, plateMiddle - 25)));
    ASSERT_TRUE(driver().typeText("teacher"));
    ASSERT_TRUE(driver().click(QPoint(kWidth / 2, plateMiddle + 25)));
    ASSERT_TRUE(driver().typeText("demo"));
    ASSERT_TRUE(driver().keyPress(WindowDriver::kReturn));
    driver().waitForStill(kPatienceMs);
    ASSERT_TRUE(driver().click(QPoint(kWidth / 2, (runs[1].first + runs[1].second) / 2)));

    // The hub's two white cards, left and right of the middle, inside their side margins, once
    // the box's answers are in: the strategy it confirms marked in its pink, no progress box
    // left between the cards.
    const QRgb strategyPink = qRgb(0xC6, 0x15, 0xDB);
    const QImage hub = driver().waitUntil(
        [&](const QImage& shot) {
            return shot.pixel(90, kHeight / 2) == kWhite &&
                   shot.pixel(kWidth - 90, kHeight / 2) == kWhite &&
                   qGray(shot.pixel(kWidth / 2, kHeight / 2)) > 70 &&
                   !WindowDriver::boundsOfColour(shot, strategyPink,
                                                 QRect(0, 0, kWidth / 2, kHeight))
                        .isEmpty();
        },
        kPatienceMs);
    ASSERT_FALSE(hub.isNull()) << "the login never reached the hub\n" << demo->output.log();
    const QImage home = driver().waitForStill(kPatienceMs);
    expectSnapshotRegions(home, "console-xvfb-cloud-hub", {QRect(0, 100, kWidth, kHeight - 100)});
    // The hub's two white cards again, once a manager's way back was taken.
    // The hub's alone: the cards' row of blue buttons across both cards (a manager's white
    // screen, still closing, passes the cards' test too).
    const auto hubShown = [&](const QImage& shot) {
        return shot.pixel(90, kHeight / 2) == kWhite &&
               shot.pixel(kWidth - 90, kHeight / 2) == kWhite &&
               WindowDriver::boundsOfColour(shot, kCloudActionBlue, QRect(0, 560, kWidth, 80))
                       .width() > kWidth / 2;
    };
    const auto hubCardsShown = [&] { return !driver().waitUntil(hubShown, kPatienceMs).isNull(); };

    // The box card's "Accounts" opens the account manager with the demo disk's student as a
    // tile (the teacher's own account is not listed); its container's way back returns.
    ASSERT_TRUE(driver().click(kAccountsButton));
    ASSERT_TRUE(waitForItem(BundleImage("Cirrane.bundle/user_portrait.png"),
                            QRect(0, 150, kWidth, kHeight - 150)))
        << "no account tile\n"
        << demo->output.log();
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-accounts",
                          {QRect(0, 100, kWidth, kHeight - 100)});
    ASSERT_TRUE(driver().click(QPoint(35, 39)));
    ASSERT_TRUE(hubCardsShown()) << "the hub never came back from the accounts";
    driver().waitForStill(kPatienceMs);

    // "My disk" lists the demo box's disk from its smbd: amber folder icons in the rows.
    ASSERT_TRUE(driver().click(kMyDiskButton));
    const auto hasFolders = [](const QImage& shot) {
        for (int y = 200; y < kHeight; y += 4)
            for (int x = 40; x < 200; x += 2) {
                const QRgb p = shot.pixel(x, y);
                if (qRed(p) > 230 && qGreen(p) > 150 && qGreen(p) < 200 && qBlue(p) < 60)
                    return true;
            }
        return false;
    };
    ASSERT_FALSE(driver().waitUntil(hasFolders, kPatienceMs).isNull())
        << "the teacher's disk was never listed\n"
        << demo->output.log();
    // The dates follow the demo's start: only the bars and the names are compared, below the
    // strip where the demo's notices pass.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-disk",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220)});
    // The tool bar's more menu: new folder and clear all (its title in red) on, rename off
    // while nothing is selected; a touch beside it closes it.
    ASSERT_TRUE(driver().clickOn(BundleImage("Cirrane.bundle/button_more_nomal.png"),
                                 QRect(kWidth / 2, 0, kWidth / 2, 220)))
        << "no more button on the disk's tool bar";
    const auto clearEntry = [](const QImage& shot) {
        return WindowDriver::boundsOfColour(shot, qRgb(0xFF, 0, 0), QRect(0, 0, kWidth, kHeight),
                                            40);
    };
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return !clearEntry(shot).isEmpty(); }, kPatienceMs)
            .isNull())
        << "the more menu never opened\n"
        << demo->output.log();
    const QImage menu = driver().waitForStill(kPatienceMs);
    const QRect clear = clearEntry(menu);
    // Below the strip where the demo's notices pass; the dates under the menu are hidden.
    expectSnapshotRegions(menu, "console-xvfb-cloud-disk-more-menu",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220),
                           QRect(clear.center().x() - 135, clear.top() - 100, 270, 130)});
    ASSERT_TRUE(driver().click(QPoint(kWidth / 2, 60)));
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return clearEntry(shot).isEmpty(); }, kPatienceMs)
            .isNull())
        << "the more menu never closed";
    // The tool bar's upload button covers the disk with the upload chooser; its own way back
    // (where the container's is) closes it and leaves the disk as it was.
    const QImage uploadIcon = BundleImage("Cirrane.bundle/button_upload_nomal.png");
    ASSERT_FALSE(uploadIcon.isNull());
    const QRect toolBar(kWidth / 2, 0, kWidth / 2, 220);
    const auto uploadShown = [&](const QImage& shot) {
        return WindowDriver::locate(uploadIcon, shot, toolBar).has_value();
    };
    driver().waitForStill(kPatienceMs);
    ASSERT_TRUE(driver().clickOn(uploadIcon, toolBar)) << "no upload button on the tool bar";
    // The pressed button changes its look at once: the chooser is up when the disk's folders
    // are covered too.
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return !uploadShown(shot) && !hasFolders(shot); },
                       kPatienceMs)
            .isNull())
        << "the upload chooser never opened\n"
        << demo->output.log();
    // Below the strip where the demo's notices pass, as for the disk.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-upload-chooser",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220)});
    ASSERT_TRUE(driver().click(QPoint(35, 39)));
    ASSERT_FALSE(driver().waitUntil(uploadShown, kPatienceMs).isNull())
        << "the upload chooser never closed";
    driver().waitForStill(kPatienceMs);

    // The class song's box (the first row, by name) chosen and fetched: the progress card
    // covers the disk while the song comes down, then goes, and the whole file is in the
    // teacher's downloads.
    const std::filesystem::path song = m_data / "download" / "teacher" / "Class song.wav";
    ASSERT_FALSE(std::filesystem::exists(song));
    ASSERT_TRUE(driver().click(kFirstRowBox));
    const QImage fetchIcon = BundleImage("Cirrane.bundle/button_download_nomal.png");
    ASSERT_FALSE(fetchIcon.isNull());
    ASSERT_TRUE(waitForItem(fetchIcon, toolBar)) << "the chosen row left Fetch off";
    ASSERT_TRUE(driver().clickOn(fetchIcon, toolBar)) << "Fetch took no press";
    const QImage downloading = driver().waitUntil(ProgressCardShown, kPatienceMs);
    ASSERT_FALSE(downloading.isNull()) << "no progress card while the song came down\n"
                                       << demo->output.log();
    // The bar and the bytes so far move on: the card's title, name and Cancel are compared,
    // with the dimmed tool bar and names around it.
    expectSnapshotRegions(downloading, "console-xvfb-cloud-disk-download",
                          {QRect(0, 64, kWidth, 128), QRect(0, 220, 256, kHeight - 220),
                           kProgressCardTop, kProgressCardFoot});
    ASSERT_FALSE(driver().waitUntil(DiskUncovered, kPatienceMs).isNull()) << "the card never went\n"
                                                                          << demo->output.log();
    // The tip that it was saved, over the middle of the disk for its while, then gone.
    const auto savedTip = [](const QImage& shot) {
        const QRect middle(kWidth / 2 - 200, kHeight / 2 - 60, 400, 120);
        return WindowDriver::boundsOfColour(shot, kTipGray, middle, 4).width() > 200;
    };
    ASSERT_FALSE(driver().waitUntil(savedTip, kPatienceMs).isNull())
        << "no tip that the song was saved\n"
        << demo->output.log();
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return !savedTip(shot); }, kPatienceMs)
                     .isNull())
        << "the tip stayed";
    ASSERT_NO_FATAL_FAILURE(ExpectWholeWave(song));

    // The tick follows its file through the listing an upload brings: Welcome.txt (the last
    // row) ticked; a picture from a subfolder of the pictures folder, "Apple.png", uploaded and
    // listed first; the tick one row lower, still on Welcome.txt; delete takes exactly it, and
    // the folder s01 stays the last row.
    const QImage tickedBox = BundleImage("Cirrane.bundle/fileItem_sel.png");
    ASSERT_FALSE(tickedBox.isNull());
    const QRect boxes(kFirstRowBox.x() - 40, 200, 80, kHeight - 200);
    const auto tickedAt = [&](const QImage& shot, int row) {
        const auto at = WindowDriver::locate(tickedBox, shot, boxes);
        return at && std::abs(at->y() - (kFirstRowBox.y() + row * kRowHeight)) < kRowHeight / 4;
    };
    driver().waitForStill(kPatienceMs);
    ASSERT_TRUE(driver().click(kFirstRowBox + QPoint(0, 3 * kRowHeight)));
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return tickedAt(shot, 3); }, kPatienceMs)
                     .isNull())
        << "Welcome.txt was never ticked";
    const QRgb pictureColour = qRgb(0xE0, 0x40, 0xA0);
    {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(pictureColour);
        std::filesystem::create_directories(m_pictures / "Holidays");
        ASSERT_TRUE(picture.save(
            QString::fromStdString((m_pictures / "Holidays" / "Apple.png").string()), "PNG"));
    }
    ASSERT_TRUE(driver().clickOn(uploadIcon, toolBar)) << "no upload button on the tool bar";
    const QRect grid(0, 200, kWidth, kHeight - 200);
    const QImage photos = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, pictureColour, grid, 8).width() > 40;
        },
        kPatienceMs);
    ASSERT_FALSE(photos.isNull()) << "the pictures folder's picture never showed\n"
                                  << demo->output.log();
    ASSERT_TRUE(
        driver().click(WindowDriver::boundsOfColour(photos, pictureColour, grid, 8).center()));
    // Chosen: the count and OK on the chooser's tool bar change.
    ASSERT_FALSE(driver().waitForChange(photos, QRect(730, 70, 260, 70), kPatienceMs).isNull())
        << "the tile took no press";
    const QImage chosen = driver().waitForStill(kPatienceMs);
    expectSnapshotRegions(chosen, "console-xvfb-cloud-upload-picture",
                          {QRect(0, 64, kWidth, kHeight - 64)});
    ASSERT_TRUE(driver().click(kChooserConfirm));
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return tickedAt(shot, 4); }, kPatienceMs)
                     .isNull())
        << "the tick did not follow Welcome.txt into the new listing\n"
        << demo->output.log();
    // The dates follow the demo's start and the upload's time: names, icons and boxes only.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-disk-tick-kept",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220), boxes});

    // Delete, where the tool bar lays it out (it is on while a row is ticked); its
    // confirmation slides up into the window's middle: its Delete, the right half of the
    // panel's button row, pressed once the panel has come to rest.
    ASSERT_TRUE(driver().click(kDeleteButton));
    const QRect middle(kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2);
    const auto panelOf = [&](const QImage& shot) { return AlertPanel(shot, middle); };
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return !panelOf(shot).isEmpty(); }, kPatienceMs)
            .isNull())
        << "no confirmation of the delete\n"
        << demo->output.log();
    const QImage confirm = driver().waitForStill(kPatienceMs, middle);
    const QRect panel = panelOf(confirm);
    ASSERT_LE(std::abs(panel.width() - kAlertPanelWidth), 2) << "the confirmation is not at rest";
    ASSERT_TRUE(driver().click(QPoint(panel.right() - kAlertPanelWidth / 4, panel.bottom() - 22)));
    // Four rows left, the last one the folder s01 (no fifth row's box); nothing ticked.
    const auto amberAt = [](const QImage& shot, int row) {
        const int y = kFirstRowBox.y() + row * kRowHeight;
        for (int x = 70; x < 120; x += 2) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 230 && qGreen(p) > 150 && qGreen(p) < 200 && qBlue(p) < 60) return true;
        }
        return false;
    };
    // The deleting done: its spinner gone from the middle and Delete off again (gray).
    const auto deleteOff = [](const QImage& shot) {
        const QRect icon(kDeleteButton.x() - 25, kDeleteButton.y() - 30, 50, 55);
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                if (qBlue(p) > qRed(p) + 60) return false;
            }
        return true;
    };
    const QImage deleted = driver().waitUntil(
        [&](const QImage& shot) {
            return DiskUncovered(shot) && deleteOff(shot) &&
                   qGray(shot.pixel(kWidth / 2 - 40, kHeight / 2 - 10)) > 200 && amberAt(shot, 3) &&
                   !WindowDriver::locate(tickedBox, shot, boxes).has_value() &&
                   !WindowDriver::locate(
                        BundleImage("Cirrane.bundle/fileItem_nomal.png"), shot,
                        QRect(boxes.x(), kFirstRowBox.y() + 4 * kRowHeight - 40, boxes.width(), 80))
                        .has_value();
        },
        kPatienceMs);
    ASSERT_FALSE(deleted.isNull()) << "delete did not take exactly Welcome.txt\n"
                                   << demo->output.log();
    // On the share: Welcome.txt gone, everything else there, the upload too.
    const std::filesystem::path share = DiskFolder(demo->output.log());
    ASSERT_FALSE(share.empty()) << demo->output.log();
    EXPECT_FALSE(std::filesystem::exists(share / "Welcome.txt"));
    for (const char* kept : {"Apple.png", "Class song.wav", "Lesson plans", "s01"})
        EXPECT_TRUE(std::filesystem::exists(share / kept)) << kept;
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-disk-deleted",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220), boxes});

    // The container's way back, 20 points in from its top left (the shot above shows it); a
    // notice passing over it lets the touch through.
    ASSERT_TRUE(driver().click(QPoint(35, 39)));
    ASSERT_TRUE(hubCardsShown()) << "the hub never came back";
    driver().waitForStill(kPatienceMs);

    // The policy card's pair of blue buttons: the left one opens the device manager, with the
    // demo box's tablets as cards and a way back.
    const QRect pair =
        WindowDriver::boundsOfColour(home, kCloudActionBlue, QRect(0, 0, kWidth / 2, kHeight));
    ASSERT_FALSE(pair.isEmpty()) << "no manager buttons on the policy card";
    ASSERT_TRUE(driver().click({pair.left() + pair.width() / 4, pair.center().y()}));
    const QImage card = BundleImage("Cirrane.bundle/device_online_icon.png");
    ASSERT_FALSE(card.isNull());
    // In the grid, under the legend that shows the same icon.
    ASSERT_TRUE(waitForItem(card, QRect(0, 220, kWidth, kHeight - 220))) << "no device card\n"
                                                                         << demo->output.log();
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-device-manager",
                          {QRect(0, 100, kWidth, kHeight - 100)});
    // The manager's own way back, 20 points in from the corner over the hub's backdrop.
    ASSERT_TRUE(driver().click(QPoint(40, 39)));
    ASSERT_TRUE(hubCardsShown()) << "the hub never came back";
    driver().waitForStill(kPatienceMs);

    // The right one of the pair opens the website lists, whose selected white tab is
    // underlined in its blue.
    const QRgb tabBlue = qRgb(0x26, 0x89, 0xE4);
    ASSERT_TRUE(driver().click({pair.right() - pair.width() / 4, pair.center().y()}));
    // The hub's globe is drawn in the same blue.
    const auto tabShown = [&](const QImage& shot) {
        return !hubShown(shot) &&
               !WindowDriver::boundsOfColour(shot, tabBlue, QRect(0, 0, kWidth / 2, kHeight / 3))
                    .isEmpty();
    };
    ASSERT_FALSE(driver().waitUntil(tabShown, kPatienceMs).isNull())
        << "the website lists never opened\n"
        << demo->output.log();
    // The list in, its spinner gone from the middle.
    ASSERT_FALSE(
        driver()
            .waitUntil(
                [&](const QImage& shot) { return shot.pixel(kWidth / 2, kHeight / 2) == kWhite; },
                kPatienceMs)
            .isNull())
        << "the white list never came in";
    // Below the strip where the demo's notices pass.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-website-lists",
                          {QRect(0, 100, kWidth, kHeight - 100)});
    // The container's way back, 20 points in from its top left; a notice over it lets it through.
    ASSERT_TRUE(driver().click(QPoint(35, 39)));
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return !tabShown(shot); }, kPatienceMs)
                     .isNull())
        << "the hub never came back";
    driver().waitForStill(kPatienceMs);

    // The user menu's logout, confirmed, leads to the login, whose password field holds no
    // password again (it was typed, not remembered): the field's half of the plate looks as it
    // did before anything was typed.
    const QImage userIcon = BundleImage("Cirrane.bundle/user.png");
    ASSERT_FALSE(userIcon.isNull());
    driver().waitForStill(kPatienceMs);
    // The demo's notices pass over the bar: the icon once it shows.
    const std::optional<QPoint> icon = waitForItem(userIcon, QRect(kWidth - 200, 0, 200, 100));
    ASSERT_TRUE(icon) << "no user icon on the hub";
    ASSERT_TRUE(driver().click(*icon));
    // The menu hangs below the icon: its two entries in the system blue, "Log out" below.
    const QRgb systemBlue = qRgb(0, 122, 255);
    const QRect under(icon->x() - 260, icon->y() + 25, 275, 110);
    const QImage sheet = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, systemBlue, under, 40).height() > 30;
        },
        kPatienceMs);
    ASSERT_FALSE(sheet.isNull()) << "no user menu";
    const QRect entries = WindowDriver::boundsOfColour(sheet, systemBlue, under, 40);
    ASSERT_TRUE(driver().click(QPoint(entries.center().x(), entries.bottom() - 6)));
    // The alert's "OK", in the system blue right of the middle, once the alert has come up.
    const QRect rightOfMiddle(kWidth / 2, kHeight / 3, kWidth / 3, kHeight * 2 / 3);
    const auto okOf = [&](const QImage& shot) {
        return WindowDriver::boundsOfColour(shot, systemBlue, rightOfMiddle, 12);
    };
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return !okOf(shot).isEmpty(); }, kPatienceMs)
            .isNull())
        << "no logout alert";
    const QImage logoutAlert = driver().waitForStill(kPatienceMs);
    const QRect ok = okOf(logoutAlert);
    ASSERT_FALSE(ok.isEmpty()) << "no OK on the logout alert";
    ASSERT_TRUE(driver().click(ok.center()));
    ASSERT_TRUE(waitForItem(box, QRect(0, 0, kWidth, kHeight)))
        << "the logout never reached the login\n"
        << demo->output.log();
    const QImage again = driver().waitForStill(kPatienceMs);
    const QRect passwordHalf(kWidth / 2 - 150, plateMiddle + 5, 300,
                             runs[0].second - plateMiddle - 10);
    EXPECT_EQ(WindowDriver::differingPixels(login, again, passwordHalf, 16), 0u)
        << "the password field is not empty after the logout";
    expectSnapshotRegions(again, "console-xvfb-cloud-after-logout",
                          {QRect(0, kHeight - 100, kWidth, 100), passwordHalf});

    // The login's way back returns to the console.
    // A notice may pass over it: the button once a grab shows it.
    const std::optional<QPoint> back =
        waitForItem(BundleImage("Cirrane.bundle/return.png"), QRect(0, 0, 300, 120));
    ASSERT_TRUE(back) << "no way back from the login";
    ASSERT_TRUE(driver().click(*back));
    ASSERT_FALSE(driver()
                     .waitUntil(
                         [&](const QImage& shot) {
                             const QRgb menu = shot.pixel(200, kHeight - 10);
                             return qRed(menu) == 241 && qBlue(menu) == 246;
                         },
                         kPatienceMs)
                     .isNull())
        << "the console never came back";
    demo->stop();
}

// A display larger than the window, so that the desktop can make the window larger.
class ConsoleXvfbWindow : public ConsoleXvfbMenu {
protected:
    ConsoleXvfbWindow() : ConsoleXvfbMenu(QSize(1920, 1080)) {}
};

// The console's window resized as a desktop resizes it: at a laptop's 1366 x 705 and a large
// 1920 x 1017 the header spans the width, the menu column reaches the window's foot, and the
// header's buttons and the roll call's bar answer where the layout puts them; Escape closes
// the settings menu, the message panel and the roll call's settings.
TEST_F(ConsoleXvfbWindow, TheConsoleFollowsItsWindowAndEveryControlAnswersThere) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    const MenuFunction& rollCall = kMenuFunctions[4];
    const auto at = entry(rollCall);
    ASSERT_TRUE(at);
    const QImage options = BundleImage("menu_options.png");
    const QRgb tint = qRgb(0, 122, 255);
    // The references' names spelled out, so the reference check finds them.
    struct WindowCase {
        QSize size;
        const char* window;
        const char* rollCallSettings;
    };
    for (const WindowCase& c : {WindowCase{QSize(1366, 705), "console-xvfb-window-1366x705",
                                           "console-xvfb-roll-call-settings-1366x705"},
                                WindowCase{QSize(1920, 1017), "console-xvfb-window-1920x1017",
                                           "console-xvfb-roll-call-settings-1920x1017"}}) {
        const QSize size = c.size;
        const int w = size.width(), h = size.height();
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(name);
        ASSERT_TRUE(driver().resizeTopWindow(size));
        const QImage laidOut = driver().waitUntil(
            [&](const QImage& shot) {
                const QRgb menu = shot.pixel(200, h - 10);
                return qRed(menu) == 241 && qBlue(menu) == 246 &&
                       shot.pixel(w - 20, 68) == qRgb(65, 122, 175);
            },
            kPatienceMs);
        ASSERT_FALSE(laidOut.isNull()) << "the console never followed its window";
        const QRect column = kSteadyMenu;
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, column), c.window, {column});

        // The header's buttons from its right end, 45 points apart.
        const QPoint settings(w - 60, 45), message(w - 105, 45), autoConnect(w - 150, 45),
            unsilence(w - 195, 45), silence(w - 240, 45);
        for (const auto& [button, heard] :
             {std::pair{silence, "silence started"}, std::pair{unsilence, "silence stopped"}}) {
            const size_t before = demo->output.count(heard);
            ASSERT_TRUE(driver().click(button));
            ASSERT_TRUE(demo->output.waitFor(heard, before + kStudents, kPatienceMs)) << heard;
        }
        // Auto connect changes its look at each press, and back.
        const QRect autoArea(autoConnect.x() - 20, 25, 40, 40);
        for (int press = 0; press < 2; ++press) {
            const QImage before = driver().waitForStill(kPatienceMs, autoArea);
            ASSERT_TRUE(driver().click(autoConnect));
            ASSERT_FALSE(driver().waitForChange(before, autoArea, kPatienceMs).isNull())
                << "auto connect took no press";
        }
        ASSERT_TRUE(driver().click(settings));
        ASSERT_TRUE(waitForItem(options, {})) << "the settings menu never opened";
        ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        ASSERT_FALSE(
            driver()
                .waitUntil([&](const QImage& shot) { return !WindowDriver::locate(options, shot); },
                           kPatienceMs)
                .isNull())
            << "Escape left the settings menu open";

        // The message panel: its input along the window's foot sends on Return; Escape closes.
        const QRect talkHead(216, 80, 300, 60);
        const auto panelShown = [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, qRgb(1, 123, 254), talkHead, 30).width() > 50;
        };
        ASSERT_TRUE(pressUntil(message, 3, panelShown)) << "the message panel never opened";
        const QPoint input(500, h - 40);
        const QRect inputArea(input.x() - 250, input.y() - 30, 500, 60);
        ASSERT_TRUE(pressUntil(input, 5, [&](const QImage& shot) {
            return !WindowDriver::boundsOfColour(shot, kFocusBorder, inputArea, 8).isEmpty();
        })) << "the input never took the keys";
        ASSERT_TRUE(driver().typeText("Page 12"));
        const size_t sent = demo->output.count("message from the teacher");
        ASSERT_TRUE(driver().keyPress(WindowDriver::kReturn));
        ASSERT_TRUE(
            demo->output.waitFor("message from the teacher", sent + kStudents, kPatienceMs));
        ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        ASSERT_FALSE(
            driver()
                .waitUntil([&](const QImage& shot) { return !panelShown(shot); }, kPatienceMs)
                .isNull())
            << "Escape left the message panel open";

        // The roll call's bar along the window's foot: its settings slide in with their Back
        // and go on Escape; its Start asks every student.
        ASSERT_TRUE(driver().click(*at));
        const QRect bar(216, h - 60, w - 216, 60);
        const auto gear = waitForItem(BundleImage("setting.png"), bar);
        ASSERT_TRUE(gear) << "no settings on the roll call's bar";
        ASSERT_TRUE(driver().click(*gear));
        const QRect backArea(216, 70, 300, 60);
        const auto backShown = [&](const QImage& shot) {
            return !WindowDriver::boundsOfColour(shot, tint, backArea, 16).isEmpty();
        };
        const QImage panel = driver().waitUntil(backShown, kPatienceMs);
        ASSERT_FALSE(panel.isNull()) << "the settings never showed their Back";
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, column), c.rollCallSettings,
                              {column});
        ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        ASSERT_FALSE(
            driver()
                .waitUntil([&](const QImage& shot) { return !backShown(shot); }, kPatienceMs)
                .isNull())
            << "Escape left the roll call's settings open";
        const auto start = waitForItem(BundleImage("register_start.png"), bar);
        ASSERT_TRUE(start) << "no Start on the roll call's bar";
        const size_t asked = demo->output.count("roll call asked");
        ASSERT_TRUE(driver().click(*start));
        ASSERT_TRUE(demo->output.waitFor("roll call asked", asked + kStudents, kPatienceMs));
        ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, rollCall, *at));
    }
    demo->stop();
}

}  // namespace
