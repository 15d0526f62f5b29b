// The real console under a private X server: the demo class starts the executable in its
// teacher host (the X server reached through its socket file), three simulated students join,
// and the project's X11 grabber takes a screenshot of the display: the console's window with
// its header and the members counted. Waits are bounded by poll() on the demo's output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Media/ScreenGrabber.h"
#include "tests/platform/media/XvfbDisplay.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPatienceMs = 30000;
constexpr size_t kStudents = 3;

// The demo class and the console it runs, with its merged output on a pipe.
class DemoRun {
public:
    DemoRun(const std::string& display, const std::string& dataDir) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) && entry.rfind("QT_QPA_PLATFORM=", 0))
                env.push_back(entry);
        }
        env.push_back("DISPLAY=" + display);
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("CLASSROOM_AUDIO=null");
        env.push_back(std::string("CLASSROOM_CONSOLE=") + CLASSROOM_CONSOLE_PATH);
        const std::vector<std::string> args = {CLASSROOM_DEMO_PATH, "--students",
                                               std::to_string(kStudents), "--data-dir", dataDir};
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_output = fds[0];
    }
    ~DemoRun() {
        stop();
        if (m_output >= 0) close(m_output);
    }
    bool running() const { return m_pid > 0; }
    // Reads until `count` lines containing `text` were seen or `ms` passed.
    bool waitFor(const std::string& text, size_t count, int ms) {
        for (;;) {
            size_t seen = 0;
            for (size_t at = m_log.find(text); at != std::string::npos;
                 at = m_log.find(text, at + 1))
                ++seen;
            if (seen >= count) return true;
            if (!readSome(ms)) return false;
        }
    }
    // Reads whatever comes within `ms` (a bounded pause that keeps the pipe drained).
    void drainFor(int ms) {
        while (readSome(ms)) {
        }
    }
    int stop() {
        if (m_pid <= 0) return m_status;
        kill(m_pid, SIGTERM);
        drainFor(kPatienceMs);  // until both programs closed the pipe
        waitpid(m_pid, &m_status, 0);
        m_pid = -1;
        return m_status;
    }
    const std::string& log() const { return m_log; }

private:
    bool readSome(int ms) {
        pollfd p{m_output, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char buf[512];
        const ssize_t n = read(m_output, buf, sizeof buf);
        if (n <= 0) return false;
        m_log.append(buf, static_cast<size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    int m_status = 0;
    std::string m_log;
};

TEST(ConsoleXvfb, TheWindowedConsoleShowsTheDemoClassAndIsGrabbedFromTheDisplay) {
    mediatest::XvfbDisplay x(kWidth, kHeight);
    if (!x.Available()) GTEST_SKIP() << "Xvfb is not available";
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("console-xvfb-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);

    DemoRun demo(x.Name(), data.string());
    ASSERT_TRUE(demo.running());
    ASSERT_TRUE(demo.waitFor("session started on channel", 1, kPatienceMs)) << demo.log();
    ASSERT_TRUE(demo.waitFor("joined:", kStudents, kPatienceMs)) << demo.log();
    demo.drainFor(500);  // the window repaints after the last member

    auto grabber = media::MakeX11ScreenGrabber(x.Name());
    ASSERT_TRUE(grabber->open());
    QImage shot(grabber->width(), grabber->height(), QImage::Format_RGB32);
    ASSERT_TRUE(grabber->grab(shot.bits(), static_cast<size_t>(shot.sizeInBytes())));
    const char* dir = std::getenv("UIK_SNAPSHOT_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/console-xvfb.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(shot.save(QString::fromStdString(path)));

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
    EXPECT_NE(demo.log().find("session stopped"), std::string::npos) << demo.log();
    std::filesystem::remove_all(data);
}

}  // namespace
