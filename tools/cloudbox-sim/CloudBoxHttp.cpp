#include "tools/cloudbox-sim/CloudBoxHttp.h"

#include <httplib.h>
#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>

namespace {

using Fields = std::map<std::string, std::string>;

constexpr const char* kFormType = "application/x-www-form-urlencoded";

std::string Write(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, v);
}

Json::Value Ok() {
    Json::Value v(Json::objectValue);
    v["errorcode"] = 0;
    return v;
}

Json::Value Error(int code, const char* message) {
    Json::Value v(Json::objectValue);
    v["errorcode"] = code;
    v["message"] = message;
    return v;
}

std::string Field(const Fields& fields, const char* key) {
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (!text.empty()) {
        size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// A new user's home holds the box's skeleton files.
constexpr int64_t kNewUserBytes = 4096;

// Used space as the box words it: two decimals and the largest unit that keeps it >= 1.
std::string SizeText(int64_t bytes) {
    const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes < 0 ? 0 : bytes);
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%s", value, units[unit]);
    return text;
}

std::string NewToken() {
    static std::mt19937_64 random{std::random_device{}()};
    return "tk" + std::to_string(random());
}

Json::Value ListAnswer(const std::vector<SimWebsite>& list) {
    Json::Value v = Ok();
    v["total"] = static_cast<Json::Int64>(list.size());
    v["pageMax"] = 1;
    v["list"] = Json::Value(Json::arrayValue);
    for (const SimWebsite& w : list) {
        Json::Value item;
        item["name"] = w.name;
        item["url"] = w.url;
        v["list"].append(item);
    }
    return v;
}

// The website-list paths share one shape over either list.
Json::Value WebsiteOp(std::vector<SimWebsite>& list, const std::string& op, const Fields& f) {
    if (op == "get") return ListAnswer(list);
    if (op == "del") {
        for (const std::string& url : Split(Field(f, "urls"))) {
            std::erase_if(list, [&](const SimWebsite& w) { return w.url == url; });
        }
        return Ok();
    }
    SimWebsite site{Field(f, "website_name"), Field(f, "website_url")};
    if (op == "edit") {
        std::erase_if(list,
                      [&](const SimWebsite& w) { return w.url == Field(f, "origin_website_url"); });
    }
    list.push_back(site);
    Json::Value v = Ok();
    v["name"] = site.name;
    v["url"] = site.url;
    return v;
}

void SetDeviceFlag(CloudBoxHttpState& s, const Fields& f, const char* flag, const char* value) {
    for (const std::string& mac : Split(Field(f, "macs"))) {
        for (auto& device : s.devices) {
            if (device["mac_address"] == mac) device[flag] = value;
        }
    }
    ++s.stationFlag;
}

}  // namespace

struct CloudBoxHttp::Server {
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> ended{false};  // the listener has returned
};

CloudBoxHttp::CloudBoxHttp(CloudBoxHttpState state) : m_state(std::move(state)) {}

CloudBoxHttp::~CloudBoxHttp() { Stop(); }

bool CloudBoxHttp::Start(const std::string& address, int port) {
    Stop();
    auto server = std::make_unique<Server>();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        // The server's own params merge the query with a form body: read each apart.
        SimRecord record{req.method, req.path, {},
                         {},         req.body, req.get_header_value("Content-Type")};
        const size_t question = req.target.find('?');
        if (question != std::string::npos) {
            httplib::Params query;
            httplib::detail::parse_query_text(req.target.substr(question + 1), query);
            for (const auto& [key, value] : query) record.query[key] = value;
        }
        if (record.contentType.rfind(kFormType, 0) == 0) {
            httplib::Params body;
            httplib::detail::parse_query_text(req.body, body);
            for (const auto& [key, value] : body) record.body[key] = value;
        }
        SimScript script;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_records.push_back(record);
            auto it = m_scripts.find(req.path);
            if (it != m_scripts.end()) script = it->second;
            if (script.hold) {
                // Bounded, so a test that never releases still ends.
                m_released.wait_for(guard, std::chrono::seconds(60),
                                    [&] { return m_stopping || m_releases[req.path] > 0; });
                if (m_releases[req.path] > 0) --m_releases[req.path];
            }
        }
        if (script.delaySeconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(script.delaySeconds));
        }
        if (script.closeConnection) {
            res.status = 500;  // no body the client could read as an answer
            return;
        }
        std::string body;
        if (script.body) {
            body = *script.body;
        } else if (!SambaUsersFollow(record)) {
            body = Write(Error(1, "samba user change failed"));
        } else {
            std::lock_guard<std::mutex> guard(m_lock);
            body = Answer(record);
        }
        res.set_content(body, "application/json");
    };
    server->http.set_keep_alive_max_count(1);  // one request a connection: Stop is prompt
    server->http.Get(R"(/.*)", handler);
    server->http.Post(R"(/.*)", handler);
    if (!server->http.bind_to_port(address.c_str(), port)) return false;
    Server* raw = server.get();
    server->thread = std::thread([raw] {
        raw->http.listen_after_bind();
        raw->ended = true;
    });
    // This httplib ignores a stop() that comes before its listener runs, and that listener
    // then accepts forever: return only once it runs, so a prompt Stop still ends it.
    constexpr auto kStartBound = std::chrono::seconds(10);
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (!raw->http.is_running() && !raw->ended) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "CloudBoxHttp: the listener on %s:%d did not start in 10 s\n",
                         address.c_str(), port);
            raw->thread.detach();
            (void)server.release();  // a late listener still owns it
            return false;
        }
        std::this_thread::yield();
    }
    if (raw->ended) {
        std::fprintf(stderr, "CloudBoxHttp: the listener on %s:%d ended at once\n", address.c_str(),
                     port);
        raw->thread.join();
        return false;
    }
    m_server = std::move(server);
    return true;
}

