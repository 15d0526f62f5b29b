// The demo class: makes sandbox hosts inside the private network namespace, starts the
// teacher's console on the first, and once the console reports its channel a class of
// simulated students on the others. Prints the console's report as it comes.
//   classroom-demo [--students N] [--data-dir DIR] [--seconds S]
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/demo-class/ConsoleProcess.h"
#include "tools/demo-class/DemoClass.h"
#include "tools/sandbox/Sandbox.h"

namespace {

struct Options {
    int students = 8;
    std::string dataDir;
    std::string seconds;
    bool help = false;
    bool bad = false;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--students" && i + 1 < argc) {
            options.students = std::atoi(argv[++i]);
        } else if (arg == "--data-dir" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            std::fprintf(stderr, "classroom-demo: unknown option %s\n", arg.c_str());
            options.bad = true;
        }
    }
    if (options.students < 1 || options.students > 200) {
        std::fprintf(stderr, "classroom-demo: --students takes 1 to 200\n");
        options.bad = true;
    }
    return options;
}

volatile sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;  // no SA_RESTART: the wait for output returns at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

std::string ConsolePath() {
    const char* given = std::getenv("CLASSROOM_CONSOLE");
    return given && *given ? given : CLASSROOM_CONSOLE_PATH;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (options.help || options.bad) {
        std::printf(
            "usage: classroom-demo [--students N] [--data-dir DIR] [--seconds S]\n"
            "  runs only inside tools/netns; CLASSROOM_CONSOLE names the console to "
            "start\n");
        return options.bad ? 2 : 0;
    }
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "classroom-demo: the demo class runs only inside tools/netns\n");
        return 1;
    }
    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        char pattern[] = "/tmp/classroom-demo.XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::fprintf(stderr, "classroom-demo: cannot make a documents folder\n");
            return 1;
        }
        dataDir = pattern;
    }

    DemoClass demo;  // before any thread starts
    const sandbox::SandboxHost& teacher = demo.TeacherHost();
    std::vector<std::string> args = {"--interface", "eth0",       "--data-dir",
                                     dataDir,       "--teacher",  "teacher",
                                     "--class",     "Demo class", "--accept-requests"};
    if (!options.seconds.empty()) args.insert(args.end(), {"--seconds", options.seconds});
    CatchStopSignals();
    ConsoleProcess console;
    if (!console.Start(ConsolePath(), args, teacher)) {
        std::fprintf(stderr, "classroom-demo: cannot start %s\n", ConsolePath().c_str());
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    auto nextStep = Clock::now() + std::chrono::seconds(1);
    bool studentsStarted = false;
    bool stopping = false;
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
                std::printf("  demo class: %d students on sandbox hosts\n", options.students);
                std::fflush(stdout);
                demo.Start(static_cast<size_t>(options.students), channel);
                studentsStarted = true;
            }
        }
        if (g_interrupted && !stopping) {
            console.Terminate();
            stopping = true;
        }
        if (Clock::now() >= nextStep) {
            if (studentsStarted && !stopping) demo.Step();
            nextStep += std::chrono::seconds(1);
        }
    }
    return console.Wait();
}
