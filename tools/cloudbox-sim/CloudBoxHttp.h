// The simulated box's HTTP interface: every path under /cloud/, /cloud/info (the
// announcement JSON of the same box state) and /cms/operate-student, over a state that the
// requests change, with scripted answers and a record of every request.
// Start it inside the box's sandbox host (ScopedHostNetns) so it serves the box's address.
// Methods: any thread (one lock); handlers run on the server's threads.
#pragma once

#include <condition_variable>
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
    std::map<std::string, SimAccount> sambaUsers;  // name -> password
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

    std::string Answer(const SimRecord& request);
};