void CloudBoxHttp::Stop() {
    if (!m_server) return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;  // held answers go now
    }
    m_released.notify_all();
    m_server->http.stop();
    m_server->thread.join();
    m_server.reset();
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = false;
    m_releases.clear();
}

void CloudBoxHttp::Release(const std::string& path) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_releases[path];
    }
    m_released.notify_all();
}

void CloudBoxHttp::Script(const std::string& path, SimScript script) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_scripts[path] = std::move(script);
}

void CloudBoxHttp::ClearScripts() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_scripts.clear();
}

std::vector<SimRecord> CloudBoxHttp::Records() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records;
}

void CloudBoxHttp::ClearRecords() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_records.clear();
}

void CloudBoxHttp::SetSambaUserHook(SambaUserHook hook) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_sambaUserHook = std::move(hook);
}

std::vector<SambaUserChange> CloudBoxHttp::SambaUserChanges(const SimRecord& r) const {
    const CloudBoxHttpState& s = m_state;
    const Fields& f = r.fields();
    std::vector<SambaUserChange> changes;
    if (s.token.empty() || Field(f, "token") != s.token) return changes;
    const std::string account = Field(f, "account");
    if (r.path == "/cloud/create-samba-user" || r.path == "/cloud/edit-samba-user") {
        const bool known = s.sambaUsers.count(account) != 0;
        changes.push_back({known ? SambaUserChange::Changed : SambaUserChange::Added, account,
                           Field(f, "password")});
    } else if (r.path == "/cloud/del-samba-user") {
        for (const std::string& name : Split(Field(f, "accounts"))) {
            if (s.sambaUsers.count(name)) changes.push_back({SambaUserChange::Removed, name, {}});
        }
    }
    return changes;
}

bool CloudBoxHttp::SambaUsersFollow(const SimRecord& r) {
    SambaUserHook hook;
    std::vector<SambaUserChange> changes;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_sambaUserHook) return true;
        hook = m_sambaUserHook;
        changes = SambaUserChanges(r);
    }
    std::lock_guard<std::mutex> one(m_hookLock);
    return std::all_of(changes.begin(), changes.end(), [&](const auto& c) { return hook(c); });
}

CloudBoxHttpState CloudBoxHttp::State() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

void CloudBoxHttp::SetState(CloudBoxHttpState state) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state = std::move(state);
}

