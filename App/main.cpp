// Entry of the teacher's console: the headless teacher session. It resolves the documents
// folder, starts the session on the classroom interface (or, with --demo-students, on a
// sandbox host beside a demo class of simulated students) and prints what happens until
// interrupted or until --seconds have passed.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "App/DemoClass.h"
#include "App/SessionReport.h"
#include "Library/LibComm/Log.h"
#include "Library/LibMachinery/ConsoleMachinery.h"
#include "Library/LibMachinery/ScreenMachinery.h"
#include "Library/LibNET/NetworkInterface.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"

namespace {

struct Options {
    std::optional<std::string> dataDir;
    std::string interfaceName;
    std::string teacher = "teacher";
    std::string className = "Demo class";
    std::string screenDisplay;  // X11 display to broadcast; empty: the synthetic screen
    int demoStudents = 0;       // > 0: a demo class on sandbox hosts
    double seconds = 0;         // 0: until interrupted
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
        } else if (arg == "--demo-students" && i + 1 < argc) {
            options.demoStudents = std::atoi(argv[++i]);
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
        "                         [--class NAME] [--demo-students N] [--seconds S]\n"
        "                         [--screen DISPLAY]\n"
        "  --data-dir DIR    documents folder (default $CLASSROOM_DATA_DIR, else\n"
        "                    $XDG_DATA_HOME/classroom-teacher or "
        "~/.local/share/classroom-teacher)\n"
        "  --interface NAME  network interface of the classroom (default: that of the default "
        "route)\n"
        "  --demo-students N a demo class of N simulated students on sandbox hosts (only inside\n"
        "                    tools/netns; see tools/demo-class)\n"
        "  --seconds S       stop after S seconds (default: run until interrupted)\n"
        "  --screen DISPLAY  X11 display whose screen is broadcast (default: a synthetic "
        "screen)\n");
}

std::atomic<bool> g_interrupted{false};
void OnSignal(int) { g_interrupted = true; }

// Main queue: stops the loop once interrupted or out of time, and steps the demo class.
void Tick(double left, DemoClass* demo) {
    if (g_interrupted || (left <= 0 && left > -1)) {
        fnd::MainLoop::stop();
        return;
    }
    if (demo) demo->Step();
    DispatchQueue::main().asyncAfter(1.0, [left, demo] { Tick(left < 0 ? left : left - 1, demo); });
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
    CGlobalConfig::SetInternalFilesPath(documents);
    CNetworkInterface::SetPreferredName(options.interfaceName);

    std::printf("classroom-teacher\n  documents folder: %s\n", documents.c_str());
    std::unique_ptr<DemoClass> demo;
    uint32_t local = 0;
    if (options.demoStudents > 0) {
        if (!sandbox::InsidePrivateNetns()) {
            std::fprintf(stderr,
                         "classroom-teacher: the demo class runs only inside tools/netns\n");
            return 1;
        }
        demo = std::make_unique<DemoClass>();  // before any thread starts
        local = demo->TeacherHost().addressNetOrder;
        std::printf("  demo class: %d students on sandbox hosts\n", options.demoStudents);
    } else if (const auto iface = CNetworkInterface::Current(); iface && iface->ipv4 != 0) {
        local = iface->ipv4;
        std::printf("  classroom interface: %s\n", iface->name.c_str());
    } else {
        std::fprintf(stderr, "classroom-teacher: no classroom interface with an IPv4 address\n");
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    fnd::MainLoop::initialize();
    CTeacherMainWork work;
    auto screenSource = MakeScreenSource(options.screenDisplay);
    if (!screenSource) {
        std::fprintf(stderr, "classroom-teacher: no screen source for display \"%s\"\n",
                     options.screenDisplay.c_str());
        return 1;
    }
    CConsoleMachinery machinery(std::move(screenSource), [&work] { return work.MediaServer(); });
    work.Functions().SetMachinery(machinery.Machinery());
    work.Init(documents, options.teacher, options.className, 0x00010000);
    SessionReport report(work, demo != nullptr);
    {
        std::unique_ptr<sandbox::ScopedHostNetns> inside;
        if (demo) inside = std::make_unique<sandbox::ScopedHostNetns>(demo->TeacherHost());
        work.StartNetWork(local, 0);
    }
    if (!work.State().started) {
        std::fprintf(stderr, "classroom-teacher: the session could not start\n");
        work.Functions().SetMachinery({});
        return 1;
    }
    work.UpdateAnnoucement();
    std::printf("  session started on channel %u\n", work.State().channel);
    std::fflush(stdout);
    if (demo) demo->Start(static_cast<size_t>(options.demoStudents), work.State().channel);
    Tick(options.seconds > 0 ? options.seconds : -2, demo.get());
    fnd::MainLoop::run();
    {
        std::unique_ptr<sandbox::ScopedHostNetns> inside;
        if (demo) inside = std::make_unique<sandbox::ScopedHostNetns>(demo->TeacherHost());
        work.StopNetWork();
    }
    work.Functions().SetMachinery({});  // the machinery goes before the core
    fnd::MainLoop::runUntilIdle();
    std::printf("session stopped\n");
    return 0;
}
