#include "Platform/UIKit/App/ExternalOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"

extern char** environ;

namespace uik {

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A path of a regular file that nobody may execute.
bool isPlainFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

std::string localPath(const std::string& url) {
    if (startsWith(url, "file://"))
        return QUrl(QString::fromStdString(url)).toLocalFile().toStdString();
    if (startsWith(url, "/")) return url;
    return {};
}
using FileOutcome = ExternalOpener::FileOutcome;

// Starts `program file` with its output to /dev/null; -1 when it could not start.
pid_t startOpener(const std::string& program, const std::string& file) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string arg0 = program, arg1 = file;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A handler that outlived its watch is this process's child still: it is reaped once it ends,
// looked at now and then without holding a thread meanwhile.
void reapWhenEnded(pid_t pid) {
    constexpr double kLookSeconds = 2;
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;  // reaped now, or no longer ours
    DispatchQueue::global().asyncAfter(kLookSeconds, [pid] { reapWhenEnded(pid); });
}

// Off the main thread: the opening program's verdict, watched for a bounded time.
FileOutcome watchOpener(pid_t pid) {
    using namespace std::chrono;
    constexpr auto kStep = milliseconds(20);
    const auto end = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(
                                               ExternalOpener::kHandlerWatchSeconds));
    while (steady_clock::now() < end) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? FileOutcome::kOpened
                                                                 : FileOutcome::kNoHandler;
        if (done < 0) return FileOutcome::kOpened;  // reaped elsewhere: no verdict to read
        std::this_thread::sleep_for(kStep);
    }
    reapWhenEnded(pid);
    return FileOutcome::kOpened;  // still running: it is the handler
}

void report(std::function<void(FileOutcome)> done, FileOutcome outcome) {
    if (!done) return;
    DispatchQueue::main().async([done = std::move(done), outcome] { done(outcome); });
}
}  // namespace

ExternalOpener::ExternalOpener() {
    const char* off = std::getenv("CLASSROOM_NO_EXTERNAL_OPEN");
    m_recording = off && std::string(off) == "1";
}

ExternalOpener& ExternalOpener::shared() {
    static auto* opener = new ExternalOpener;  // never destroyed
    return *opener;
}

bool ExternalOpener::accepts(const std::string& url) const {
    if (startsWith(url, "http://") || startsWith(url, "https://") || startsWith(url, "mailto:"))
        return true;
    const std::string path = localPath(url);
    return !path.empty() && isPlainFile(path);
}

bool ExternalOpener::open(const std::string& url) {
    if (!accepts(url)) {
        fnd::diag(fnd::DiagLevel::Warning, "uikit", "refused to open %s", url.c_str());
        return false;
    }
    if (m_recording) {
        m_opened.push_back(url);
        return true;
    }
    const std::string path = localPath(url);
    const QUrl target = path.empty() ? QUrl(QString::fromStdString(url))
                                     : QUrl::fromLocalFile(QString::fromStdString(path));
    return QDesktopServices::openUrl(target);
}

void ExternalOpener::openFile(const std::string& url, std::function<void(FileOutcome)> done) {
    const std::string path = localPath(url);
    if (path.empty() || !accepts(url)) {
        // Web and mail addresses go the usual way.
        report(std::move(done), open(url) ? FileOutcome::kOpened : FileOutcome::kRefused);
        return;
    }
    if (m_recording) {
        m_opened.push_back(url);
        report(std::move(done), FileOutcome::kOpened);
        return;
    }
    const std::string program =
        QStandardPaths::findExecutable(QString::fromLatin1(kOpeningProgram)).toStdString();
    const pid_t pid = program.empty() ? -1 : startOpener(program, path);
    if (pid < 0) {
        fnd::diag(fnd::DiagLevel::Warning, "uikit", "no %s to open %s", kOpeningProgram,
                  path.c_str());
        report(std::move(done), FileOutcome::kNoHandler);
        return;
    }
    DispatchQueue::global().async(
        [pid, done = std::move(done)]() mutable { report(std::move(done), watchOpener(pid)); });
}

}  // namespace uik
