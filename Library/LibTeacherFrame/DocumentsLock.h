// DocumentsLock: one console per documents folder. Every store rewrites its whole file from
// what it holds in memory, so two consoles on one folder would silently undo each other's
// changes. The console takes this lock at start, before it writes anything there, and holds
// it for its life: an open-file-description lock on "classroom-teacher.lock" in the folder,
// on a descriptor no started program inherits, which the kernel ends with the process however
// it ends (a crash and SIGKILL included), so a lock left by a console that died is simply taken
// by the next. The holder's process id is written in the file for the one refused. Whatever
// else stands there (a directory, a link, a file the console may not write) is damage: kept
// aside as the stores keep a damaged file, then the lock is tried again.
// Owned by main for the process's life; main thread.
#pragma once

#include <sys/types.h>

#include <string>

class DocumentsLock {
public:
    enum class State {
        kHeld,            // this process holds the folder
        kInUse,           // another console holds it: holder() says which
        kCannotBeLocked,  // no lock can be had there (read-only, no locks): error() says why
    };

    // Tries once, without waiting.
    static DocumentsLock take(const std::string& documents);

    DocumentsLock(DocumentsLock&& other) noexcept;
    DocumentsLock& operator=(DocumentsLock&&) = delete;
    DocumentsLock(const DocumentsLock&) = delete;
    ~DocumentsLock();

    State state() const { return m_state; }
    // The other console's process id (kInUse); 0 when it cannot be told.
    pid_t holder() const { return m_holder; }
    // errno of the failure (kCannotBeLocked).
    int error() const { return m_error; }
    // What to tell the person who started the console; empty while held. A console without
    // the lock does not start: it could undo another one's changes.
    std::string problem() const;

private:
    DocumentsLock() = default;

    std::string m_documents;
    State m_state = State::kCannotBeLocked;
    int m_fd = -1;
    pid_t m_holder = 0;
    int m_error = 0;
};
