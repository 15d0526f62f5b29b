// The names of the upload temporaries this process has open or is placing, so that a sweep of
// leftovers in any of its browsers never takes one of its own uploads' files, however old the
// server's clock makes it look. The random suffix makes a name stand for one upload.
// Any thread (one lock).
#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

namespace smb {

class LiveUploads {
public:
    // The process's own uploads.
    static LiveUploads& process();

    void add(const std::string& temporaryName);
    void remove(const std::string& temporaryName);
    bool holds(const std::string& temporaryName) const;

private:
    mutable std::mutex m_lock;
    std::unordered_set<std::string> m_names;
};

}  // namespace smb