std::string CloudBoxHttp::Answer(const SimRecord& r) {
    CloudBoxHttpState& s = m_state;
    const Fields& f = r.fields();
    if (r.path == "/cloud/info") return BuildAnnouncementJson(s.box);
    if (r.path == "/cms/operate-student") {
        s.lastCmsData = Field(f, "data");
        return Write(Ok());
    }
    const std::string prefix = "/cloud/";
    if (r.path.rfind(prefix, 0) != 0) return Write(Error(1, "unknown path"));
    const std::string path = r.path.substr(prefix.size());

    if (path == "login" || path == "auto-login") {
        auto it = s.accounts.find(Field(f, "account"));
        if (it == s.accounts.end() || it->second.password != Field(f, "password")) {
            return Write(Error(0x102001, "wrong account or password"));
        }
        s.token = NewToken();
        Json::Value v = Ok();
        v["accountType"] = it->second.role;
        v["token"] = s.token;
        return Write(v);
    }
    // Paths that the box answers without a token.
    if (path == "get-disk") {
        Json::Value v = Ok();
        v["disk"]["network_address"] = s.diskAddress;
        v["disk"]["cap_total"] = s.capTotal;
        v["disk"]["cap_free"] = s.capFree;
        return Write(v);
    }
    if (path == "get-samba-vlan-status") {
        Json::Value v = Ok();
        v["state"] = s.diskOpen ? "start" : "stop";
        return Write(v);
    }
    if (path == "get-station-flag") {
        Json::Value v = Ok();
        v["onlinenum"] = static_cast<Json::Int64>(s.stationFlag);
        return Write(v);
    }
    if (path == "class-info") return Write(Ok());

    if (s.token.empty() || Field(f, "token") != s.token) return Write(Error(3, "token invalid"));
    if (path == "logout") {
        s.token.clear();
        return Write(Ok());
    }
    if (path == "check-token") return Write(Ok());
    if (path == "change-pwd") {
        auto it = s.accounts.find(Field(f, "account"));
        if (it == s.accounts.end() || it->second.password != Field(f, "old_password")) {
            return Write(Error(0x102002, "old password wrong"));
        }
        it->second.password = Field(f, "new_password");
        return Write(Ok());
    }
    if (path == "set-samba-user-visit-cloud") {
        s.diskOpen = Field(f, "state") == "start";
        return Write(Ok());
    }
    if (path == "get-samba-user" || path == "search-samba-user") {
        Json::Value list(Json::arrayValue);
        for (const auto& [name, user] : s.sambaUsers) {
            Json::Value item;
            item["Name"] = name;
            item["Nickname"] = user.nickname;
            item["Password"] = user.password;
            item["Filesize"] = SizeText(user.usedBytes);
            item["NoCovertFilesize"] = static_cast<Json::Int64>(user.usedBytes);
            if (path == "search-samba-user" && name == Field(f, "account")) {
                Json::Value v = Ok();
                v["user"] = item;
                return Write(v);
            }
            list.append(item);
        }
        Json::Value v = Ok();
        if (path == "get-samba-user") v["list"] = list;
        return Write(v);
    }
    if (path == "create-samba-user" || path == "edit-samba-user") {
        const std::string account = Field(f, "account");
        auto [user, added] = s.sambaUsers.try_emplace(account);
        user->second.password = Field(f, "password");
        user->second.nickname = Field(f, "nickname");
        if (added) user->second.usedBytes = kNewUserBytes;
        Json::Value v = Ok();
        v["account"] = account;
        v["nickname"] = user->second.nickname;
        return Write(v);
    }
    if (path == "del-samba-user") {
        for (const std::string& name : Split(Field(f, "accounts"))) s.sambaUsers.erase(name);
        return Write(Ok());
    }
    if (path == "get-equip-list") {
        Json::Value v = Ok();
        v["total"] = static_cast<Json::Int64>(s.devices.size());
        v["onlinenum"] = static_cast<Json::Int64>(s.stationFlag);
        v["list"] = Json::Value(Json::arrayValue);
        for (const auto& device : s.devices) {
            Json::Value item(Json::objectValue);
            for (const auto& [key, value] : device) item[key] = value;
            v["list"].append(item);
        }
        return Write(v);
    }
    if (path == "get-equip-lock-state") {
        Json::Value v = Ok();
        v["status"] = s.locked;
        return Write(v);
    }
    if (path == "set-equip-lock-state") {
        s.locked = Field(f, "lock_type") == "1";
        return Write(Ok());
    }
    if (path == "set-equip-nolimit") SetDeviceFlag(s, f, "is_no_limit", "Y");
    if (path == "remove-equip-nolimit") SetDeviceFlag(s, f, "is_no_limit", "N");
    if (path == "set-equip-forbidden") SetDeviceFlag(s, f, "is_forbidden", "Y");
    if (path == "remove-equip-forbidden") SetDeviceFlag(s, f, "is_forbidden", "N");
    if (path.find("-equip-") != std::string::npos) return Write(Ok());
    for (const char* kind : {"whitelist", "blacklist"}) {
        const std::string k = kind;
        auto& list = k == "whitelist" ? s.whiteList : s.blackList;
        for (const char* op : {"get", "add", "edit", "del"}) {
            if (path == std::string(op) + "-" + k) return Write(WebsiteOp(list, op, f));
        }
    }
    if (path == "set-net-status") {
        s.strategyMode =
            Field(f, "net_status") == "1" ? Field(f, "previous_mode") : "network_closed";
        return Write(Ok());
    }
    if (path == "strategy-mode") {
        Json::Value v = Ok();
        v["mode"] = s.strategyMode;
        const auto followed = std::find_if(s.devices.begin(), s.devices.end(), [&](const auto& d) {
            return !s.followMac.empty() && Field(d, "mac_address") == s.followMac;
        });
        const bool found = followed != s.devices.end();
        v["is_local"] = found && Field(*followed, "is_localhost") == "Y" ? 1 : 0;
        v["name"] = found ? Field(*followed, "name") : "";
        return Write(v);
    }
    if (path == "set-strategy-mode") {
        s.strategyMode = Field(f, "strategry_mode_name");
        if (s.strategyMode == "follow") s.followMac = Field(f, "mac");
        return Write(Ok());
    }
    return Write(Error(1, "unknown path"));
}
