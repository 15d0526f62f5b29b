#include "tests/MainView/ConsoleXvfbFixture.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Platform/Graphics/testing/GraphicsTest.h"
#include "tests/support/ChildStop.h"

namespace console_xvfb {

namespace {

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

}  // namespace

Child::Child(const std::vector<std::string>& args, const std::string& display, int nsFd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const auto env = ChildEnvironment(display);
    auto argv = Pointers(args);
    auto envp = Pointers(env);
    m_pid = fork();
    if (m_pid == 0) {
        // Only async-signal-safe calls between fork and exec. A group of its own: a kill takes
        // what it started too.
        if (setpgid(0, 0) != 0 || (nsFd >= 0 && setns(nsFd, CLONE_NEWNET) != 0) ||
            dup2(fds[1], 1) < 0 || dup2(fds[1], 2) < 0)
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

int Child::stop(int graceMs) {
    if (m_pid <= 0) return m_status;
    const test_support::ChildEnd end =
        test_support::StopChild(m_pid, SIGTERM, graceMs, [this](int ms) { output.readFor(ms); });
    output.drainFor(test_support::kKilledWaitMs);  // until every writer closed the pipe
    if (end.killed)
        ADD_FAILURE() << "the child did not end after SIGTERM and was killed\n" << output.log();
    m_status = end.status;
    m_pid = -1;
    return m_status;
}

int Child::waitForEnd() {
    if (m_pid <= 0) return -1;
    const test_support::ChildEnd end = test_support::StopChild(
        m_pid, 0, test_support::kStopMs, [this](int ms) { output.readFor(ms); });
    output.drainFor(test_support::kKilledWaitMs);
    if (end.killed)
        ADD_FAILURE() << "the child did not end by itself and was killed\n" << output.log();
    m_status = end.status;
    m_pid = -1;
    return end.shellStatus();
}

int Child::kill() {
    if (m_pid <= 0) return m_status;
    ::kill(-m_pid, SIGKILL);
    const test_support::ChildEnd end = test_support::StopChild(
        m_pid, 0, test_support::kKilledWaitMs, [this](int ms) { output.readFor(ms); });
    output.drainFor(test_support::kKilledWaitMs);
    m_status = end.status;
    m_pid = -1;
    return m_status;
}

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

QRect PopupBox(const QImage& shot, int top) {
    const QRect column =
        WindowDriver::boundsOfColour(shot, kWhite, QRect(kWidth / 2 - 1, top, 2, kHeight - top));
    if (column.isEmpty()) return {};
    const QRect row =
        WindowDriver::boundsOfColour(shot, kWhite, QRect(0, column.center().y(), kWidth, 1));
    return QRect(row.left(), column.top(), row.width(), column.height());
}

QRect CornerToast(const QImage& shot) {
    return WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), kToastCorner, 4);
}

QRect AlertPanel(const QImage& shot, QRect middle) {
    // The dim at the top is looked for left of the middle two fifths, where notices pass over
    // a presented screen's top bar: a notice's text sliding by there is as bright as no dim.
    if (qBlue(shot.pixel(kWidth / 8, 4)) > 150 || qGray(shot.pixel(kWidth / 2, kHeight - 4)) > 200)
        return {};
    const QRect panel = WindowDriver::boundsOfColour(shot, qRgb(247, 247, 247), middle, 2);
    return panel.height() > 60 ? panel : QRect();
}

QImage MenuIcon(const MenuFunction& f, bool on) {
    return BundleImage(std::string("menu_") + f.icon + (on ? "_selected.png" : "_normal.png"));
}

}  // namespace console_xvfb
