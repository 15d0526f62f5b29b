// SimGroupStudent: a simulated student's end of the class group session, on its own sandbox
// host. It logs in with its 458-byte member record, announces its state report (state word,
// battery, policy sequences) at the session's random interval, and acts on the teacher's
// commands: a start sets the function bits in its reported word, a stop clears them, "stop
// everything" (word 0) clears all but silence and roll call, and the teacher's logout or
// time-out ends every function of the class on it; a login request logs it in again (at once
// when the teacher had greeted it, as after a network restart); what it received is counted by
// command word. On the teacher's policy reply with a new application sequence it fetches that
// policy from the teacher's media server and reports the sequence it now runs; a terminate command
// drops the process from the running applications it serves. It also sends chat, hand up and down,
// roll-call answers, full-screen requests and application state, and can fall silent without
// logging out (a device switched off). It keeps the teacher's blocking of messages and hands from
// the teacher's announcement, for a scripted student to obey. Made and driven from one thread (a
// test's or the demo's); the receive thread is the transport's (the policy fetch runs there,
// bounded by the uploader's waits); the state is guarded by m_lock.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Library/LibGroupSession/GroupMember.h"
#include "Library/LibGroupSession/MemberRecord.h"
#include "Library/LibNET/UdpSocket.h"
#include "tools/sandbox/Sandbox.h"
#include "tools/student-sim/AppPolicy.h"
#include "tools/student-sim/FileCastModule.h"

class CListsModule;
class CMonitorPeerModule;
class CScreenShareModule;
class CWhiteboardClient;

class SimGroupStudent final : public CGroupMember {
public:
    // Joins channel `channel`'s class group on the host (inside its namespace), logging in as
    // `name` (UTF-8 as a device holds it, DeviceText.h). The session times its peers by `clock`
    // (milliseconds; the wall clock when empty).
    SimGroupStudent(const sandbox::SandboxHost& host, uint32_t channel, std::string name,
                    std::function<uint32_t()> clock = {});
    ~SimGroupStudent() override;

    bool Joined() const { return GetState() == kPresent; }
    // Sends its record, then its state report (kept for every later announcement).
    void LogIn();
    void LogOut();
    // Stops announcing and receiving without a "LOGO", as a device that lost power.
    void Vanish();
    // Moves to another class channel's group (the teacher announced a new channel); the
    // session's reports go on there. False when the new group cannot be joined.
    bool SwitchChannel(uint32_t channel);
    void SetBattery(uint32_t level);  // percent; the report carries it in the high 16 bits
    // Replaces the function bits it reports, as when a function ends or starts on the device
    // by itself, and reports at once.
    void SetRunningFunctions(uint32_t bits);
    void Rename(const std::string& name);  // used by the next login
    void HandUp(bool up);
    void Chat(const std::string& text);
    // Names in UTF-8 as a device holds them (DeviceText.h); each field keeps at most 31 units.
    void AnswerRollCall(const std::string& name, const std::string& studentId,
                        const std::string& className = {});
    void RequestFullScreen();
    void ReportApplication(uint32_t code, uint32_t value);
    // From now on the distribution's commands reach a file cast receiver that saves below
    // saveFolder; call before the teacher may send them.
    void ReceiveFiles(const std::string& saveFolder);
    CFileCastModule* FileCast() const;
    // From now on the monitoring and demonstration commands (start, stop, refresh, desk)
    // also reach `share` (sharing this student's screen) and `peer` (keeping the desk commands
    // and the mouse); either may be null. Neither is owned; both outlive this student, or are
    // taken away first (returns once no command is being handed to them).
    void ServeMonitoring(CScreenShareModule* share, CMonitorPeerModule* peer);
    // From now on a terminate command removes its process from `applications` (the running
    // list of this student's command-channel side, on the same host); not owned, outlives this
    // student.
    void ServeApplications(CListsModule* applications);
    // From now on the whiteboard's start and stop commands also reach `client`; not owned,
    // outlives this student or is taken away first, as with ServeMonitoring.
    void ServeWhiteboard(CWhiteboardClient* client);
    // The application policy it runs (sequence 0 and open until the teacher assigns one).
    SimAppPolicy AppPolicy() const;
    // What the teacher's last announcement said: messages, raised hands blocked.
    bool MessagesBlocked() const;
    bool HandsBlocked() const;

    uint64_t State() const;
    uint32_t Address() const { return m_host.addressNetOrder; }
    const std::array<uint8_t, 6>& Mac() const { return m_host.mac; }
    // Commands received, by command word.
    size_t Received(uint64_t word) const;
    // Starts of that word that found its functions not running here. The teacher repeats a
    // start to a student whose report crossed it, and a repeat while the function runs is the
    // same run, not a new one.
    size_t Started(uint64_t word) const;
    size_t ReceivedTotal() const;
    // The bytes of the last command received with that word (empty when none).
    std::vector<uint8_t> LastCommand(uint64_t word) const;
    uint32_t TeacherAddress() const;  // 0 until the teacher announces, and after it left
    // The teacher's announcements heard (from then on its logout and time-out reach here).
    size_t TeacherAnnouncements() const;
    // How often the teacher logged out or timed out, ending the class's functions here.
    size_t TeacherGoneCount() const;

protected:
    void OnMemberAction(int32_t kind, uint32_t address, uint32_t sessionId,
                        std::span<const uint8_t> data) override;

private:
    bool JoinChannel(uint32_t channel);  // inside the host's namespace
    void Announce();                     // the state report, kept for every later announcement
    void SendToTeacher(uint64_t word, std::span<const uint8_t> payload, uint32_t length = 0);
    void TakePolicyReply(std::span<const uint8_t> command);  // receive thread
    void TakeTerminate(std::span<const uint8_t> command);    // receive thread
    void TakeAnnouncement(std::span<const uint8_t> record);  // receive thread, under m_lock
    void TeacherGone();                                      // receive thread
    // The command to the served modules (file cast, whiteboard, screen share, desk peer).
    void HandToModules(std::span<const uint8_t> data, uint64_t word);
    std::optional<SimAppPolicy> FetchAppPolicy(uint32_t teacher, uint16_t port) const;

    const sandbox::SandboxHost& m_host;
    CUdpSocket m_loginSender;
    uint32_t m_channel = 0;  // the test's thread only
    mutable std::mutex m_lock;
    std::mutex m_serving;  // taken before m_lock; held while a served module takes a command
    std::string m_name;
    uint64_t m_state = 0;
    uint32_t m_battery = 0;
    uint32_t m_teacher = 0;
    size_t m_teacherGone = 0;
    size_t m_teacherAnnouncements = 0;
    std::map<uint64_t, size_t> m_received;
    std::map<uint64_t, size_t> m_started;
    std::map<uint64_t, std::vector<uint8_t>> m_lastCommand;
    std::chrono::steady_clock::time_point m_lastLogin{};
    bool m_greetedSinceLogin = false;
    CScreenShareModule* m_screenShare = nullptr;
    CMonitorPeerModule* m_monitorPeer = nullptr;
    CListsModule* m_applications = nullptr;
    CWhiteboardClient* m_whiteboard = nullptr;
    bool m_messagesBlocked = false;
    bool m_handsBlocked = false;
    uint16_t m_mediaPort = 0;  // from the teacher's greeting
    SimAppPolicy m_appPolicy;
    std::array<uint32_t, 4> m_otherPolicySequences{};  // web, then the further ones
    // Declared last: destroyed (its casts left) before the rest.
    std::unique_ptr<CFileCastModule> m_fileCast;
};
