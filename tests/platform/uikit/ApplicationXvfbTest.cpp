// The application object under a real X server: the test starts Xvfb (on a display it picks
// itself), then runs this binary again as a child that goes through UIApplicationMain on the
// xcb platform, shows its key window and reports what the server exposed. Waits are bounded by
// poll() on pipes, never by sleeping. The child leak-checks under the real window's
// suppressions, which spare Qt's D-Bus thread only: a leak made from the event loop is reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/App/UIApplicationMain.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "tests/support/ChildStop.h"

extern char** environ;

namespace {

constexpr const char* kChildVariable = "CLASSROOM_XVFB_CHILD_FD";
constexpr const char* kLeakVariable = "CLASSROOM_XVFB_CHILD_LEAKS";
constexpr int kServerStartMs = 15000;
constexpr int kChildRunMs = 30000;
constexpr double kChildLookAfterSeconds = 0.5;

// Reads what arrives on `fd` until it closes or `timeoutMs` pass.
std::string readWithin(int fd, int timeoutMs, bool untilNewline) {
    std::string out;
    char buf[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) break;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (untilNewline && out.find('\n') != std::string::npos) break;
    }
    return out;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

class WindowDelegate : public NSObject, public UIApplicationDelegate {
public:
    explicit WindowDelegate(int reportFd) : m_fd(reportFd) {}
    bool applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                  const fnd::Dictionary&) override {
        m_window = fnd::make<UIWindow>();
        m_window->initWithFrame(UIScreen::mainScreen()->bounds());
        m_window->setBackgroundColor(UIColor::whiteColor());
        auto root = fnd::make<UIViewController>();
        auto label = fnd::make<UILabel>();
        label->initWithFrame({{100, 100}, {400, 40}});
        label->setText("Teacher console");
        root->view()->addSubview(label.get());
        uik::setRootViewController(m_window.get(), root.get());
        m_window->makeKeyAndVisible();
        app->addWindow(m_window.get());
        app->setApplicationIconBadgeNumber(2);
        DispatchQueue::main().asyncAfter(kChildLookAfterSeconds,
                                         [weak = fnd::Weak<WindowDelegate>(this)] {
                                             if (auto me = weak.lock()) me->report();
                                         });
        return true;
    }

private:
    void report() {
        // A timer's block that loses what it allocated, as a product fault would.
        if (std::getenv(kLeakVariable)) {
            for (int i = 0; i < 16; ++i) {
                char* volatile lost = new char[256];
                lost[0] = 1;
            }
        }
        QWidget* w = uik::detail::ViewAccess::widget(m_window.get());
        const bool exposed = w->windowHandle() && w->windowHandle()->isExposed();
        const std::string line = std::string(QGuiApplication::platformName().toStdString()) + " " +
                                 (w->isVisible() ? "visible " : "hidden ") +
                                 (exposed ? "exposed " : "unexposed ") +
                                 std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                                 " title=" + w->windowTitle().toStdString() + "\n";
        (void)!::write(m_fd, line.data(), line.size());
        QCoreApplication::exit(0);
    }
    int m_fd;
    fnd::Ref<UIWindow> m_window;
};

// Runs only as the child of the test below.
TEST(ApplicationUnderXvfbChild, ShowsTheKeyWindow) {
    const char* fd = std::getenv(kChildVariable);
    if (!fd) GTEST_SKIP() << "runs only as the child of ApplicationUnderXvfb";
    const int reportFd = std::atoi(fd);
    static char name[] = "classroom-xvfb-child";
    char* argv[] = {name, nullptr};
    const int rc = UIApplicationMain(
        1, argv, [reportFd] { return fnd::Ref<NSObject>(fnd::make<WindowDelegate>(reportFd)); });
    EXPECT_EQ(rc, 0);
}

