// Reading a demo student's journal for the class sweep: what arrived twice, what reached its
// disk and what its current program handed in. A journal runs across the student's programs
// and logins; the sweep writes a line in brackets ("(program started)", "(logged out)") where
// one ends or begins. Each of those lives takes every start, stop, request and upload once; a
// message and a file outlive them and arrive once at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sweep_journal {

using Journal = std::vector<std::string>;

inline bool IsLifeMark(const std::string& line) { return line.starts_with("("); }

// A line that tells something the teacher sent or the student handed in, which a program
// takes once while it lives.
inline bool ArrivesOncePerLife(const std::string& line) {
    return line.ends_with(" started") || line.ends_with(" stopped") || line == "roll call asked" ||
           line.starts_with("asked to submit") || line.starts_with("submission ") ||
           line.starts_with("uploaded ") || line == "joined the whiteboard" ||
           line == "left the whiteboard";
}

// A line that tells what outlives the program: a message the student was shown, a file on
// its disk.
inline bool ArrivesOnce(const std::string& line) {
    return line.starts_with("message from the teacher: ") || line.starts_with("file received: ");
}

// The first line of what arrived twice since `from`, in one life or at all; empty when
// nothing did.
inline std::string Doubled(const Journal& journal, size_t from) {
    std::map<std::string, size_t> inLife, atAll;
    for (size_t i = from; i < journal.size(); ++i) {
        const std::string& line = journal[i];
        if (IsLifeMark(line)) inLife.clear();
        if (ArrivesOnce(line) && ++atAll[line] > 1) return line + " (twice)";
        if (ArrivesOncePerLife(line) && ++inLife[line] > 1) return line + " (twice in one life)";
    }
    return "";
}

// Whether the current program's last request to submit (since `from`) was accepted and all
// `files` went up; a login of the same program keeps what it handed in.
inline bool HandedIn(const Journal& journal, size_t from, size_t files) {
    size_t uploaded = 0;
    bool accepted = false;
    for (size_t i = from; i < journal.size(); ++i) {
        const std::string& line = journal[i];
        if (line.starts_with("(program") || line.starts_with("asked to submit")) {
            accepted = false;
            uploaded = 0;
        }
        if (line == "submission accepted") accepted = true;
        if (line.starts_with("uploaded ")) ++uploaded;
    }
    return accepted && uploaded == files;
}

// Whether the file of that name reached the student's disk whole since `from`.
inline bool Received(const Journal& journal, size_t from, const std::string& name, uint64_t bytes) {
    const std::string whole = name + "\", " + std::to_string(bytes) + " bytes";
    for (size_t i = from; i < journal.size(); ++i)
        if (journal[i].starts_with("file received: ") && journal[i].ends_with(whole)) return true;
    return false;
}

}  // namespace sweep_journal
