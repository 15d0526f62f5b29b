// The simulated box's HTTP interface: every path under /cloud/, /cloud/info (the
// announcement JSON of the same box state) and /cms/operate-student, over a state that the
// requests change, with scripted answers and a record of every request.
// Start it inside the box's sandbox host (ScopedHostNetns) so it serves the box's address.
// Methods: any thread (one lock); handlers run on the server's threads.
#pragma once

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
    std::vector<SimWebsite> whiteList;
    std::vector<SimWebsite> blackList;
    std::map<std::string, SimAccount> sambaUsers;  // name -> password
    std::string diskAddress = "disk1";
    bool diskOpen = true;
    std::string lastCmsData;
};

struct SimRecord {
    std::string method;
    std::string path;
    std::map<std::string, std::string> fields;
};

// A scripted answer for one path, used once per request until cleared.
struct SimScript {
    std::optional<std::string> body;  // the JSON text to answer with
    double delaySeconds = 0;          // before answering
    bool closeConnection = false;     // drop the connection without an answer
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
    std::vector<SimRecord> Records() const;
    void ClearRecords();
    CloudBoxHttpState State() const;
    void SetState(CloudBoxHttpState state);

private:
    struct Server;
    mutable std::mutex m_lock;  // guards everything below but m_server
    CloudBoxHttpState m_state;
    std::map<std::string, SimScript> m_scripts;
    std::vector<SimRecord> m_records;
    std::unique_ptr<Server> m_server;

    std::string Answer(const SimRecord& request);
};
