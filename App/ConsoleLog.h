// Where the console's diagnostics go. The terminal keeps the class report, the platform's
// warnings and errors (what a teacher can act on, such as a missing sound device, said
// plainly) and Qt's critical messages. Everything else, the platform's info and debug lines,
// Qt's own warnings and the sound libraries' messages, goes to classroom-teacher.log in the
// documents folder, made anew each run; with --verbose it shows on the terminal as well.
#pragma once

#include <string>

class ConsoleLog {
public:
    static constexpr const char* kFileName = "classroom-teacher.log";

    // Before any thread starts: libraries that read their logging from the environment once.
    static void quietLibraries(bool verbose);
    // Routes the diagnostics to the file (and the terminal); false when the file cannot be
    // made, and then they stay on the terminal.
    static bool open(const std::string& documents, bool verbose);
    // Back to the terminal; the file is closed.
    static void close();
};
