#include "Library/LibCloud/CloudProcess.h"

#include <system_error>

#include "Library/LibComm/Log.h"

namespace {

std::mutex g_loginLock;  // guards g_login
CloudLoginTexts g_login;

AP_Entity_Struct OnlyHwid(const std::string& hwid) {
    AP_Entity_Struct record;
    record.m_strHWID = hwid;
    return record;
}

}  // namespace

struct CloudProcess::AgeingWake {
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;

    void Notify() {
        { std::lock_guard<std::mutex> guard(mutex); }
        changed.notify_all();
    }
};

CloudProcess::CloudProcess(ICloudNetwork* callback, const std::string& documentsFolder,
                           const std::string& keyFolder, fnd::Clock& clock)
    : m_callback(callback),
      m_clock(clock),
      m_store(documentsFolder, keyFolder),
      m_wake(std::make_shared<AgeingWake>()) {
    ORV_LOG(2, 9, "CloudProcess: create");
}

CloudProcess::~CloudProcess() { StopTimestampThread(); }

CloudLoginTexts CloudProcess::GetLoginTexts() {
    std::lock_guard<std::mutex> guard(g_loginLock);
    return g_login;
}

void CloudProcess::ResetLoginTextsForTesting() {
    std::lock_guard<std::mutex> guard(g_loginLock);
    g_login = {};
}

void CloudProcess::Raise(TYPE_NOTIFY_UI code, const AP_Entity_Struct& box) {
    AP_Entity_Struct copy = box;
    if (m_callback) m_callback->OnCTJNotify(code, reinterpret_cast<char*>(&copy));
}

void CloudProcess::RaiseText(TYPE_NOTIFY_UI code, const std::string& text) {
    std::string copy = text;
    if (m_callback) m_callback->OnCTJNotify(code, copy.data());
}

void CloudProcess::ProcessBroadcastPacket(std::span<const uint8_t> datagram) {
    const AnnouncementDrop drop = UnpackAnnouncement(datagram, m_pkg);
    if (drop != AnnouncementDrop::None) {
        ++m_drops[static_cast<size_t>(drop)];
        return;
    }
    ProcessPacket(m_pkg.message);
}

int CloudProcess::ProcessPacket(const std::string& text) {
    AP_Entity_Struct box;
    if (!ParseAnnouncement(text, box)) {
        ++m_ignored;
        return 1;
    }

    // The box of the last login: its mode tells whether its SMB status still holds; another
    // box in routed mode on its segment means the network around it changed.
    const CloudLoginTexts login = GetLoginTexts();
    if (box.m_strHWID == login.hwid) {
        if (box.m_strMode == login.mode) {
            RaiseText(NOTIFY_SMB_STATUS, getSmbStatus(box.m_strSmbStatus));
        } else {
            RaiseText(NOTIFY_LOGIN_AP_CHANGED, "");
        }
    } else if (!login.ip.empty() && !login.mask.empty() && !box.m_strIp.empty() &&
               IsSameNetworkSegment(login.ip.c_str(), login.mask.c_str(), box.m_strIp.c_str()) ==
                   1) {
        if (!login.mode.empty() && (box.m_strMode == "routed-AP" || login.mode == "routed-AP")) {
            RaiseText(NOTIFY_LOGIN_AP_CHANGED, "");
        }
    }

    std::unique_lock<std::mutex> lock(m_listLock);
    for (AP_Entity_Struct& listed : m_list) {
        if (listed.m_strHWID != box.m_strHWID) continue;
        listed.m_nTimestamp = 0;
        listed.m_strSmbStatus = box.m_strSmbStatus;
        const bool changed = listed.m_strMode != box.m_strMode ||
                             listed.m_strHostName != box.m_strHostName ||
                             listed.m_strDescription != box.m_strDescription;
        if (changed) {
            listed.m_strMode = box.m_strMode;
            listed.m_strHostName = box.m_strHostName;
            listed.m_strDescription = box.m_strDescription;
        }
        lock.unlock();
        ++m_seen;
        if (changed) Raise(NOTIFY_AP_CHANGED, box);
        return 0;
    }

    box.m_nTimestamp = 0;
    const bool known = IsKnownAPLocked(box);
    m_list.push_back(box);
    TYPE_NOTIFY_UI code = NOTIFY_AP_UNRECOGNISED;
    if (known || m_probeAnswered) {
        m_probeAnswered = false;
        code = m_list.size() == 1 && !box.m_strAccountName.empty() ? NOTIFY_AP_ONLY_KNOWN
                                                                   : NOTIFY_AP_FOUND;
    }
    lock.unlock();
    ++m_seen;
    Raise(code, box);
    return 1;
}

void CloudProcess::ProcessLumoraPacket(const char* answer) {
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        m_probeAnswered = true;
    }
    const int result = answer != nullptr ? ProcessPacket(answer) : 1;
    if (result == 0) return;  // the listed box answered: it is alive

    std::vector<std::string> removed;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        std::erase_if(m_list, [&removed](const AP_Entity_Struct& box) {
            if (box.m_nTimestamp < kProbeAfterSeconds) return false;
            removed.push_back(box.m_strHWID);
            return true;
        });
    }
    for (const std::string& hwid : removed) Raise(NOTIFY_AP_REMOVED, OnlyHwid(hwid));
}

std::vector<AP_Entity_Struct> CloudProcess::GetAPList() {
    std::lock_guard<std::mutex> guard(m_listLock);
    return m_list;
}

