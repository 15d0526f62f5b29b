// The console executable's command line.
#pragma once

#include <optional>
#include <string>

struct ConsoleOptions {
    std::optional<std::string> dataDir;
    std::string interfaceName;
    std::string teacher;  // empty: the login screen chooses the account
    std::string className = "Demo class";
    std::string screen;  // "synthetic", an X11 display, or empty: the display the window is on
    double seconds = 0;  // 0: until the window closes or the process is interrupted
    bool acceptRequests = false;
    bool phone = false;
    bool offscreen = false;
    bool verbose = false;  // diagnostics on the terminal too, not only in the log file
    bool help = false;
    bool bad = false;

    static ConsoleOptions parse(int argc, char** argv);
    static void printUsage();
    // The X11 display whose screen is broadcast; empty: the synthetic moving picture.
    // windowDisplay: the display the window is on (none when offscreen).
    std::string screenDisplay(const char* windowDisplay) const;
};
