// MemberActions: how the teacher core reacts to the class group session's member actions
// (logins matched by hardware address, log-outs and time-outs, state reports, messages) and
// the teacher's decisions on members (connection requests, removal, renaming, registration).
// Every change raises a core event with a copy of the member record.
// A login record or message is trusted only for the address it came from: a record that
// claims another address is dropped and counted.
// The session yields its channel only to a teacher that keeps announcing it from one address,
// and takes the channel back once that teacher logs out or falls silent; a stray or forged
// announcement leaves the class working. Members who leave meanwhile are logged out on the
// resume.
// Owned by the teacher core; main queue only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Library/LibFrameServices/SessionServices.h"
#include "Library/LibGroupSession/GroupMember.h"
#include "Library/LibTeacherFrame/CommandSender.h"
#include "Library/LibTeacherFrame/MemberList.h"

struct PolicyEntry;

// Core event numbers raised here.
enum CoreEvent : int {
    kEvNetworkStarted = 3,
    kEvNetworkStopped = 4,
    kEvConnectRequest = 5,
    kEvConnectWithdrawn = 6,
    kEvMemberAdded = 7,
    kEvMemberRemoved = 8,
    kEvMemberLogin = 9,
    kEvMemberRelogin = 10,
    kEvMemberLogout = 11,
    kEvMemberNameChanged = 12,
    kEvMemberStateChanged = 13,
    kEvBattery = 14,
    kEvHandUp = 15,
    kEvHandDown = 16,
    kEvMemberListChanged = 17,
    kEvChatMessage = 19,
    kEvConditionA = 21,
    kEvConditionB = 23,
    kEvConditionC = 24,
    kEvLowBattery = 25,
    kEvConditionOn = 26,
    kEvConditionOff = 27,
    kEvApplicationCreated = 28,
    kEvApplicationsExited = 29,
    kEvCurrentApplication = 30,
    kEvWebSiteOpened = 31,
    kEvWebSitesClosed = 32,
    kEvApplicationState1 = 33,
    kEvApplicationState3 = 34,
    kEvOtherTeacher = 35,
    kEvTeacherExit = 36,
    kEvThumbnail = 39,
    kEvRegisterSubmit = 46,
    kEvClassModelUpdated = 47,
    kEvMemberSilent = 48,
    kEvMemberHeard = 49,
    kEvDemoMemberLeft = 50,  // the demonstration ended as its student left
};

// One entry of the registration list the facade hands over before a roll call.
struct RegistrationEntry {
    std::array<uint8_t, kMacAddressSize> mac{};
    bool registered = false;
    std::string userName;
    std::string studentId;
};

class MemberActions {
public:
    static constexpr size_t kSetNameSize = 193;
    static constexpr size_t kGetNamesParamsSize = 132;

    // Actions dropped, by reason.
    struct DropCounts {
        uint64_t loginAddressMismatch = 0;  // record names another address than its sender
        uint64_t shortRecord = 0;
    };

    MemberActions(MemberList& members, CommandSender& commands, SessionState& state,
                  ISessionServices& services);

    void ProcessMemberAction(const _ACTION_ITEM& item);

    void AcceptClientConnect(const tagMEMBERINFO& request);
    void RejectClientConnect(uint32_t address);
    // False when no member has the hardware address.
    bool RemoveMember(const uint8_t* mac);
    int SetMemberName(tagMEMBERINFO& member, std::span<const uint8_t> setName);
    void StartGetNames(std::span<const uint32_t> addresses, std::span<const uint8_t> params);
    void StopGetNames();
    void SetRegistrationList(std::vector<RegistrationEntry> list) {
        m_registration = std::move(list);
    }
    void OnNameChanged(tagMEMBERINFO& member);
    // Policies assigned to members accepted from now on.
    void SetDefaultPolicies(const PolicyEntry* app, const PolicyEntry* web) {
        m_defaultAppPolicy = app;
        m_defaultWebPolicy = web;
    }

    // Notifications (observers are the facade's, through the core events).
    void OnMemberLogin(tagMEMBERINFO& member, bool relogin);
    // A logged-in member fell silent for a few seconds, or was heard again.
    void MemberSilence(uint32_t address, bool silent);
    // A recipient of the running distribution logged in again: the sender takes it back and
    // its receiver gets the start command again.
    void FileCastMemberBack(tagMEMBERINFO& member);
    void OnMemberLogout(tagMEMBERINFO& member);
    // A member logged in for the first time: the functions running for the whole class (screen
    // broadcast, silence, roll call, file collection) are started on it too.
    void JoinClassFunctions(tagMEMBERINFO& member);
    void OnMemberAdded(tagMEMBERINFO& member);
    void OnMemberRemoved(tagMEMBERINFO& member);
    void OnMemberNameChanged(tagMEMBERINFO& member);
    void OnMemberStateChanged(tagMEMBERINFO& member);
    void OnMemberBatteryChanged(tagMEMBERINFO& member);

