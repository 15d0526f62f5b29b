// Helpers shared by the cloud tests: a temporary folder, a recording box-list callback and
// announcement texts made by the box simulator.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Library/LibCloud/CloudProcess.h"
#include "tools/cloudbox-sim/CloudBoxSim.h"

// Failures print the fields, not the bytes.
inline void PrintTo(const cloud::Account& a, std::ostream* os) {
    *os << "{" << a.m_strHWID << ", " << a.m_strAccountName << ", " << a.m_strPassword << ", "
        << a.m_strLastLogin << ", " << a.m_strLastLoginIp << "}";
}
inline void PrintTo(const AP_Entity_Struct& b, std::ostream* os) {
    *os << "{" << b.m_strHWID << ", " << b.m_strHostName << ", " << b.m_strIp << "/" << b.m_strMask
        << ", mode " << b.m_strMode << ", smb " << b.m_strSmbStatus << ", t " << b.m_nTimestamp
        << "}";
}

namespace cloudtest {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/cloud-test-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Event {
    TYPE_NOTIFY_UI code;
    AP_Entity_Struct box;  // record events
    std::string text;      // events 4 and 5
};

// Records every event; any thread.
class RecordingNetwork : public ICloudNetwork {
public:
    void OnCTJNotify(TYPE_NOTIFY_UI code, char* data) override {
        Event event{code, {}, {}};
        if (code == NOTIFY_SMB_STATUS || code == NOTIFY_LOGIN_AP_CHANGED) {
            event.text = data;
        } else {
            event.box = *reinterpret_cast<const AP_Entity_Struct*>(data);
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(std::move(event));
    }
    std::vector<Event> Take() {
        std::lock_guard<std::mutex> guard(m_lock);
        return std::exchange(m_events, {});
    }
    std::vector<int> TakeCodes() {
        std::vector<int> codes;
        for (const Event& e : Take()) codes.push_back(e.code);
        return codes;
    }

private:
    std::mutex m_lock;
    std::vector<Event> m_events;
};

inline CloudBoxState MakeBox(const std::string& hwid, const std::string& ip = "192.168.1.9",
                             const std::string& mode = "bridge") {
    CloudBoxState box;
    box.hwid = hwid;
    box.hostname = "host-" + hwid;
    box.description = "desc-" + hwid;
    box.mode = mode;
    box.sambaState = "0,1";
    box.ipList = {ip + ":255.255.255.0"};
    box.macList = {"02:00:00:00:00:01"};
    return box;
}

inline std::string Json(const CloudBoxState& box) { return BuildAnnouncementJson(box); }

}  // namespace cloudtest
