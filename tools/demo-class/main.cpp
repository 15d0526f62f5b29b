// The demo class: makes sandbox hosts inside the private network namespace, starts the
// teacher's console on the first, and once the console reports its channel a class of
// simulated students on the others. Prints the console's report as it comes and, with
// --journal, what the students received.
//   classroom-demo [--students N] [--boxes N] [--data-dir DIR] [--seconds S] [--teacher NAME]
//                  [--class NAME] [--accept-requests] [--journal] [--screen S] [--idiom I]
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/ProcessLimits.h"
#include "Platform/Foundation/StopSignals.h"
#include "tools/demo-class/ConsoleProcess.h"
#include "tools/demo-class/DemoBoxes.h"
#include "tools/demo-class/DemoClass.h"
#include "tools/sandbox/Sandbox.h"

namespace {

struct Options {
    int students = 8;
    int boxes = 3;
    std::string dataDir;
    std::string seconds;
    std::string teacher = "teacher";
    std::string className = "Demo class";
    std::vector<std::string> consoleExtras;  // passed to the console as they are
    bool journal = false;
    bool verbose = false;
    bool help = false;
    bool bad = false;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--students" && i + 1 < argc) {
            options.students = std::atoi(argv[++i]);
        } else if (arg == "--boxes" && i + 1 < argc) {
            options.boxes = std::atoi(argv[++i]);
        } else if (arg == "--data-dir" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = argv[++i];
        } else if (arg == "--teacher" && i + 1 < argc) {
            options.teacher = argv[++i];
        } else if (arg == "--class" && i + 1 < argc) {
            options.className = argv[++i];
        } else if (arg == "--accept-requests") {
            // The demo's console always lets its students in; kept for the command line.
        } else if (arg == "--journal") {
            options.journal = true;
        } else if ((arg == "--screen" || arg == "--idiom") && i + 1 < argc) {
            options.consoleExtras.insert(options.consoleExtras.end(), {arg, argv[++i]});
        } else if (arg == "--offscreen") {
            options.consoleExtras.push_back(arg);
        } else if (arg == "--verbose") {
            options.verbose = true;
            options.consoleExtras.push_back(arg);
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            std::fprintf(stderr, "classroom-demo: unknown option %s\n", arg.c_str());
            options.bad = true;
        }
    }
    if (options.boxes < 0 || options.boxes > 20) {
        std::fprintf(stderr, "classroom-demo: --boxes takes 0 to 20\n");
        options.bad = true;
    }
    if (options.students < 1 || options.students > 200) {
        std::fprintf(stderr, "classroom-demo: --students takes 1 to 200\n");
        options.bad = true;
    }
    return options;
}

// SIGUSR1 kills the first student's program and starts it again: the class's tests see a
// student come back in the middle of a function.
std::atomic<bool> g_restartAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only use a lock-free one");
void OnRestartSignal(int) { g_restartAsked = true; }

// The stop signals as the console takes them (another one during the stop ends the demo at
// once, its console then getting its death signal); no SA_RESTART: the wait for output returns
// at once.
void CatchStopSignals() {
    fnd::stopsignals::Catch(false);
    struct sigaction action {};
    action.sa_handler = OnRestartSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
}

int StopSignal() { return fnd::stopsignals::Received(); }

// An interrupted demo exits as a shell reports a command ended by that signal, whatever its
// console said.
int ExitStatus(int status) { return StopSignal() != 0 ? 128 + StopSignal() : status; }

// A file of the documents folder, made 0600 as the console makes its own: what the class
// hands in and is handed out is the teacher's alone. `flags` add to write-only and create.
FILE* OpenPrivate(const std::filesystem::path& path, int flags, const char* mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, mode);
    if (file == nullptr) close(fd);
    return file;
}

