// SelfChild: this test binary run again as a child that shows a screen on an X display, for the
// real-window tests that host a view themselves. The child gets the display, the xcb platform,
// the build's bundle and, in `variable`, the write end of a pipe for its one-line reports;
// only the tests matching `filter` run in it. The child is ended (SIGTERM, SIGKILL when it does
// not end) and reaped when this object goes. With the child's reporter, and the parent's readers of
// its reports and its grabs, and the child's start. Test thread only; header only.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/UIKit/App/UIApplicationMain.h"
#include "tests/support/ChildStop.h"
#include "tests/support/SpawnProgram.h"

namespace test_support {

class SelfChild {
public:
    SelfChild(const std::string& display, const std::string& variable, const std::string& filter,
              const std::string& bundleDir) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        char self[4096];
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        std::vector<std::string> env;
        for (const std::string& entry : CurrentEnvironment()) {
            if (entry.rfind("DISPLAY=", 0) && entry.rfind("QT_QPA_PLATFORM=", 0) &&
                entry.rfind("CLASSROOM_BUNDLE=", 0))
                env.push_back(entry);
        }
        env.push_back("DISPLAY=" + display);
        env.push_back("CLASSROOM_BUNDLE=" + bundleDir);
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back(variable + "=" + std::to_string(fds[1]));
        m_pid = SpawnProgram({std::string(self, size_t(length)), "--gtest_filter=" + filter},
                             std::move(env), {}, {fds[0]});
        ::close(fds[1]);
        if (m_pid > 0) {
            m_reports = fds[0];
        } else {
            ::close(fds[0]);
        }
    }
    ~SelfChild() {
        if (m_reports >= 0) ::close(m_reports);
        if (m_pid > 0) StopChild(m_pid, SIGTERM, kStopMs);
    }
    SelfChild(const SelfChild&) = delete;
    SelfChild& operator=(const SelfChild&) = delete;

    bool started() const { return m_pid > 0; }
    // The read end of the report pipe, for a ChildOutput to own; -1 once taken.
    int takeReports() {
        const int fd = m_reports;
        m_reports = -1;
        return fd;
    }

private:
    pid_t m_pid = -1;
    int m_reports = -1;
};

// The child's side: one report a line on the pipe its parent gave it.
class ChildReporter {
public:
    explicit ChildReporter(int fd) : m_fd(fd) {}
    void line(const std::string& text) const {
        const std::string out = text + "\n";
        (void)!::write(m_fd, out.data(), out.size());
    }

private:
    int m_fd;
};

// The child's side: the write end of the report pipe its parent named in `variable`, or -1
// when this is not a child run.
inline int ChildReportFd(const char* variable) {
    const char* fd = std::getenv(variable);
    return fd ? std::atoi(fd) : -1;
}

// The child's side: the windowed run whose application delegate `makeDelegate(reportFd)`
// builds; its exit status.
template <class MakeDelegate>
int RunChildApplication(const char* programName, int reportFd, MakeDelegate makeDelegate) {
    std::string name = programName;
    char* argv[] = {name.data(), nullptr};
    return UIApplicationMain(
        1, argv, [reportFd, makeDelegate] { return fnd::Ref<NSObject>(makeDelegate(reportFd)); });
}

// The numbers after `key` in the first report line that starts with it.
inline std::vector<int> ReportNumbers(const std::string& log, const std::string& key) {
    std::vector<int> out;
    const size_t at = log.find(key + " ");
    if (at == std::string::npos) return out;
    std::istringstream in(log.substr(at + key.size(), log.find('\n', at) - at - key.size()));
    for (int n; in >> n;) out.push_back(n);
    return out;
}

// Where a grab called `name` is saved: $UIK_SNAPSHOT_DIR, else ./snapshots.
inline std::string GrabPath(const std::string& name) {
    const char* dir = std::getenv("UIK_SNAPSHOT_DIR");
    const std::filesystem::path folder = dir ? dir : "snapshots";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

// How many pixels of `shot` inside `area` satisfy `pred`.
inline size_t CountWhere(const QImage& shot, QRect area, bool (*pred)(QRgb)) {
    area = area.intersected(shot.rect());
    size_t n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pred(shot.pixel(x, y))) ++n;
    return n;
}

}  // namespace test_support