    DropCounts Drops() const { return m_drops; }
    // The teacher the session yields the channel to; 0 while the channel is ours.
    uint32_t RivalTeacher() const { return m_rival; }
    // Teacher announcements heard from other hosts, whether they won the channel or not.
    uint64_t TeacherAnnouncementsHeard() const { return m_teacherAnnouncements; }

    // A teacher holds the channel when it announces at least this often over at least this
    // span, from one address; a silence as long as a member's time-out ends its claim.
    static constexpr uint32_t kRivalAnnouncements = 3;
    static constexpr uint32_t kRivalSpanMs = 2000;
    static constexpr uint32_t kRivalSilenceMs = CGroupMember::kMemberTimeoutMs;
    static constexpr size_t kMaxRivalCandidates = 16;
    // A student re-sends its last report every 0.6 to 2.4 s: for this long after a hand message
    // a report that repeats the hand of the one before may predate the message.
    static constexpr uint32_t kStaleReportMs = 3000;

private:
    // What the reports and messages of one logged-in member said of its hand.
    struct HandNews {
        bool lastReportUp = false;
        bool messageSeen = false;
        uint32_t messageMs = 0;
    };
    struct RivalCandidate {
        uint32_t firstMs = 0;
        uint32_t lastMs = 0;
        uint32_t count = 0;
    };
    void TeacherAnnounced(uint32_t source, uint32_t nowMs);
    // A peer logged out or timed out: a candidate or the rival is gone.
    void PeerGone(uint32_t source);
    void SetRival(uint32_t address);
    // A logged-in member left while the channel was yielded: it is logged out on the resume.
    void LeftWhileYielding(uint32_t source);

    void Login(uint32_t source, std::span<const uint8_t> data);
    void Logout(uint32_t source);
    void Message(uint32_t source, std::span<const uint8_t> data, uint32_t nowMs);
    void StateReport(uint32_t source, std::span<const uint8_t> data, uint32_t nowMs);
    void SetHand(tagMEMBERINFO& member, bool up);
    // Begun from the member's hand when nothing was heard since its login.
    HandNews& NewsOf(const tagMEMBERINFO& member);
    // Whether a report's hand is news: it changed since the member's last report, or it
    // contradicts a hand message too old for the report to predate it.
    bool ReportMovesHand(const tagMEMBERINFO& member, bool reportUp, uint32_t nowMs);
    void SendGreeting(uint32_t address);
    void SendLoginRequest(uint32_t address);
    void SendTeacherReply(uint32_t address, uint32_t subCommand, std::span<const uint8_t> values,
                          bool reliable);
    void RaiseMember(int event, const tagMEMBERINFO& member);
    // After a member left: the running function's own rule (it may stop).
    void StopFunctionWithout(tagMEMBERINFO& member);
    // A recipient of the file distribution left: the sender drops it and goes on
    // when others still receive and the error rule allows, otherwise the distribution stops.
    void FileCastLost(tagMEMBERINFO& member);
    // True unless a logged-in member's applied word holds every bit of the mask.
    bool NoOneHas(uint64_t mask) const;
    // Whether a member other than `except` has a name that looks like `name`.
    bool NameInUse(const MemberName& name, const tagMEMBERINFO* except) const;

    MemberList& m_members;
    CommandSender& m_commands;
    SessionState& m_state;
    ISessionServices& m_services;
    std::vector<RegistrationEntry> m_registration;
    std::array<uint8_t, kGetNamesParamsSize> m_getNamesParams{};
    const PolicyEntry* m_defaultAppPolicy = nullptr;
    const PolicyEntry* m_defaultWebPolicy = nullptr;
    DropCounts m_drops;
    std::map<uint32_t, RivalCandidate> m_rivalCandidates;  // by address, bounded
    uint32_t m_rival = 0;
    std::vector<uint32_t> m_leftWhileYielding;  // addresses of logged-in members, one each
    uint64_t m_teacherAnnouncements = 0;
    std::map<uint32_t, HandNews> m_hands;  // by address, logged-in members only
};

// Name fields compared as UTF-16 up to their terminator.
bool SameMemberName(const MemberName& a, const MemberName& b);
bool MemberNameEmpty(const MemberName& name);
