// CloudProcess: the one list of cloud boxes the application knows on the LAN, and the store
// of the accounts used on them. Fed with announcements (receive thread), probe answers (main
// thread) and an ageing pass once a second (its own ageing thread); reports each happening
// as a numbered event through ICloudNetwork.
//
// Owned by CloudMulticast (one per discovery start). The list lock guards the box list, the
// account list and the flags; every event is raised after the lock is released, from a copy,
// on the thread that detected it. The ageing thread reads the clock given at construction
// (the main loop's, so tests drive it with a virtual clock).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibCloud/AccountStore.h"
#include "Library/LibCloud/AnnouncementFormat.h"
#include "Library/LibCloud/CloudTypes.h"
#include "Platform/Foundation/Clock.h"

// The box of the last successful login of the process. Written by LoginSucc, read by every
// announcement; outlives the box lists. Thread-safe.
struct CloudLoginTexts {
    std::string hwid;
    std::string mode;
    std::string ip;
    std::string mask;
};

class CloudProcess {
public:
    static constexpr int32_t kProbeAfterSeconds = 5;  // silence that asks for a probe
    static constexpr double kAgeingTickSeconds = 1.0;

    // The account store's logins live in documentsFolder, its key in keyFolder.
    CloudProcess(ICloudNetwork* callback, const std::string& documentsFolder,
                 const std::string& keyFolder, fnd::Clock& clock = fnd::Clock::current());
    ~CloudProcess();  // stops the ageing thread if it still runs
    CloudProcess(const CloudProcess&) = delete;
    CloudProcess& operator=(const CloudProcess&) = delete;

    // Receive thread: one datagram; drops malformed envelopes with a counted reason.
    void ProcessBroadcastPacket(std::span<const uint8_t> datagram);
    // Receive or main thread: one announcement text. 0 when its box was already listed.
    int ProcessPacket(const std::string& text);
    // Main thread: a probe's answer text, or nullptr when the probe failed.
    void ProcessLumoraPacket(const char* answer);

    std::vector<AP_Entity_Struct> GetAPList();  // any thread; a copy in list order
    void clearAPList();                         // emptied at the next ageing pass, no events

    int StartTimestampThread();
    int StopTimestampThread();  // joins; a stopped object is not started again
    // One ageing pass: the ageing thread's work each tick. Tests call it directly.
    void AgeOnce();
    uint64_t AgeingPasses() const { return m_ageingPasses.load(); }

    // cloud::Account store.
    bool IsKnownAP(AP_Entity_Struct* box);
    // Remembers the login with the box's listed address; the password only when asked to.
    void LoginSucc(const std::string& account, const std::string& hwid, const std::string& password,
                   LoginMemory memory);
    void LoginFailed(const std::string& account, const std::string& hwid);
    std::vector<cloud::Account> GetAccountList();
    // The password of hwid's last-login account, sealed like every login; false when the box
    // has no remembered login. Main thread.
    bool SaveBoxPassword(const std::string& hwid, const std::string& password);
    // Each box's hwid with the password of its last-login account.
    std::map<std::string, std::string> GetBoxPasswords();
    size_t AccountWriteFailures() const { return m_store.WriteFailures(); }

    static std::string getSmbStatus(const std::string& raw) { return ::getSmbStatus(raw); }
    static int IsSameNetworkSegment(const char* a, const char* mask, const char* b) {
        return ::IsSameNetworkSegment(a, mask, b);
    }
    static bool JudgeIp(const char* text, IP_Struct::IpAdress_Struct* out) {
        return ::JudgeIp(text, out);
    }

    static CloudLoginTexts GetLoginTexts();
    static void ResetLoginTextsForTesting();

    uint64_t DropCount(AnnouncementDrop reason) const {
        return m_drops[static_cast<size_t>(reason)].load();
    }
    uint64_t IgnoredAnnouncements() const { return m_ignored.load(); }
    uint64_t AnnouncementsSeen() const { return m_seen.load(); }

private:
    struct AgeingWake;  // the ageing thread's stop flag and wake-up, shared with the clock

    bool IsKnownAPLocked(AP_Entity_Struct& box) const;
    void Raise(TYPE_NOTIFY_UI code, const AP_Entity_Struct& box);
    void RaiseText(TYPE_NOTIFY_UI code, const std::string& text);
    void AgeingLoop(fnd::MonoTime next);  // `next`: the first tick's time

    ICloudNetwork* m_callback;
    fnd::Clock& m_clock;
    MulticastPkg m_pkg;  // receive thread only

    std::mutex m_listLock;  // guards everything down to m_clearRequested
    std::vector<AP_Entity_Struct> m_list;
    AccountStore m_store;
    bool m_probeAnswered = false;
    bool m_clearRequested = false;

    std::shared_ptr<AgeingWake> m_wake;
    std::thread m_ageingThread;
    size_t m_clockListener = 0;
    std::atomic<uint64_t> m_ageingPasses{0};

    std::array<std::atomic<uint64_t>, static_cast<size_t>(AnnouncementDrop::Count)> m_drops{};
    std::atomic<uint64_t> m_ignored{0};
    std::atomic<uint64_t> m_seen{0};
};