// A few documents for the teacher to distribute, written into a documents folder that is new
// or empty (never among a teacher's own files).
void SeedDocuments(const std::string& dataDir) {
    std::error_code error;
    if (std::filesystem::exists(dataDir, error) && !std::filesystem::is_empty(dataDir, error))
        return;
    std::filesystem::create_directories(dataDir, error);
    const struct {
        const char* name;
        size_t lines;
    } documents[] = {{"Worksheet - fractions.txt", 4000}, {"Reading list.txt", 300}};
    for (const auto& document : documents) {
        const std::filesystem::path path = std::filesystem::path(dataDir) / document.name;
        FILE* file = OpenPrivate(path, O_EXCL, "w");
        if (file == nullptr) continue;
        for (size_t line = 1; line <= document.lines; ++line)
            std::fprintf(file, "%zu. %zu/%zu + 1/%zu = ?\n", line, line % 9 + 1, line % 7 + 2,
                         line % 5 + 2);
        std::fclose(file);
    }
}

// A folder made for this run under the environment's temp folder ($TMPDIR, else /tmp), removed
// with everything in it when the run ends, however main returns.
class TempFolder {
public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    // The new folder's path, or "" when it cannot be made.
    std::string Make(const std::string& prefix) {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) return {};
        std::string pattern = (base / (prefix + ".XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) return {};
        m_path = pattern;
        return m_path;
    }

private:
    std::string m_path;
};

// The simulated students' diagnostics (this process's) go to classroom-demo.log in the documents
// folder, beside the console's log; errors, and with --verbose everything, to the terminal too.
class StudentsLog {
public:
    StudentsLog(const std::string& dataDir, bool verbose)
        : m_file(
              OpenPrivate(std::filesystem::path(dataDir) / "classroom-demo.log", O_APPEND, "a")) {
        fnd::Diag::setSink([file = m_file, verbose](const fnd::DiagEntry& entry) {
            const char* level = fnd::diagLevelName(entry.level);
            if (file != nullptr) {
                std::fprintf(file, "platform %s %s: %s\n", level, entry.category.c_str(),
                             entry.text.c_str());
                std::fflush(file);
            }
            if (verbose || file == nullptr || entry.level == fnd::DiagLevel::Error)
                std::fprintf(stderr, "platform %s %s: %s\n", level, entry.category.c_str(),
                             entry.text.c_str());
        });
    }
    ~StudentsLog() {
        fnd::Diag::setSink({});
        if (m_file != nullptr) std::fclose(m_file);
    }
    StudentsLog(const StudentsLog&) = delete;
    StudentsLog& operator=(const StudentsLog&) = delete;

private:
    FILE* m_file;
};

// Copies a log folder of the run (its temp folder goes with the namespace) to
// $XDG_STATE_HOME/classroom-demo (else ~/.local/state/classroom-demo), where the user can read it
// after the run; the copy's path, or "" when there is nothing to keep or no place for it.
std::string KeepLogs(const std::string& logs) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (logs.empty() || fs::is_empty(logs, error) || error) return {};
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    fs::path base;
    if (state != nullptr && *state == '/')
        base = state;
    else if (home != nullptr && *home == '/')
        base = fs::path(home) / ".local/state";
    else
        return {};
    // Named by the time of the failure: the demo is always process 2 of its namespace.
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const fs::path folder = base / "classroom-demo";
    fs::create_directories(folder, error);
    fs::path kept;
    for (int n = 1; n <= 100; ++n) {
        kept = folder / ("failed-start-" + std::string(stamp) +
                         (n == 1 ? std::string() : "-" + std::to_string(n)));
        if (fs::create_directory(kept, error)) break;
        kept.clear();
    }
    if (kept.empty()) return {};
    fs::copy(logs, kept, fs::copy_options::recursive, error);
    return error ? std::string() : kept.string();
}

std::string ConsolePath() {
    const char* given = std::getenv("CLASSROOM_CONSOLE");
    return given && *given ? given : CLASSROOM_CONSOLE_PATH;
}

}  // namespace

