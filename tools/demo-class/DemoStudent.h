// DemoStudent: one student of the demo class with every part a student's computer runs: the
// class group session, the command channel (acknowledged messages, thumbnails, applications,
// submissions), a screen to share and the desk commands when monitored or demonstrated, the
// file-cast receiver and the whiteboard client, all on its own sandbox host. Its scripted life
// is bounded and follows the clock of its ticks: a thumbnail of its moving desktop every
// second while the teacher asks for them, a roll-call answer to every roll call, one
// submission to every file collection, now and then a raised hand or a message (never while
// the teacher blocks them), a battery that drains slowly. What it received is told as journal
// lines.
// Made, ticked and destroyed on the demo's main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Library/LibComm/Guid.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"
#include "tools/sandbox/Sandbox.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/MonitorPeerModule.h"
#include "tools/student-sim/ScreenShareModule.h"
#include "tools/student-sim/SimStudent.h"
#include "tools/student-sim/WhiteboardClient.h"
#include "tools/student-sim/WhiteboardStudent.h"

struct DemoStudentSetup {
    size_t index = 0;  // its place in the class: picks its name, colour and schedule
    std::string name;
    std::string className;
    uint32_t channel = 0;
    uint32_t teacherAddress = 0;    // network order
    uint16_t teacherMediaPort = 0;  // where submissions go
    std::string saveFolder;         // files distributed to it land here
};

class DemoStudent {
public:
    static constexpr int kTicksPerSecond = 4;
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    DemoStudent(const sandbox::SandboxHost& host, DemoStudentSetup setup);
    ~DemoStudent();
    DemoStudent(const DemoStudent&) = delete;
    DemoStudent& operator=(const DemoStudent&) = delete;

    // Logs in and starts reporting its applications.
    void Start();
    // One tick (a quarter of a second) of its life; appends what it received since the last
    // tick to `journal`, one line each.
    void Tick(std::vector<std::string>& journal);
    // Its totals, one line.
    std::string Summary() const;

    const std::string& Name() const { return m_setup.name; }
    const sandbox::SandboxHost& Host() const { return m_host; }
    const DemoStudentSetup& Setup() const { return m_setup; }
    // Goes without a word, as a killed program: its destruction then sends no logout.
    void Vanish() { m_group->Vanish(); }
    // Back at its login screen with a logout, and logged in again.
    void LogOut() { m_group->LogOut(); }
    void LogIn() { m_group->LogIn(); }
    // Its parts, for a test to read what it runs.
    const SimGroupStudent& Group() const { return *m_group; }
    SimStudent& Channel() { return *m_channel; }
    CWhiteboardClient& Whiteboard() { return *m_whiteboard; }

private:
    void Live(std::vector<std::string>& journal);  // once a second
    void SendThumbnail();
    void FollowRollCall(std::vector<std::string>& journal);
    void FollowCollection(std::vector<std::string>& journal);
    void ReadMessages(std::vector<std::string>& journal);
    void ReadFunctions(std::vector<std::string>& journal);
    void ReadFiles(std::vector<std::string>& journal);
    void ReadBlocking(std::vector<std::string>& journal);
    // Its whiteboard follows the teacher's announcements (individual drawing, review, grants).
    void FollowWhiteboard(std::vector<std::string>& journal);
    // Receiving thread: one packet of the class board.
    void FollowClassBoard(const wb::ORVSB_PACKET& h, std::span<const uint8_t> packet);
    // Its homework: file names and contents.
    std::vector<std::pair<std::string, std::string>> Homework() const;
    bool Upload(std::vector<std::string>& journal);  // its homework, to the teacher's media server

    const sandbox::SandboxHost& m_host;
    const DemoStudentSetup m_setup;
    // Before the group session, which hands them commands until it is gone.
    std::unique_ptr<CScreenShareModule> m_share;
    std::unique_ptr<CMonitorPeerModule> m_peer;
    std::unique_ptr<CWhiteboardClient> m_whiteboard;
    std::unique_ptr<CWhiteboardStudent> m_board;
    std::unique_ptr<SimStudent> m_channel;
    std::unique_ptr<SimGroupStudent> m_group;

    uint64_t m_ticks = 0;
    uint32_t m_seconds = 0;
    uint32_t m_battery = 0;
    // What was already journaled.
    size_t m_commandsSeen = 0;
    size_t m_rollCallsSeen = 0;
    size_t m_collectionsSeen = 0;
    size_t m_filesSeen = 0;
    uint64_t m_functionsSeen = 0;
    size_t m_teacherGoneSeen = 0;
    bool m_whiteboardSeen = false;
    size_t m_announcementsSeen = 0;
    uint32_t m_whiteboardState = 0;
    uint32_t m_whiteboardNamed = 0;
    std::atomic<size_t> m_strokesReceived{0};  // the teacher's, counted on the receiving thread
    size_t m_strokesTold = 0;
    // The class board's graphs the student holds without a gap, as its board shows them: a
    // page restarts the count at its finish number, a graph ahead of a gap waits for it.
    // The receiving thread's, but the count told.
    std::set<uint32_t> m_finishesAhead;
    uint32_t m_boardNext = 0;
    std::atomic<uint32_t> m_boardGraphs{0};
    uint32_t m_boardGraphsTold = 0;
    bool m_thumbnailsSeen = false;
    bool m_messagesBlocked = false;
    bool m_handsBlocked = false;
    uint32_t m_policyWidth = 0, m_policyHeight = 0;
    // Pending work.
    bool m_rollCallDue = false;
    bool m_submissionDue = false;
    std::optional<_GUID> m_submission;  // asked for, waiting for the teacher's answer
    size_t m_answersSeen = 0;
    uint32_t m_submissions = 0;
    // Totals.
    size_t m_thumbnailsSent = 0;
    size_t m_thumbnailsDelivered = 0;
    size_t m_messagesReceived = 0;
    size_t m_rollCallsAnswered = 0;
    size_t m_filesUploaded = 0;
    size_t m_handsRaised = 0;
    size_t m_messagesSent = 0;
    bool m_foregroundReported = false;
    bool m_handUp = false;
    uint32_t m_handDownAt = 0;
};
