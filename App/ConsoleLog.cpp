#include "App/ConsoleLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Platform/Foundation/Error.h"

namespace {

std::mutex g_mutex;  // guards the file against the threads that report
FILE* g_file = nullptr;
bool g_verbose = false;

void writeLine(bool toTerminal, const std::string& logged, const std::string& shown) {
    std::lock_guard<std::mutex> hold(g_mutex);
    if (g_file != nullptr) {
        std::fprintf(g_file, "%s\n", logged.c_str());
        std::fflush(g_file);
    }
    if (g_verbose || g_file == nullptr)
        std::fprintf(stderr, "%s\n", logged.c_str());
    else if (toTerminal)
        std::fprintf(stderr, "%s\n", shown.c_str());
}

void onDiag(const fnd::DiagEntry& entry) {
    const std::string logged = std::string("platform ") + fnd::diagLevelName(entry.level) + " " +
                               entry.category + ": " + entry.text;
    writeLine(entry.level >= fnd::DiagLevel::Warning, logged, "classroom-teacher: " + entry.text);
}

const char* qtTypeName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical";
        case QtFatalMsg:
            return "fatal";
    }
    return "?";
}

void onQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const std::string text = message.toStdString();
    writeLine(type == QtCriticalMsg || type == QtFatalMsg,
              std::string("qt ") + qtTypeName(type) + ": " + text, "classroom-teacher: " + text);
}

}  // namespace

void ConsoleLog::quietLibraries(bool verbose) {
    // OpenAL Soft prints its errors unless told not to; a device that does not open is said
    // once by the platform instead. A level the user set stays.
    if (!verbose) setenv("ALSOFT_LOGLEVEL", "0", 0);
}

bool ConsoleLog::open(const std::string& documents, bool verbose) {
    const std::string path = documents + "/" + kFileName;
    // A log an older run left readable by others is closed to them as it is rewritten.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::fchmod(fd, 0600);
    FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (fd >= 0 && file == nullptr) ::close(fd);
    {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_file = file;
        g_verbose = verbose;
    }
    fnd::Diag::setSink(onDiag);
    qInstallMessageHandler(onQtMessage);
    return file != nullptr;
}

void ConsoleLog::close() {
    qInstallMessageHandler(nullptr);
    fnd::Diag::setSink({});
    std::lock_guard<std::mutex> hold(g_mutex);
    if (g_file != nullptr) std::fclose(g_file);
    g_file = nullptr;
}
