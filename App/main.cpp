// Entry of the teacher's console: the headless teacher session. It resolves the documents
// folder, starts the class through the Classroom facade on the classroom interface and prints
// what happens until interrupted or until --seconds have passed.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "App/SessionReport.h"
#include "Library/LibComm/Log.h"
#include "Library/LibNET/NetworkInterface.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "View/Classroom/Classroom.h"

namespace {

struct Options {
    std::optional<std::string> dataDir;
    std::string interfaceName;
    std::string teacher = "teacher";
    std::string className = "Demo class";
    std::string screenDisplay;  // X11 display to broadcast; empty: the synthetic screen
    double seconds = 0;         // 0: until interrupted
    bool acceptRequests = false;
    bool help = false;
    bool bad = false;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data-dir" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else if (arg == "--interface" && i + 1 < argc) {
            options.interfaceName = argv[++i];
        } else if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = std::atof(argv[++i]);
        } else if (arg == "--teacher" && i + 1 < argc) {
            options.teacher = argv[++i];
        } else if (arg == "--class" && i + 1 < argc) {
            options.className = argv[++i];
        } else if (arg == "--screen" && i + 1 < argc) {
            options.screenDisplay = argv[++i];
        } else if (arg.rfind("--data-dir=", 0) == 0) {
            options.dataDir = arg.substr(std::strlen("--data-dir="));
        } else if (arg.rfind("--interface=", 0) == 0) {
            options.interfaceName = arg.substr(std::strlen("--interface="));
        } else if (arg == "--accept-requests") {
            options.acceptRequests = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            std::fprintf(stderr, "classroom-teacher: unknown option %s\n", arg.c_str());
            options.bad = true;
        }
    }
    return options;
}

void PrintUsage() {
    std::printf(
        "usage: classroom-teacher [--data-dir DIR] [--interface NAME] [--teacher NAME]\n"
        "                         [--class NAME] [--seconds S] [--screen DISPLAY]\n"
        "                         [--accept-requests]\n"
        "  --data-dir DIR    documents folder (default $CLASSROOM_DATA_DIR, else\n"
        "                    $XDG_DATA_HOME/classroom-teacher or "
        "~/.local/share/classroom-teacher)\n"
        "  --interface NAME  network interface of the classroom (default: that of the default "
        "route)\n"
        "  --seconds S       stop after S seconds (default: run until interrupted)\n"
        "  --screen DISPLAY  X11 display whose screen is broadcast (default: a synthetic "
        "screen)\n"
        "  --accept-requests accept every student's request to join (the demo class's "
        "teacher)\n");
}

std::atomic<bool> g_interrupted{false};
void OnSignal(int) { g_interrupted = true; }

// Main queue: stops the loop once interrupted or out of time.
void Tick(double left) {
    if (g_interrupted || (left <= 0 && left > -1)) {
        fnd::MainLoop::stop();
        return;
    }
    DispatchQueue::main().asyncAfter(1.0, [left] { Tick(left < 0 ? left : left - 1); });
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    Log::setLogLevel(0);

    const Options options = ParseOptions(argc, argv);
    if (options.help || options.bad) {
        PrintUsage();
        return options.bad ? 2 : 0;
    }

    // One documents folder for the core, the answer sheets and the views.
    fnd::AppPaths::configure({options.dataDir.value_or(""), ""});
    const std::string documents =
        fnd::AppPaths::resolveDocuments(options.dataDir, fnd::AppPaths::processEnvironment());
    if (documents.empty() || !MakeDirTree(documents)) {
        std::fprintf(stderr, "classroom-teacher: cannot use the documents folder \"%s\"\n",
                     documents.c_str());
        return 1;
    }
    CNetworkInterface::SetPreferredName(options.interfaceName);

    std::printf("classroom-teacher\n  documents folder: %s\n", documents.c_str());
    const auto iface = CNetworkInterface::Current();
    if (!iface || iface->ipv4 == 0) {
        std::fprintf(stderr, "classroom-teacher: no classroom interface with an IPv4 address\n");
        return 1;
    }
    std::printf("  classroom interface: %s\n", iface->name.c_str());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    fnd::MainLoop::initialize();
    fnd::Ref<Classroom> classroom = Classroom::create(documents);
    if (!classroom->UseScreenMachinery(options.screenDisplay)) {
        std::fprintf(stderr, "classroom-teacher: no screen source for display \"%s\"\n",
                     options.screenDisplay.c_str());
        return 1;
    }
    fnd::Ref<Account> account(new Account());
    account->setName(options.teacher);
    account->setSelectedClassName(options.className);
    classroom->setCurrentAccount(account);
    classroom->setLocalAddressForStart(iface->ipv4);
    {
        SessionReport report(*classroom, options.acceptRequests);
        classroom->start();
        if (!classroom->started()) {
            std::fprintf(stderr, "classroom-teacher: the session could not start\n");
            return 1;
        }
        std::printf("  session started on channel %u\n", classroom->channel());
        std::fflush(stdout);
        Tick(options.seconds > 0 ? options.seconds : -2);
        fnd::MainLoop::run();
        classroom->stop();
    }
    classroom = nullptr;  // the machinery goes before the core
    fnd::MainLoop::runUntilIdle();
    std::printf("session stopped\n");
    return 0;
}