static int RunDemo(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (options.help || options.bad) {
        std::printf(
            "usage: classroom-demo [--students N] [--boxes N] [--data-dir DIR] [--seconds S]\n"
            "                      [--teacher NAME]\n"
            "                      [--class NAME] [--accept-requests] [--journal]\n"
            "                      [--screen S] [--idiom I] [--offscreen] [--verbose]\n"
            "  runs only inside tools/netns; CLASSROOM_CONSOLE names the console to "
            "start;\n"
            "  --journal prints what the students received (\"journal: NAME: ...\") and where\n"
            "  the cloud disk keeps its files; SIGUSR1 restarts the first student's program\n"
            "  without --data-dir the documents folder is made in $TMPDIR (else /tmp) and\n"
            "  removed when the demo ends\n");
        return options.bad ? 2 : 0;
    }
    // Before any folder is made: a stop during the set-up still removes them.
    CatchStopSignals();
    // A class of a hundred holds more than a session's 1,024.
    const uint64_t descriptorLimit = fnd::raiseDescriptorLimit();
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "classroom-demo: the demo class runs only inside tools/netns\n");
        return 1;
    }
    // Without --data-dir the documents folder is the demo's own, in the temp folder the
    // environment names, and goes with the demo.
    TempFolder madeDocuments;
    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        dataDir = madeDocuments.Make("classroom-demo");
        if (dataDir.empty()) {
            std::fprintf(stderr, "classroom-demo: cannot make a documents folder\n");
            return ExitStatus(1);
        }
    }
    SeedDocuments(dataDir);  // before the console makes its own files there
    const StudentsLog studentsLog(dataDir, options.verbose);

    // Files distributed to the students land here, one folder each; gone with the demo.
    TempFolder studentFiles;
    const std::string filesFolder = studentFiles.Make("classroom-demo-students");
    if (filesFolder.empty()) {
        std::fprintf(stderr, "classroom-demo: cannot make the students' folder\n");
        return ExitStatus(1);
    }

    // Without a runtime folder Qt warns and makes one in the temp folder that outlives the
    // demo; the console gets one of the demo's instead (before any thread starts).
    TempFolder runtime;
    if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given == nullptr || *given == '\0') {
        const std::string made = runtime.Make("classroom-demo-runtime");
        if (!made.empty()) setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
    }

    // The demo's console keeps its options and its cloud logins apart from the user's own
    // console, in a folder that goes with the demo (and with the namespace, however it ends).
    TempFolder consoleConfig;
    if (const std::string made = consoleConfig.Make("classroom-demo-config"); !made.empty()) {
        setenv("XDG_CONFIG_HOME", made.c_str(), 1);
    } else {
        std::fprintf(stderr, "classroom-demo: cannot make the console's configuration folder\n");
        return ExitStatus(1);
    }

    DemoClass demo;  // before any thread starts
    const sandbox::SandboxHost& teacher = demo.TeacherHost();
    DemoBoxes boxes;  // cloud boxes on their own hosts (log in as "teacher", password "demo")
    if (std::string why; !boxes.Start(demo.Network(), static_cast<size_t>(options.boxes), &why)) {
        std::fprintf(stderr, "classroom-demo: cannot start the simulated cloud boxes: %s\n",
                     why.c_str());
        if (const std::string kept = KeepLogs(boxes.DiskLogFolder()); !kept.empty())
            std::fprintf(stderr, "classroom-demo: the disk server's log is kept in %s\n",
                         kept.c_str());
        return ExitStatus(1);
    }
    if (options.boxes > 0)
        std::printf("  demo class: %d cloud boxes (account \"%s\", password \"%s\")\n",
                    options.boxes, DemoBoxes::kAccount, DemoBoxes::kPassword);
    if (options.boxes > 0 && options.journal)
        std::printf("  demo class: the cloud disk's files are in %s\n", boxes.DiskFolder().c_str());
    std::vector<std::string> args = {
        "--interface",      "eth0",          "--data-dir", dataDir,
        "--teacher",        options.teacher, "--class",    options.className,
        "--accept-requests"};
    if (!options.seconds.empty()) args.insert(args.end(), {"--seconds", options.seconds});
    args.insert(args.end(), options.consoleExtras.begin(), options.consoleExtras.end());
    if (StopSignal() != 0) return ExitStatus(0);
    ConsoleProcess console;
    if (std::string why; !console.Start(ConsolePath(), args, teacher, why)) {
        std::fprintf(stderr, "classroom-demo: cannot start %s: %s\n", ConsolePath().c_str(),
                     why.c_str());
        return ExitStatus(1);
    }
    const auto print = [&](const std::vector<std::string>& lines) {
        if (!options.journal || lines.empty()) return;
        for (const std::string& line : lines) std::printf("journal: %s\n", line.c_str());
        std::fflush(stdout);
    };

    using Clock = std::chrono::steady_clock;
    constexpr auto kStep = std::chrono::milliseconds(1000 / DemoStudent::kTicksPerSecond);
    auto nextStep = Clock::now() + kStep;
    bool studentsStarted = false;
    uint64_t steps = 0;
    bool stopping = false;
    // A console that has not ended this long after its SIGTERM is killed: the demo always ends,
    // within 20 s of its own stop signal.
    constexpr auto kConsoleStopBound = std::chrono::seconds(10);
    auto killAt = Clock::time_point::max();
    for (bool ended = false; !ended;) {
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextStep - Clock::now());
        const auto line =
            console.ReadLine(static_cast<int>(std::max<int64_t>(0, wait.count())), ended);
        if (line) {
            std::printf("%s\n", line->c_str());
            std::fflush(stdout);
            unsigned channel = 0;
            if (!studentsStarted &&
                std::sscanf(line->c_str(), "  session started on channel %u", &channel) == 1) {
                const size_t started = demo.Start(static_cast<size_t>(options.students), channel,
                                                  options.className, filesFolder);
                if (started < static_cast<size_t>(options.students))
                    std::printf(
                        "  demo class: %zu of %d students on sandbox hosts: the limit of "
                        "%llu open files (ulimit -Hn) holds no more\n",
                        started, options.students,
                        static_cast<unsigned long long>(descriptorLimit));
                else
                    std::printf("  demo class: %zu students on sandbox hosts\n", started);
                if (options.journal)
                    std::printf("  demo class: distributed files land in %s\n",
                                filesFolder.c_str());
                std::fflush(stdout);
                studentsStarted = true;
            }
        }
        if (g_restartAsked.exchange(false) && studentsStarted && !stopping) {
            std::printf("  demo class: %s's program restarted\n", demo.Restart(0).c_str());
            std::fflush(stdout);
        }
        if (StopSignal() != 0 && !stopping) {
            console.Terminate();
            stopping = true;
            killAt = Clock::now() + kConsoleStopBound;
        }
        if (Clock::now() >= killAt) {
            std::fprintf(stderr, "classroom-demo: the console did not stop: killed\n");
            console.Kill();
            killAt = Clock::time_point::max();
        }
        if (Clock::now() >= nextStep) {
            // Also while the console stops: its students take its last commands and its logout.
            if (studentsStarted) print(demo.Step());
            if (!stopping && ++steps % DemoStudent::kTicksPerSecond == 0) boxes.Announce();
            nextStep = std::max(nextStep + kStep, Clock::now());
        }
    }
    const int status = console.Wait();
    // The console's logout may still be on its way to a student's session: a second more of
    // their life tells what the class got at its end.
    for (int tick = 0; studentsStarted && tick < DemoStudent::kTicksPerSecond; ++tick) {
        std::this_thread::sleep_for(kStep);
        print(demo.Step());
    }
    boxes.Stop();
    print(demo.Summary());
    return ExitStatus(status);
}

int main(int argc, char** argv) {
    // The sandbox says what it could not do by throwing: one line, not an abort.
    try {
        return RunDemo(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "classroom-demo: cannot go on: %s\n", error.what());
        return ExitStatus(1);
    }
}
