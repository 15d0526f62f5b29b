// Entry of the teacher's console. The console's screens and the teacher session are not built
// yet; until they are, this resolves the documents folder, makes it, and reports what the
// build holds.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Library/LibComm/Log.h"
#include "Library/LibNET/NetworkInterface.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"

namespace {

struct Options {
    std::optional<std::string> dataDir;
    std::string interfaceName;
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
        "usage: classroom-teacher [--data-dir DIR] [--interface NAME]\n"
        "  --data-dir DIR    documents folder (default $CLASSROOM_DATA_DIR, else\n"
        "                    $XDG_DATA_HOME/classroom-teacher or ~/.local/share/classroom-teacher)\n"
        "  --interface NAME  network interface of the classroom (default: that of the default route)\n");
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

    const std::string documents =
        CGlobalConfig::ResolveDocumentsFolder(options.dataDir, CGlobalConfig::ProcessEnvironment());
    if (documents.empty() || !MakeDirTree(documents)) {
        std::fprintf(stderr, "classroom-teacher: cannot use the documents folder \"%s\"\n",
                     documents.c_str());
        return 1;
    }
    CGlobalConfig::SetInternalFilesPath(documents);
    CNetworkInterface::SetPreferredName(options.interfaceName);

    std::printf("classroom-teacher\n  documents folder: %s\n", documents.c_str());
    if (const auto iface = CNetworkInterface::Current()) {
        std::printf("  classroom interface: %s\n", iface->name.c_str());
    } else {
        std::printf("  classroom interface: none found\n");
    }
    std::printf(
        "The console's screens and the teacher session are not built yet; the core\n"
        "libraries are, and their tests run with tools/run-tests.\n");
    return 0;
}