void CloudProcess::clearAPList() {
    std::lock_guard<std::mutex> guard(m_listLock);
    m_clearRequested = true;
}

void CloudProcess::AgeOnce() {
    std::vector<AP_Entity_Struct> silent;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        if (m_clearRequested) {
            m_clearRequested = false;
            m_list.clear();
        }
        for (AP_Entity_Struct& box : m_list) {
            if (box.m_nTimestamp < INT32_MAX) ++box.m_nTimestamp;
            if (box.m_nTimestamp == kProbeAfterSeconds) silent.push_back(box);
        }
    }
    ++m_ageingPasses;
    for (const AP_Entity_Struct& box : silent) Raise(NOTIFY_PROBE_REQUEST, box);
}

int CloudProcess::StartTimestampThread() {
    if (m_ageingThread.joinable()) return 1;
    {
        std::lock_guard<std::mutex> guard(m_wake->mutex);
        if (m_wake->stop) return 0;  // a stopped list is not restarted
    }
    std::weak_ptr<AgeingWake> weak = m_wake;
    m_clockListener = fnd::Clock::addChangeListener([weak] {
        if (auto wake = weak.lock()) wake->Notify();
    });
    // The first tick counts from now, not from whenever the new thread first runs: on a busy
    // machine that came after a virtual clock had already moved, and a tick went missing.
    const fnd::MonoTime first = m_clock.monoNow() + fnd::secondsToNanos(kAgeingTickSeconds);
    try {
        m_ageingThread = std::thread([this, first] { AgeingLoop(first); });
    } catch (const std::system_error&) {
        StopTimestampThread();
        fnd::Clock::removeChangeListener(m_clockListener);
        return 0;
    }
    return 1;
}

int CloudProcess::StopTimestampThread() {
    {
        std::lock_guard<std::mutex> guard(m_wake->mutex);
        m_wake->stop = true;
    }
    m_wake->changed.notify_all();
    if (m_ageingThread.joinable()) {
        m_ageingThread.join();
        fnd::Clock::removeChangeListener(m_clockListener);
    }
    return 1;
}

void CloudProcess::AgeingLoop(fnd::MonoTime next) {
    const fnd::MonoTime tick = fnd::secondsToNanos(kAgeingTickSeconds);
    std::unique_lock<std::mutex> lock(m_wake->mutex);
    while (!m_wake->stop) {
        const fnd::MonoTime now = m_clock.monoNow();
        if (now >= next) {
            lock.unlock();
            AgeOnce();
            lock.lock();
            next += tick;
            continue;
        }
        // A virtual clock wakes us through its change listener; a real one by the time-out.
        m_wake->changed.wait_for(lock, std::chrono::nanoseconds(next - now));
    }
}

bool CloudProcess::IsKnownAP(AP_Entity_Struct* box) {
    if (box == nullptr) return false;
    std::lock_guard<std::mutex> guard(m_listLock);
    return IsKnownAPLocked(*box);
}

bool CloudProcess::IsKnownAPLocked(AP_Entity_Struct& box) const {
    cloud::Account account;
    if (!m_store.FindLastLogin(box.m_strHWID, account)) return false;
    box.m_strAccountName = account.m_strAccountName;
    box.m_strPassword = account.m_strPassword;
    box.m_strLastLoginIp = account.m_strLastLoginIp;
    return true;
}

void CloudProcess::LoginSucc(const std::string& account, const std::string& hwid,
                             const std::string& password, LoginMemory memory) {
    std::optional<std::string> smbStatus;
    std::vector<cloud::Account> snapshot;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        std::string boxIp;
        {
            std::lock_guard<std::mutex> loginGuard(g_loginLock);
            g_login.hwid = hwid;
            for (const AP_Entity_Struct& box : m_list) {
                if (box.m_strHWID != hwid) continue;
                g_login.mode = box.m_strMode;
                g_login.ip = box.m_strIp;
                g_login.mask = box.m_strMask;
                boxIp = box.m_strIp;
                smbStatus = getSmbStatus(box.m_strSmbStatus);
                break;
            }
        }
        const std::string kept = memory == LoginMemory::WithPassword ? password : std::string();
        if (m_store.RecordLogin(hwid, account, kept, boxIp)) snapshot = m_store.Accounts();
    }
    if (smbStatus) RaiseText(NOTIFY_SMB_STATUS, *smbStatus);
    if (!snapshot.empty()) m_store.Save(snapshot);
}

void CloudProcess::LoginFailed(const std::string&, const std::string&) {}

bool CloudProcess::SaveBoxPassword(const std::string& hwid, const std::string& password) {
    std::vector<cloud::Account> snapshot;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        cloud::Account last;
        if (!m_store.FindLastLogin(hwid, last)) return false;
        if (!m_store.RecordPassword(hwid, password)) return true;
        snapshot = m_store.Accounts();
    }
    return m_store.Save(snapshot);
}

std::map<std::string, std::string> CloudProcess::GetBoxPasswords() {
    std::lock_guard<std::mutex> guard(m_listLock);
    std::map<std::string, std::string> passwords;
    for (const cloud::Account& a : m_store.Accounts()) {
        if (a.m_strLastLogin == "1") passwords[a.m_strHWID] = a.m_strPassword;
    }
    return passwords;
}

std::vector<cloud::Account> CloudProcess::GetAccountList() {
    std::lock_guard<std::mutex> guard(m_listLock);
    return m_store.Accounts();
}
