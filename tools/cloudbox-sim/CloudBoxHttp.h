// The simulated box's HTTP interface: every path under /cloud/, /cloud/info (the
// announcement JSON of the same box state) and /cms/operate-student, over a state that the
// requests change, with scripted answers and a record of every request.
// Start it inside the box's sandbox host (ScopedHostNetns) so it serves the box's address.
// Methods: any thread (one lock); handlers run on the server's threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/cloudbox-sim/CloudBoxSim.h"

struct SimAccount {
    std::string password;
    std::string role = "teacher";  // "accountType" of the login answer
};

// One of the box's samba users; the size is what the box reports as used on its disk.
struct SimSambaUser {
    std::string password;
    std::string nickname;
    int64_t usedBytes = 0;
};

// A samba-user request about to change the box's users, handed to the hook before the box
// answers: kind, account and (for added and changed) the password.
struct SambaUserChange {
    enum Kind { Added, Changed, Removed } kind = Added;
    std::string account;
    std::string password;
};
// Runs on the server's thread outside the box's lock, one change at a time; false refuses the
// request (the box answers an error and keeps its users). It must not call back into the box.
using SambaUserHook = std::function<bool(const SambaUserChange&)>;

struct SimWebsite {
    std::string name;
    std::string url;
};

struct CloudBoxHttpState {
    CloudBoxState box;
    std::map<std::string, SimAccount> accounts;
    std::string token;  // the one valid token; empty: none issued
    std::vector<std::map<std::string, std::string>> devices;  // DeviceData fields
    int64_t stationFlag = 1;
    bool locked = false;
    std::string strategyMode = "no_filter";
    // The device the follow strategy follows, as "set-strategy-mode" last named it; "is_local"
    // and "name" of "strategy-mode" come from its entry in the device list.
    std::string followMac;
    std::vector<SimWebsite> whiteList;
    std::vector<SimWebsite> blackList;
    std::map<std::string, SimSambaUser> sambaUsers;  // by account name
    std::string diskAddress = "disk1";
    // "cap_total" and "cap_free" of "get-disk", as the box writes them.
    std::string capTotal = "1000G";
    std::string capFree = "600G";
    bool diskOpen = true;
    std::string lastCmsData;
};

// One request as it reached the box: where each field travelled is kept apart, so a test sees
// a form moving between the address and the body. The box reads a GET's fields from the query
// and a POST's from its form body, nothing else.
struct SimRecord {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;  // decoded, from the address
    std::map<std::string, std::string> body;   // decoded, from a form-encoded body
    std::string bodyText;                      // the body as sent
    std::string contentType;                   // the "content-type" header, "" when none

    const std::map<std::string, std::string>& fields() const {
        return method == "POST" ? body : query;
    }
};

// A scripted answer for one path, used once per request until cleared.
struct SimScript {
    std::optional<std::string> body;  // the JSON text to answer with
    double delaySeconds = 0;          // before answering
    bool closeConnection = false;     // drop the connection without an answer
    bool hold = false;                // answer only once Release(path) is called (or the box stops)
};

class CloudBoxHttp {
public:
    explicit CloudBoxHttp(CloudBoxHttpState state);
    ~CloudBoxHttp();
    CloudBoxHttp(const CloudBoxHttp&) = delete;
    CloudBoxHttp& operator=(const CloudBoxHttp&) = delete;

    // Listens on address:port in the calling thread's network namespace.
    bool Start(const std::string& address, int port);
    void Stop();

    void Script(const std::string& path, SimScript script);
    void ClearScripts();
    // Lets one held request of the path answer, now or when it arrives.
    void Release(const std::string& path);
    std::vector<SimRecord> Records() const;
    void ClearRecords();
    CloudBoxHttpState State() const;
    void SetState(CloudBoxHttpState state);
    // What keeps a disk server's accounts in step with the samba users; none by default.
    void SetSambaUserHook(SambaUserHook hook);

private:
    struct Server;
    mutable std::mutex m_lock;  // guards everything below but m_server
    CloudBoxHttpState m_state;
    std::map<std::string, SimScript> m_scripts;
    std::map<std::string, int> m_releases;  // per path, held answers let go
    bool m_stopping = false;
    std::condition_variable m_released;
    std::vector<SimRecord> m_records;
    std::unique_ptr<Server> m_server;
    SambaUserHook m_sambaUserHook;
    std::mutex m_hookLock;  // one change at a time through the hook

    std::string Answer(const SimRecord& request);
    // The changes a request would make to the samba users; none for any other request or
    // one without the valid token. Called under m_lock.
    std::vector<SambaUserChange> SambaUserChanges(const SimRecord& request) const;
    // The hook's verdict on the request; true without a hook.
    bool SambaUsersFollow(const SimRecord& request);
};
