#include "App/ConsoleOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ConsoleOptions ConsoleOptions::parse(int argc, char** argv) {
    ConsoleOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--interface" && hasValue) {
            options.interfaceName = argv[++i];
        } else if (arg == "--seconds" && hasValue) {
            // A number above zero; anything else would run for ever or quit at once.
            char* end = nullptr;
            const char* text = argv[++i];
            options.seconds = std::strtod(text, &end);
            options.bad = options.bad || end == text || *end != '\0' || !(options.seconds > 0);
        } else if (arg == "--teacher" && hasValue) {
            options.teacher = argv[++i];
        } else if (arg == "--class" && hasValue) {
            options.className = argv[++i];
        } else if (arg == "--screen" && hasValue) {
            options.screen = argv[++i];
        } else if (arg == "--idiom" && hasValue) {
            const std::string idiom = argv[++i];
            options.phone = idiom == "phone";
            options.bad = options.bad || (idiom != "phone" && idiom != "tablet");
        } else if (arg.rfind("--data-dir=", 0) == 0) {
            options.dataDir = arg.substr(std::strlen("--data-dir="));
        } else if (arg.rfind("--interface=", 0) == 0) {
            options.interfaceName = arg.substr(std::strlen("--interface="));
        } else if (arg == "--accept-requests") {
            options.acceptRequests = true;
        } else if (arg == "--offscreen") {
            options.offscreen = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            std::fprintf(stderr, "classroom-teacher: unknown option %s\n", arg.c_str());
            options.bad = true;
        }
    }
    return options;
}

void ConsoleOptions::printUsage() {
    std::printf(
        "usage: classroom-teacher [--data-dir DIR] [--interface NAME] [--teacher NAME]\n"
        "                         [--class NAME] [--seconds S] [--screen synthetic|DISPLAY]\n"
        "                         [--idiom tablet|phone] [--offscreen] [--accept-requests]\n"
        "                         [--verbose]\n"
        "  --data-dir DIR    documents folder (default $CLASSROOM_DATA_DIR, else\n"
        "                    $XDG_DATA_HOME/classroom-teacher or "
        "~/.local/share/classroom-teacher)\n"
        "  --interface NAME  network interface of the classroom (default: that of the default "
        "route)\n"
        "  --teacher NAME    open this account's console at once, without the login screen\n"
        "                    (the demo class and unattended runs); --class NAME its class.\n"
        "                    Both are made when missing; an account with a password is\n"
        "                    refused and logs in only on the login screen\n"
        "  --seconds S       quit after S seconds (default: until the window closes)\n"
        "  --screen WHAT     what is broadcast: the window's display (default), another X11\n"
        "                    display, or \"synthetic\", a moving test picture\n"
        "  --idiom phone     lay the console out for a phone (default: tablet)\n"
        "  --offscreen       no window on a display; broadcasts the synthetic picture\n"
        "  --accept-requests accept every student's request to join (the demo class's "
        "teacher)\n"
        "  --verbose         diagnostics on the terminal too (they always go to\n"
        "                    classroom-teacher.log in the documents folder)\n");
}

std::string ConsoleOptions::screenDisplay(const char* windowDisplay) const {
    if (screen == "synthetic") return "";
    if (!screen.empty()) return screen;
    if (offscreen || !windowDisplay) return "";
    return windowDisplay;
}