// Xvfb on a display of its own choosing, ended with the fixture.
class ApplicationUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv(kChildVariable)) GTEST_SKIP() << "child run";
        const std::string xvfb = "/usr/bin/Xvfb";
        if (::access(xvfb.c_str(), X_OK) != 0)
            GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        int displayPipe[2];
        ASSERT_EQ(::pipe(displayPipe), 0);
        posix_spawn_file_actions_t serverActions;
        posix_spawn_file_actions_init(&serverActions);
        posix_spawn_file_actions_addclose(&serverActions, displayPipe[0]);
        m_server = spawn({xvfb, "-displayfd", std::to_string(displayPipe[1]), "-screen", "0",
                          "1024x768x24", "-nolisten", "tcp"},
                         {"PATH=/usr/bin:/bin"}, &serverActions);
        posix_spawn_file_actions_destroy(&serverActions);
        ::close(displayPipe[1]);
        ASSERT_GT(m_server, 0);
        const std::string display = readWithin(displayPipe[0], kServerStartMs, true);
        ::close(displayPipe[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb did not report a display";
        m_display = display.substr(0, display.find('\n'));
    }
    void TearDown() override {
        if (m_server > 0) test_support::StopChild(m_server, SIGTERM, kServerStartMs);
        if (!m_errors.empty()) ::unlink(m_errors.c_str());
    }

    struct ChildRun {
        std::string report;  // what the child said of its window
        int status = -1;     // its shell status
        std::string errors;  // what it wrote to its standard error
    };
    // This program again as the child, with `extra` added to its environment.
    ChildRun RunChild(const std::vector<std::string>& extra = {}) {
        m_errors = "/tmp/classroom-xvfb-child-" + std::to_string(::getpid()) + ".err";
        int reportPipe[2];
        if (::pipe(reportPipe) != 0) return {};
        posix_spawn_file_actions_t childActions;
        posix_spawn_file_actions_init(&childActions);
        posix_spawn_file_actions_addclose(&childActions, reportPipe[0]);
        posix_spawn_file_actions_addopen(&childActions, 2, m_errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> env{
            "DISPLAY=:" + m_display,
            "QT_QPA_PLATFORM=xcb",
            std::string(kChildVariable) + "=" + std::to_string(reportPipe[1]),
            "TZ=UTC",
            "LANG=C.UTF-8",
            "CLASSROOM_NO_EXTERNAL_OPEN=1",
            "CLASSROOM_AUDIO=null",
            "HOME=" + std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp")};
        // The child runs under the same sanitizer settings, with the leak suppressions of a real
        // window, with the tests' fonts, and with the sandbox's absent session bus, so that none
        // is launched for it.
        // Qt is built without frame pointers: the leak checker unwinds allocations by their
        // tables, so a report's stack reaches past Qt to the function the suppression names.
        for (const char* name : {"UBSAN_OPTIONS", "DBUS_SESSION_BUS_ADDRESS", "FONTCONFIG_FILE"}) {
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        }
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                      "fast_unwind_on_malloc=0");
        env.push_back("LSAN_OPTIONS=suppressions=" CLASSROOM_SOURCE_DIR
                      "/tools/sanitizers/lsan-real-window.supp:print_suppressions=0");
        env.insert(env.end(), extra.begin(), extra.end());
        const pid_t child = spawn({"/proc/self/exe", "--gtest_filter=ApplicationUnderXvfbChild.*"},
                                  env, &childActions);
        posix_spawn_file_actions_destroy(&childActions);
        ::close(reportPipe[1]);
        ChildRun run;
        run.report = child > 0 ? readWithin(reportPipe[0], kChildRunMs, true) : "";
        ::close(reportPipe[0]);
        // Once it reported, the child ends by itself.
        run.status = test_support::StopChild(child, run.report.empty() ? SIGKILL : 0, kChildRunMs)
                         .shellStatus();
        std::ifstream in(m_errors);
        run.errors.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    }

private:
    pid_t m_server = -1;
    std::string m_display;
    std::string m_errors;
};

TEST_F(ApplicationUnderXvfb, RunsARealWindow) {
    const ChildRun run = RunChild();
    EXPECT_EQ(run.report, "xcb visible exposed 1024x768 title=Classroom (2)\n");
    EXPECT_EQ(run.status, 0) << "the child did not end by itself\n" << run.errors;
}

// Qt runs every timer and dispatched block of the child: the suppressions must not hide what
// those blocks lose.
TEST_F(ApplicationUnderXvfb, ALeakMadeFromTheEventLoopIsReported) {
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
    GTEST_SKIP() << "leaks are checked in the sanitized build only";
#endif
#endif
    const ChildRun run = RunChild({std::string(kLeakVariable) + "=1"});
    EXPECT_EQ(run.report, "xcb visible exposed 1024x768 title=Classroom (2)\n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("detected memory leaks"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("WindowDelegate::report"), std::string::npos) << run.errors;
}

}  // namespace
