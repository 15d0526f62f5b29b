// The class sweep: every class function against every way students come and go, on the
// console over a live class of the demo's students (each its own program on its own sandbox
// host). One row a function, one cell an event: on the first student (the mover) killed and
// back within 5 s, gone past the member time-out and back, cut off for 20 s, logged out and
// back; a new student joining; and events on many at once: the whole class cut off for 25 s
// and back together, half the class killed and back in the same second, a student killed
// without a word 5 s before the function starts (a leaver for it: the function goes on for
// the others and never waits for it), and the whole class logging out and back within 5 s
// (the console ends every function when its last student leaves; a silenced class comes back
// silenced, and a roll call asked from the core alone asks the returners again). Each cell wants
// the outcome its row's rule names for the event: the function resumed for every student it is for
// (returners and, for a class-wide function, the newcomer included), or ended for all with a notice
// to the teacher and the window showing it ended (no menu entry lit, no collection page running, no
// board shared), so that the next cell's start finds it stopped and starts it anew. Every cell is
// judged by every student's journal: nothing arrives twice in one program's life (a start, a stop,
// a request, an upload) and no message is shown twice; the teacher's rows say what the journals say
// (a message's undelivered count, a collection's "Finished"), and no picture stays frozen. The
// session's clock is virtual (the time-out and the cuts cost no waiting); the console's timers run
// on the harness's virtual clock, moved with the real one; a message sent into the class's cut
// waits out the command channel's give-up, which runs on the real clock. Each row's cells are told
// in one table at its end. Run inside tools/netns.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibGroupSession/GroupSocketTransport.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/UUID.h"
#include "View/Broadcast/BroadcastView.h"
#include "View/FileCollect/FileCollectHistory.h"
#include "View/FileCollect/FileCollectView.h"
#include "View/MainView/FunctionDispatcher.h"
#include "View/MainView/MainMenuView.h"
#include "View/MainView/MainViewController.h"
#include "View/MainView/MenuItem.h"
#include "View/Thumb/ThumbListCtrlView.h"
#include "View/Whiteboard/StuCodrawInfo.h"
#include "View/Whiteboard/WBFrameFreeDrawView.h"
#include "View/Whiteboard/WBStudentCodrawView.h"
#include "View/Whiteboard/WBTeacherFrameView.h"
#include "tests/ClassroomUI/SweepJournal.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomStart.h"
#include "tests/support/ClassroomUITest.h"
#include "tools/demo-class/DemoStudent.h"

namespace {

using FD = FunctionDispatcher;
using Clock = std::chrono::steady_clock;

constexpr size_t kStudents = 3;  // 0 the mover, 1 and 2 beside it; a newcomer comes after
constexpr size_t kMover = 0;
constexpr size_t kHalf[] = {0, 2};        // half the class: slot 1 stays (a demonstration's source)
constexpr size_t kLeaver = 2;             // the one dead before the function starts
constexpr size_t kHomeworkFiles = 2;      // what each demo student hands in
constexpr uint64_t kLessonBytes = 20000;  // a distribution's file: a few blocks of the cast
// A cell's bound on its outcome, never a measurement.
constexpr double kCellPatienceSeconds = 25;
constexpr const char* kMessageText = "Open page 12";
// The session clock's longest step: the others report between two, so they never time out.
constexpr uint32_t kSessionStepMs = 20500;

enum class Event {
    kKilledBack,
    kPastTimeoutBack,
    kCut20s,
    kLoggedOutBack,
    kNewcomer,
    kClassCut25s,
    kHalfRestarted,
    kGoneBeforeStart,
    kClassLoggedOutBack,
};
struct EventName {
    Event event;
    const char* name;
};
// Half the class goes first, while each program is on its first submission to a collection:
// the program that replaces it numbers its own from one again.
constexpr EventName kEvents[] = {
    {Event::kHalfRestarted, "half the class killed, back in the same second"},
    {Event::kKilledBack, "killed, back within 5 s"},
    {Event::kPastTimeoutBack, "gone past the time-out, back"},
    {Event::kCut20s, "cut 20 s"},
    {Event::kLoggedOutBack, "logged out, back"},
    {Event::kNewcomer, "a new student joins"},
    {Event::kClassCut25s, "the whole class cut 25 s"},
    {Event::kGoneBeforeStart, "one killed without a word 5 s before the start"},
    {Event::kClassLoggedOutBack, "the whole class logs out and back within 5 s"},
};

class ClassSweep;

// One function of the table: how the teacher starts and stops it, whom it is for, and how the
// teacher and a student show it running.
struct Row {
    const char* name;
    std::function<void(ClassSweep&)> start;
    std::function<void(ClassSweep&)> stop;
    // Whether student slot s should run it while it runs (the newcomer's slot is kStudents).
    std::function<bool(ClassSweep&, size_t)> isFor;
    std::function<bool(ClassSweep&, size_t)> studentRuns;
    std::function<bool(ClassSweep&)> teacherRuns;
    // The teacher shows a moving picture of it (monitoring, demonstration).
    bool picture = false;
    // A message: sent while the mover is away (or, for the newcomer, before it comes).
    bool message = false;
    // Notes what the teacher shows of the mover just before the event.
    std::function<void(ClassSweep&)> beforeEvent = nullptr;
    // The events on which its rule ends it with a notice; on every other it resumes.
    std::function<bool(Event)> endsOn = nullptr;
    // It outlives its last student: the class coming back gets it again, where a function
    // ends with its last student.
    bool outlivesTheClass = false;
};

class ClassSweep : public classroom_ui::ClassroomUITest {
public:
    using classroom_ui::ClassroomUITest::classroom;
    // Slot s's program, its host and its journal (kept across its restarts).
    DemoStudent* student(size_t s) { return s < m_students.size() ? m_students[s].get() : nullptr; }
    bool present(size_t s) {
        MemberInfo* m = memberOf(s);
        return student(s) != nullptr && m != nullptr && m->bLoggedIn();
    }
    MemberInfo* memberOf(size_t s) {
        return s < m_hosts.size() ? classroom().FinderMemberByIp(m_hosts[s]->addressNetOrder)
                                  : nullptr;
    }
    uint32_t address(size_t s) const { return m_hosts[s]->addressNetOrder; }
    const tagMEMBERINFO* record(size_t s) {
        return CoreOf(classroom()).Members().FindMemberByIp(address(s));
    }
    uint64_t runningBits(size_t s) {
        return student(s) ? student(s)->Group().State() & 0xFFFFFFFFull : 0;
    }
    Classroom::Members all() {
        Classroom::Members out;
        for (size_t s = 0; s < m_hosts.size(); ++s)
            if (MemberInfo* m = memberOf(s)) out.push_back(fnd::Ref<MemberInfo>(m));
        return out;
    }
    size_t slots() const { return m_hosts.size(); }
    bool journalSince(size_t s, const std::string& text) {
        for (size_t i = m_marks[s]; i < m_journals[s].size(); ++i)
            if (m_journals[s][i].find(text) != std::string::npos) return true;
        return false;
    }
    // The line a student's journal shows for this cell's message.
    std::string messageLine() const {
        return "message from the teacher: \"" + m_messageText + "\"";
    }
    FileCollectView* collectList() {
        return dynamic_cast<FileCollectView*>(m_console->thumbListCtrlView()->fileCollectView());
    }
    // The file collection's row of slot s, as the teacher's list shows it.
    const FileCollectStatusItem* collectRow(size_t s) {
        FileCollectView* list = collectList();
        return list ? list->itemOf(FileCollectHistory::macKey(m_hosts[s]->mac.data())) : nullptr;
    }
    // Slot s's current program handed in all its homework once asked, and the teacher's row
    // says "Finished" with every file counted.
    bool handedIn(size_t s) {
        const FileCollectStatusItem* row = collectRow(s);
        return sweep_journal::HandedIn(m_journals[s], m_cellMarks[s], kHomeworkFiles) && row &&
               row->nStatus == FileCollectStatusItem::kFinished &&
               row->nJobFinishedCount == static_cast<int32_t>(kHomeworkFiles) &&
               row->nJobFileCount == static_cast<int32_t>(kHomeworkFiles);
    }
    // The cell's file for the distribution, under a name of its own in the teacher's folder.
    FileSendItem lesson() {
        m_lessonName = "lesson-" + std::to_string(m_cells) + ".bin";
        FileSendItem item;
        item.uuid = m_lessonId = NSUUID::UUID()->bytes();
        m_castReached.clear();
        item.name = m_lessonName;
        item.path = fnd::AppPaths::documents() + "/" + m_lessonName;
        item.size = kLessonBytes;
        item.count = 1;
        std::ofstream(item.path, std::ios::binary) << std::string(kLessonBytes, 'L');
        return item;
    }
    // Slot s has the cell's file whole on its disk, and the teacher wrote it as reached.
    bool holdsLesson(size_t s) {
        const auto written = m_castReached.find(address(s));
        return sweep_journal::Received(m_journals[s], m_cellMarks[s], m_lessonName, kLessonBytes) &&
               written != m_castReached.end() && written->second;
    }
    // Every chosen student whose program is dead is written as missing the cell's file.
    bool deadWrittenMissed() {
        for (size_t s = 0; s < std::min(slots(), kStudents); ++s) {
            const auto written = m_castReached.find(address(s));
            if (!student(s) && (written == m_castReached.end() || written->second)) return false;
        }
        return true;
    }
    size_t count(const std::string& name) { return m_seen[name]; }
    template <class F>
    void asTeacher(F&& f) {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        f();
        runUntilIdle();
    }
    MainViewController& console() { return *m_console; }
    // The monitoring view's toolbar item, pressed.
    void press(NSInteger item) {
        if (BroadcastView* view = m_console->broadcastView()) tap(view->toolbarItem(item));
        runUntilIdle();
    }
    // Serves the class until `done` holds (bounded); for a row's start that takes steps.
    bool settle(const std::function<bool()>& done) { return pump(done); }
    uint64_t m_messageId = 0;
    std::string m_messageText;      // each cell's own, so a late copy never passes for the next
    std::vector<bool> m_addressed;  // the slots a message went to
    std::string m_lessonName;
    std::array<uint8_t, 16> m_lessonId{};
    std::map<uint32_t, bool> m_castReached;  // by address: reached (true) or missed
    bool m_acceptsSubmissions = false;       // the teacher accepts each request as its badge shows
    size_t m_demonstrator = kMover;
    fnd::Ref<UIImage> m_moverTile;  // the mover's tile picture before the event (kept, so
                                    // that no later picture takes its place in memory)

protected:
    void SetUp() override {
        ClassroomUITest::SetUp();
        TopView::setSuperView(window());
    }
    void TearDown() override {
        if (m_console) m_console->view()->removeFromSuperview();
        m_console = nullptr;
        m_students.clear();
        m_tokens.clear();
        TopView::setSuperView(nullptr);
        ClassroomUITest::TearDown();
    }

    // The class: the console with the real machinery over three demo students, logged in.
    void openClass() {
        startClass(0, "7S", 0, [this] {
            return std::make_unique<CGroupSocketTransport>(
                [this] { return CGroupSocketTransport::NowMs() + m_sessionOffsetMs.load(); });
        });
        asTeacher([&] { ASSERT_TRUE(classroom().UseScreenMachinery("")); });
        for (const char* name :
             {"functionExecStart", "functionExecStop", "demoMemberLeft", "MemberLogin",
              "MemberLogout", "broadcastUpdate", "broadcastUpdateH264", "fileCastToast",
              "fileCollectToast", "MemberSilent"})
            m_tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this, name](NSNotification*) { ++m_seen[name]; }));
        m_tokens.push_back(
            NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                "MemberHeard", nullptr, nullptr, [this](NSNotification* n) {
                    if (auto it = n->userInfo().find("MemberInfo"); it != n->userInfo().end())
                        ++m_heard[it->second.object<MemberInfo>()->ipAddress()];
                }));
        // What the teacher writes of each student for the cell's file: reached or missed.
        m_tokens.push_back(
            NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                "fileCastEntryResult", nullptr, nullptr, [this](NSNotification* n) {
                    const auto it = n->userInfo().find("CastEntryResult");
                    if (it == n->userInfo().end()) return;
                    const auto* result = it->second.object<CastEntryResult>();
                    if (!result || !result->uuid() || result->uuid()->bytes() != m_lessonId) return;
                    for (uint32_t address : result->reached()) m_castReached[address] = true;
                    for (uint32_t address : result->missed()) m_castReached[address] = false;
                }));
        m_console = fnd::make<MainViewController>(&classroom());
        setRoot(m_console.get());
        runUntilIdle();
        for (size_t s = 0; s < kStudents; ++s) ASSERT_NO_FATAL_FAILURE(addStudent());
        ASSERT_TRUE(pump([&] {
            for (size_t s = 0; s < kStudents; ++s)
                if (!present(s) || student(s)->Group().TeacherAddress() == 0) return false;
            return true;
        })) << "the class logging in";
    }

    // Slot s's program as the demo starts it, for this class and its teacher.
    DemoStudentSetup setupOf(size_t s) {
        DemoStudentSetup setup;
        setup.index = s;
        setup.name = std::string("Pupil ") + char('A' + s);
        setup.className = "7S";
        setup.channel = CoreOf(classroom()).State().channel;
        setup.teacherAddress = live().teacherHost().addressNetOrder;
        setup.teacherMediaPort = CoreOf(classroom()).State().mediaPort;
        setup.saveFolder = fnd::AppPaths::documents() + "/pupil-" + std::to_string(s);
        return setup;
    }

    // One more demo student on a host of its own, admitted and started.
    void addStudent() {
        const size_t s = m_hosts.size();
        m_hosts.push_back(&live().addHost());
        const DemoStudentSetup setup = setupOf(s);
        std::filesystem::create_directories(setup.saveFolder);
        classroom_test::AdmitStudent(classroom(), *m_hosts[s], setup.name);
        m_students.push_back(std::make_unique<DemoStudent>(*m_hosts[s], setup));
        m_students.back()->Start();
        m_journals.emplace_back();
        m_marks.push_back(0);
        m_cellMarks.push_back(0);
    }
    // Slot s's program ends without a word; a new one starts on its host when `back`.
    void kill(size_t s) {
        m_students[s]->Vanish();
        m_students[s].reset();
        m_journals[s].push_back("(program killed)");
    }
    void restart(size_t s) {
        const DemoStudentSetup setup = setupOf(s);
        m_students[s] = std::make_unique<DemoStudent>(*m_hosts[s], setup);
        m_students[s]->Start();
        m_journals[s].push_back("(program started)");
    }

    // Serves the main queue, moves the harness's clock with the real one and lets every demo
    // student live a tick each quarter second, until `done` holds (bounded).
    bool pump(const std::function<bool()>& done, double patience = classroom_ui::kPatienceSeconds) {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        return fnd::MainLoop::runUntil(
            [&] {
                const auto now = Clock::now();
                const double dt = std::chrono::duration<double>(now - m_lastTick).count();
                if (dt >= 1.0 / DemoStudent::kTicksPerSecond) {
                    m_lastTick = now;
                    advance(std::min(dt, 0.5));
                    for (size_t s = 0; s < m_students.size(); ++s)
                        if (m_students[s]) m_students[s]->Tick(m_journals[s]);
                    if (FileCollectView* list = collectList();
                        m_acceptsSubmissions && list && list->getShowNewRequestHit() > 0)
                        list->requestView()->acceptAll();
                }
                return done();
            },
            patience);
    }
    // The event on the mover, on many (or the newcomer's arrival); `away` runs while they are
    // gone.
    void apply(Event event, const std::function<void()>& away) {
        switch (event) {
            case Event::kKilledBack:
                kill(kMover);
                m_sessionOffsetMs += 4000;
                away();
                pump([] { return false; }, 0.5);
                restart(kMover);
                break;
            case Event::kPastTimeoutBack: {
                const size_t before = count("MemberLogout");
                kill(kMover);
                away();
                stepSession(CGroupMember::kMemberTimeoutMs + 1500);
                EXPECT_TRUE(pump([&] { return count("MemberLogout") > before; }))
                    << "the teacher never timed the mover out";
                restart(kMover);
                break;
            }
            case Event::kCut20s:
                ASSERT_TRUE(live().setStudentLinkUp(kMover, false));
                away();
                stepSession(20000);
                ASSERT_TRUE(live().setStudentLinkUp(kMover, true));
                break;
            case Event::kLoggedOutBack: {
                const size_t before = count("MemberLogout");
                m_students[kMover]->LogOut();
                m_journals[kMover].push_back("(logged out)");
                EXPECT_TRUE(pump([&] { return count("MemberLogout") > before; }))
                    << "the teacher never saw the logout";
                away();
                m_students[kMover]->LogIn();
                m_journals[kMover].push_back("(logged in)");
                break;
            }
            case Event::kNewcomer:
                away();
                addStudent();
                break;
            case Event::kClassCut25s:
                for (size_t s = 0; s < slots(); ++s) ASSERT_TRUE(live().setStudentLinkUp(s, false));
                // Nobody is left to be heard between steps: the teacher sees the whole
                // silence at once, far short of the time-out.
                m_sessionOffsetMs += 25000;
                pump([] { return false; }, 0.5);
                // The class comes back as soon as what was sent while it was away is given up,
                // its last copies maybe still on the way.
                away();
                for (size_t s = 0; s < slots(); ++s) ASSERT_TRUE(live().setStudentLinkUp(s, true));
                break;
            case Event::kHalfRestarted:
                for (size_t s : kHalf) kill(s);
                m_sessionOffsetMs += 4000;
                away();
                pump([] { return false; }, 0.5);
                for (size_t s : kHalf) restart(s);
                break;
            case Event::kGoneBeforeStart:
                kill(kLeaver);
                m_sessionOffsetMs += 5000;
                away();
                break;
            case Event::kClassLoggedOutBack: {
                const size_t before = count("MemberLogout");
                size_t leaving = 0;
                for (size_t s = 0; s < slots(); ++s) {
                    if (!present(s)) continue;
                    m_students[s]->LogOut();
                    m_journals[s].push_back("(logged out)");
                    ++leaving;
                }
                EXPECT_TRUE(pump([&] { return count("MemberLogout") >= before + leaving; }))
                    << "the teacher never saw the whole class log out";
                m_sessionOffsetMs += 3000;
                away();
                for (size_t s = 0; s < slots(); ++s) {
                    if (!student(s)) continue;
                    m_students[s]->LogIn();
                    m_journals[s].push_back("(logged in)");
                }
                break;
            }
        }
    }

    // A message sent into the class's cut: until the command channel gave its send to every
    // addressee up and keeps it for their return (bounded).
    void waitForGiveUp() {
        const PendingMessages& kept = CoreOf(classroom()).KeptMessages();
        const bool givenUp = pump(
            [&] {
                for (size_t s = 0; s < slots(); ++s)
                    if (s < m_addressed.size() && m_addressed[s] &&
                        kept.KeptFor(m_hosts[s]->mac) == 0)
                        return false;
                return true;
            },
            CCommandTransaction::kGiveUpMs / 1000.0 + 5);
        EXPECT_TRUE(givenUp) << "the message's send was never given up during the cut";
    }

    // Moves the session's clock on by `ms` in steps the other students outlive: after each
    // step longer than a silence, every present one but the mover is heard again before the
    // next, so only the mover's silence adds up.
    void stepSession(uint32_t ms) {
        while (ms > 0) {
            const uint32_t step = std::min<uint32_t>(ms, kSessionStepMs);
            const std::map<uint32_t, size_t> before = m_heard;
            m_sessionOffsetMs += step;
            ms -= step;
            if (step < CGroupMember::kSilentMs) continue;
            pump(
                [&] {
                    for (size_t s = 0; s < slots(); ++s) {
                        if (s == kMover || !present(s)) continue;
                        const auto was = before.find(address(s));
                        if (m_heard[address(s)] <= (was == before.end() ? 0 : was->second))
                            return false;
                    }
                    return true;
                },
                10);
        }
    }

    // Whether every student it is for runs it and the teacher shows it so; a picture keeps
    // moving. A student whose program is dead (a leaver) is not waited for.
    bool resumed(const Row& row) {
        if (!row.teacherRuns(*this)) return false;
        for (size_t s = 0; s < slots(); ++s) {
            if (!student(s) || !row.isFor(*this, s)) continue;
            if (!present(s) || !row.studentRuns(*this, s)) return false;
        }
        if (row.picture) {
            const size_t frames = count("broadcastUpdate") + count("broadcastUpdateH264");
            if (frames < m_framesAtCheck + 3) return false;
        }
        return true;
    }
    // Whether it ended for everyone: the teacher shows it no more and no student runs it.
    bool ended(const Row& row) {
        if (row.teacherRuns(*this)) return false;
        for (size_t s = 0; s < slots(); ++s)
            if (student(s) && row.studentRuns(*this, s)) return false;
        return true;
    }

    // What arrived twice in any student's journal this cell; empty when nothing did.
    std::string doubled() {
        for (size_t s = 0; s < slots(); ++s)
            if (const std::string line = sweep_journal::Doubled(m_journals[s], m_cellMarks[s]);
                !line.empty())
                return "slot " + std::to_string(s) + ": " + line;
        return "";
    }

    // A message's cell: every addressee whose program lives has it, no one else has it, and
    // the teacher counts the addressees and the undelivered as the journals do; empty when so.
    std::string messageVerdict() {
        const auto status = CoreOf(classroom()).KeptMessages().StatusOf(m_messageId);
        size_t addressees = 0, missing = 0;
        for (size_t s = 0; s < slots(); ++s) {
            const bool addressed = s < m_addressed.size() && m_addressed[s];
            const bool has = journalSince(s, messageLine());
            if (!addressed && has) return "slot " + std::to_string(s) + " is no addressee, has it";
            if (!addressed) continue;
            ++addressees;
            if (has) continue;
            if (student(s)) return "slot " + std::to_string(s) + " has not got it";
            ++missing;
        }
        // A message every addressee acknowledged has left the teacher's keeping.
        const bool left = status.addressees == 0;
        if ((left && missing != 0) || (!left && status.addressees != addressees))
            return "the teacher counts " + std::to_string(status.addressees) +
                   " addressees, it went to " + std::to_string(addressees);
        if (status.undelivered != missing)
            return "the teacher shows " + std::to_string(status.undelivered) +
                   " undelivered, the journals " + std::to_string(missing);
        return "";
    }

    // Nothing runs, and the window says so: no menu entry lit, no collection page running or
    // holding requests, and no board page shared.
    bool windowShowsEnded() {
        if (classroom().function() != kFunctionNone) return false;
        if (console().leftMenu()->selectedMenu()) return false;
        if (FileCollectView* list = collectList();
            list && (list->isFileCollectRunning() || list->getShowNewRequestHit() > 0))
            return false;
        WBTeacherFrameView* board =
            dynamic_cast<WBTeacherFrameView*>(console().thumbListCtrlView()->whiteboardView());
        return !board || !board->isSharing();
    }

    std::string describe(const Row& row) {
        MenuItem* lit = console().leftMenu()->selectedMenu();
        std::string out = "teacher runs: " + std::to_string(row.teacherRuns(*this)) +
                          ", function " + std::to_string(classroom().function()) +
                          ", menu entry lit " + (lit ? std::to_string(lit->nMenuType) : "none") +
                          "\n";
        for (size_t s = 0; s < slots(); ++s) {
            out += "  slot " + std::to_string(s) + (present(s) ? " in" : " out") +
                   (row.isFor(*this, s) ? ", for it" : "") + ", runs " +
                   std::to_string(student(s) && row.studentRuns(*this, s)) + ", bits 0x" + [&] {
                       char hex[16];
                       std::snprintf(hex, sizeof hex, "%llx",
                                     static_cast<unsigned long long>(runningBits(s)));
                       return std::string(hex);
                   }();
            if (const FileCollectStatusItem* item = collectRow(s);
                item && item->nStatus != FileCollectStatusItem::kIdle)
                out += ", collection row " + std::to_string(item->nStatus) + " \"" +
                       item->strColletStatus + "\"";
            out += "; since the event:";
            for (size_t i = m_marks[s]; i < m_journals[s].size(); ++i)
                out += " | " + m_journals[s][i];
            out += "\n";
        }
        return out;
    }

    // The row: a class of its own, one cell an event, the function started afresh in each.
    void sweep(const Row& row) {
        ASSERT_NO_FATAL_FAILURE(openClass());
        std::vector<std::string> table;
        for (const EventName& e : kEvents) {
            SCOPED_TRACE(std::string(row.name) + " / " + e.name);
            const auto began = Clock::now();
            const std::string verdict = cell(row, e.event);
            char took[32];
            std::snprintf(took, sizeof took, "%.1f s",
                          std::chrono::duration<double>(Clock::now() - began).count());
            // The table takes a failure's first line; its description goes with the failure.
            table.push_back(std::string("| ") + row.name + " | " + e.name + " | " +
                            (verdict.empty() ? "pass, " + m_outcome
                                             : "FAIL: " + verdict.substr(0, verdict.find('\n'))) +
                            " | " + took + " |");
            if (!verdict.empty()) ADD_FAILURE() << verdict;
        }
        for (const auto& line : table) std::printf("[ sweep ] %s\n", line.c_str());
    }

    std::string cell(const Row& row, Event event) {
        m_outcome.clear();
        m_messageText = std::string(kMessageText) + " (" + std::to_string(++m_cells) + ")";
        for (size_t s = 0; s < slots(); ++s) m_cellMarks[s] = m_marks[s] = m_journals[s].size();
        // A message goes out while its students are away, and a function starts after its
        // leaver died.
        const bool startsAway = row.message || event == Event::kGoneBeforeStart;
        if (!startsAway) {
            asTeacher([&] { row.start(*this); });
            m_framesAtCheck = count("broadcastUpdate") + count("broadcastUpdateH264");
            if (!pump([&] { return resumed(row); })) {
                // Stopped, so that the next cell starts from a quiet class of its own.
                const std::string verdict = "never ran before the event\n" + describe(row);
                asTeacher([&] { row.stop(*this); });
                pump([&] { return ended(row); }, kCellPatienceSeconds);
                return verdict;
            }
        }
        for (size_t s = 0; s < slots(); ++s) m_marks[s] = m_journals[s].size();
        const size_t stopsBefore = notices();
        if (row.beforeEvent) row.beforeEvent(*this);
        apply(event, [&] {
            if (!startsAway) return;
            asTeacher([&] { row.start(*this); });
            if (row.message && event == Event::kClassCut25s) waitForGiveUp();
        });
        if (::testing::Test::HasFatalFailure()) return "the event could not be applied";
        std::string verdict =
            row.message ? messageOutcome() : functionOutcome(row, endsOn(row, event), stopsBefore);
        if (verdict.empty()) verdict = doubled();
        if (!verdict.empty()) verdict += "\n" + describe(row);
        // Back to a quiet class for the next cell, the leaver's program started again.
        asTeacher([&] {
            if (!row.message) row.stop(*this);
        });
        pump([&] { return ended(row) || row.message; }, kCellPatienceSeconds);
        for (size_t s = 0; s < slots(); ++s)
            if (!student(s)) restart(s);
        pump([&] {
            for (size_t s = 0; s < slots(); ++s)
                if (!present(s)) return false;
            return true;
        });
        return verdict;
    }

    // The whole class gone ends every function; other events end what the row's rule names.
    static bool endsOn(const Row& row, Event event) {
        if (event == Event::kClassLoggedOutBack) return !row.outlivesTheClass;
        return row.endsOn && row.endsOn(event);
    }

    size_t notices() {
        return count("functionExecStop") + count("demoMemberLeft") + count("fileCastToast") +
               count("fileCollectToast");
    }

    // A message cell's verdict once its students are back; a double shows within the second
    // after the last copy was acknowledged.
    std::string messageOutcome() {
        pump([&] { return messageVerdict().empty(); }, kCellPatienceSeconds);
        pump([&] { return !doubled().empty(); }, 1);
        const auto status = CoreOf(classroom()).KeptMessages().StatusOf(m_messageId);
        m_outcome = status.undelivered == 0
                        ? "delivered"
                        : "delivered, kept for " + std::to_string(status.undelivered) + " gone";
        return messageVerdict();
    }

    // A function cell's verdict: it resumed for all it is for, or, where its rule ends it,
    // it ended with a notice to the teacher and every journal saying so.
    std::string functionOutcome(const Row& row, bool ends, size_t stopsBefore) {
        m_framesAtCheck = count("broadcastUpdate") + count("broadcastUpdateH264");
        if (!ends) {
            pump([&] { return resumed(row); }, kCellPatienceSeconds);
            m_outcome = "resumed";
            if (resumed(row)) return "";
            return ended(row) ? "ended, where its rule takes the students back"
                              : "never resumed for every student it is for";
        }
        pump([&] { return ended(row) && windowShowsEnded(); }, kCellPatienceSeconds);
        m_outcome = "ended";
        if (!ended(row)) return "went on, where its rule ends it with a notice";
        if (notices() == stopsBefore) return "ended without a notice to the teacher";
        if (!windowShowsEnded()) return "ended, but the window still shows it running";
        // Each student's journal tells it at its next tick.
        const auto untold = [&]() -> std::optional<size_t> {
            for (size_t s = 0; s < slots(); ++s)
                if (row.isFor(*this, s) && present(s) && !journalSince(s, "stopped") &&
                    !journalSince(s, "left the whiteboard") && !journalSince(s, "(program") &&
                    !journalSince(s, "(logged out)"))
                    return s;
            return std::nullopt;
        };
        pump([&] { return !untold(); }, 3);
        if (const auto s = untold())
            return "ended, but slot " + std::to_string(*s) + "'s journal never says so";
        return "";
    }

    std::atomic<uint32_t> m_sessionOffsetMs{0};
    fnd::Ref<MainViewController> m_console;
    std::vector<const sandbox::SandboxHost*> m_hosts;
    std::vector<std::unique_ptr<DemoStudent>> m_students;
    std::vector<std::vector<std::string>> m_journals;
    std::vector<size_t> m_marks;      // where each journal's lines since the event begin
    std::vector<size_t> m_cellMarks;  // and since the cell began
    size_t m_cells = 0;
    std::map<std::string, size_t> m_seen;
    std::map<uint32_t, size_t> m_heard;  // "MemberHeard" by address
    std::vector<fnd::ObserverToken> m_tokens;
    size_t m_framesAtCheck = 0;
    Clock::time_point m_lastTick{};
    std::string m_outcome;  // the passing cell's: resumed, ended or delivered
};

bool Everyone(ClassSweep&, size_t) { return true; }
bool OnlyMover(ClassSweep&, size_t s) { return s == kMover; }
// The students the teacher picked at the start: a newcomer is not among them.
bool Chosen(ClassSweep&, size_t s) { return s < kStudents; }
std::function<bool(ClassSweep&, size_t)> Bit(uint64_t bit) {
    return [bit](ClassSweep& t, size_t s) { return (t.runningBits(s) & bit) != 0; };
}
std::function<bool(ClassSweep&)> Function(int number) {
    return [number](ClassSweep& t) { return t.classroom().function() == number; };
}
// The teacher shows the function on every present student it is for (its applied word).
std::function<bool(ClassSweep&)> Applied(uint64_t bit) {
    return [bit](ClassSweep& t) {
        for (size_t s = 0; s < t.slots(); ++s) {
            const tagMEMBERINFO* m = t.record(s);
            if (t.present(s) && m && !(m->appliedState & bit)) return false;
        }
        return true;
    };
}
void MonitorMover(ClassSweep& t, bool fullScreen) {
    t.console().leftMenu()->menuPressedWithType(FD::kMonitor);
    for (size_t step = 0;
         step < t.slots() && t.classroom().getDeskMonitorMemberIp() != t.address(kMover); ++step)
        t.press(BroadcastView::kNextItem);
    if (!fullScreen) return;
    // Full screen once the picture shows.
    t.settle([&] {
        BroadcastView* view = t.console().broadcastView();
        return view && view->isFullScreenReady();
    });
    t.press(BroadcastView::kFullScreenItem);
}
// The stops act only while their function runs: a stop request while nothing runs starts it.
void StopMonitoring(ClassSweep& t) {
    if (t.classroom().function() == kFunctionMonitor)
        t.console().leftMenu()->menuPressedWithType(FD::kMonitor);
    if (t.classroom().function() == kFunctionMonitor) t.classroom().setMembersMonitor({}, false);
}
void StopDemo(ClassSweep& t) {
    if (t.classroom().function() == kFunctionDemo)
        t.classroom().setMembersDemoFromMember({}, false, nullptr);
}
// Every present student's whiteboard joined the shared board and has its first page.
void JoinedBoard(ClassSweep& t) {
    t.settle([&] {
        for (size_t s = 0; s < t.slots(); ++s)
            if (t.present(s) && (!t.student(s)->Whiteboard().Joined() ||
                                 t.student(s)->Whiteboard().SessionStamp() == 0))
                return false;
        return true;
    });
}
WBTeacherFrameView* Board(ClassSweep& t) {
    return dynamic_cast<WBTeacherFrameView*>(t.console().thumbListCtrlView()->whiteboardView());
}

const Row kBroadcast{"screen broadcast",
                     [](ClassSweep& t) { t.classroom().setMembersBroadcast({}, true); },
                     [](ClassSweep& t) {
                         if (t.classroom().function() == kFunctionBroadcast)
                             t.classroom().setMembersBroadcast({}, false);
                     },
                     Everyone,
                     Bit(fncode::kBroadcast),
                     [](ClassSweep& t) {
                         return t.classroom().function() == kFunctionBroadcast &&
                                Applied(fncode::kBroadcast)(t);
                     }};

const Row kMonitoring{"monitoring",
                      [](ClassSweep& t) { MonitorMover(t, false); },
                      StopMonitoring,
                      OnlyMover,
                      Bit(fncode::kMonitor),
                      [](ClassSweep& t) {
                          return t.classroom().function() == kFunctionMonitor &&
                                 t.classroom().getDeskMonitorMemberIp() == t.address(kMover);
                      },
                      true};

const Row kMonitoringFullScreen{"monitoring full screen",
                                [](ClassSweep& t) { MonitorMover(t, true); },
                                StopMonitoring,
                                OnlyMover,
                                Bit(fncode::kMonitor),
                                [](ClassSweep& t) {
                                    BroadcastView* view = t.console().broadcastView();
                                    return t.classroom().function() == kFunctionMonitor &&
                                           t.classroom().getDeskMonitorMemberIp() ==
                                               t.address(kMover) &&
                                           view && view->isFullScreenMode();
                                },
                                true};

// In turn: the teacher's picture goes round; the cell asks that the mover is in the round
// again (its own picture shown while its turn lasts) and that nobody else is left sharing.
const Row kMonitoringInTurn{
    "monitoring in turn",
    [](ClassSweep& t) {
        t.console().leftMenu()->menuPressedWithType(FD::kMonitor);
        t.press(BroadcastView::kPlayItem);
    },
    StopMonitoring,
    [](ClassSweep& t, size_t s) { return t.classroom().getDeskMonitorMemberIp() == t.address(s); },
    Bit(fncode::kMonitor),
    Function(kFunctionMonitor),
    true};

const Row kDemoSource{
    "demonstration, its source",
    [](ClassSweep& t) {
        t.m_demonstrator = kMover;
        t.classroom().setMembersDemoFromMember(t.all(), true, t.memberOf(kMover));
    },
    StopDemo, Chosen,
    [](ClassSweep& t, size_t s) {
        return (t.runningBits(s) &
                (s == t.m_demonstrator ? fncode::kMonitor : fncode::kBroadcast)) != 0;
    },
    [](ClassSweep& t) { return t.classroom().demoMemberIp() == t.address(kMover); }, true, false,
    nullptr,
    // Its source leaving (timed out, logged out) ends it; a source that comes back resumes.
    [](Event e) { return e == Event::kPastTimeoutBack || e == Event::kLoggedOutBack; }};

const Row kDemoViewer{
    "demonstration, a viewer",
    [](ClassSweep& t) {
        t.m_demonstrator = 1;
        t.classroom().setMembersDemoFromMember(t.all(), true, t.memberOf(1));
    },
    StopDemo,
    Chosen,
    [](ClassSweep& t, size_t s) {
        return (t.runningBits(s) &
                (s == t.m_demonstrator ? fncode::kMonitor : fncode::kBroadcast)) != 0;
    },
    [](ClassSweep& t) { return t.classroom().demoMemberIp() == t.address(1); },
    true};

const Row kSilence{"silence",
                   [](ClassSweep& t) { t.classroom().setMembersSilence({}, true); },
                   [](ClassSweep& t) { t.classroom().setMembersSilence({}, false); },
                   Everyone,
                   Bit(fncode::kSilence),
                   Applied(fncode::kSilence),
                   false,
                   false,
                   nullptr,
                   nullptr,
                   true};

const Row kMessageToOne{"a message to one",
                        [](ClassSweep& t) {
                            t.m_addressed.assign(t.slots(), false);
                            t.m_addressed[kMover] = true;
                            t.m_messageId =
                                t.classroom()
                                    .setMessageToMembers(t.m_messageText,
                                                         {fnd::Ref<MemberInfo>(t.memberOf(kMover))})
                                    .id;
                        },
                        [](ClassSweep&) {},
                        OnlyMover,
                        [](ClassSweep& t, size_t s) { return t.journalSince(s, t.messageLine()); },
                        [](ClassSweep&) { return true; },
                        false,
                        true};

const Row kMessageToAll{
    "a message to all",
    // To every student logged in at the time, as the teacher knows it: one logged out is no
    // addressee, one whose program died without a word is.
    [](ClassSweep& t) {
        t.m_addressed.assign(t.slots(), false);
        for (size_t s = 0; s < t.slots(); ++s)
            t.m_addressed[s] = t.memberOf(s) && t.memberOf(s)->bLoggedIn();
        t.m_messageId = t.classroom().setMessageToMembers(t.m_messageText, {}).id;
    },
    [](ClassSweep&) {},
    [](ClassSweep& t, size_t s) { return s < t.m_addressed.size() && t.m_addressed[s]; },
    [](ClassSweep& t, size_t s) { return t.journalSince(s, t.messageLine()); },
    [](ClassSweep&) { return true; }, false, true};

// A round asked from the core alone outlives the class's leaving: the returners are asked again
// and answer. (The roll-call page ends its round once everyone logged in has answered, as when
// the last student leaves; ConsoleFunctionEndsTest shows the window's side.)
const Row kRollCall{"roll call",
                    [](ClassSweep& t) {
                        auto param = fnd::make<GetNameParam>();
                        param->setMask(1);
                        t.classroom().startRegisterMembersParam({}, param.get());
                    },
                    [](ClassSweep& t) {
                        if (t.classroom().function() == kFunctionRegister)
                            t.classroom().stopRegisterMembers({});
                    },
                    Everyone,
                    Bit(fncode::kRegister),
                    Function(kFunctionRegister),
                    false,
                    false,
                    nullptr,
                    nullptr,
                    true};

// A file cast to the students chosen at the start; running it means the file is on the
// student's disk whole (a program that comes back finds it there) and the teacher wrote it as
// reached; the teacher's cast is over once every one it waits for has it, a dead one written
// as missing it.
const Row kDistribution{"file distribution",
                        [](ClassSweep& t) {
                            t.classroom().setMembersFilecast(t.all(), true);
                            t.classroom().startSubmit({t.lesson()});
                        },
                        [](ClassSweep& t) {
                            if (t.classroom().function() == kFunctionFileCast)
                                t.classroom().setMembersFilecast(t.all(), false);
                        },
                        Chosen,
                        [](ClassSweep& t, size_t s) {
                            return (t.runningBits(s) & fncode::kFileCast) && t.holdsLesson(s);
                        },
                        [](ClassSweep& t) {
                            return t.classroom().function() == kFunctionFileCast &&
                                   !t.classroom().isFileSendRunning() && t.deadWrittenMissed();
                        }};

const Row kCollection{"file collection",
                      [](ClassSweep& t) {
                          t.m_acceptsSubmissions = true;
                          t.classroom().setMembersFilecollect({}, true);
                      },
                      [](ClassSweep& t) {
                          t.m_acceptsSubmissions = false;
                          if (t.classroom().function() == kFunctionFileCollect)
                              t.classroom().setMembersFilecollect({}, false);
                      },
                      Everyone,
                      // Running it means its homework handed in, each program's once.
                      [](ClassSweep& t, size_t s) {
                          return (t.runningBits(s) & fncode::kFileCollect) && t.handedIn(s);
                      },
                      Function(kFunctionFileCollect)};

// The whiteboard opened and shared with the class, every student joined; null when the
// board page did not open.
WBTeacherFrameView* SharedBoard(ClassSweep& t) {
    if (t.classroom().function() != kFunctionWhiteboard)
        t.console().leftMenu()->menuPressedWithType(FD::kWhiteboard);
    WBTeacherFrameView* board = Board(t);
    if (!board) return nullptr;
    board->startShare();
    JoinedBoard(t);
    return board;
}

void CloseBoard(ClassSweep& t) {
    if (t.classroom().function() == kFunctionWhiteboard)
        t.console().leftMenu()->menuPressedWithType(FD::kWhiteboard);
}

// The board shared, the mover granted co-drawing.
const Row kWhiteboardShare{
    "whiteboard share with a co-drawer",
    [](ClassSweep& t) {
        WBTeacherFrameView* board = SharedBoard(t);
        if (!board) return;
        board->startCollaboration();
        for (const auto& entry : *board->codrawPicker()->getArrayCodrawStus())
            if (entry->stuMember() && entry->stuMember()->ipAddress() == t.address(kMover))
                entry->setMbChecked(true);
        board->cPopupViewClickedItemAtIndex(board->codrawDialog(), WBTeacherFrameView::kCodrawOk);
    },
    CloseBoard,
    Everyone,
    [](ClassSweep& t, size_t s) {
        DemoStudent* d = t.student(s);
        return d && d->Whiteboard().Joined() &&
               (s != kMover || d->Channel().Whiteboard().AppliedCodraw() == 1);
    },
    Function(kFunctionWhiteboard)};

// Individual drawing: every student draws on its own board, its thumbnail on the teacher's
// page.
const Row kIndividualDrawing{
    "individual drawing",
    [](ClassSweep& t) {
        WBTeacherFrameView* board = SharedBoard(t);
        if (!board) return;
        board->startDrawIndividually();
    },
    CloseBoard,
    Everyone,
    [](ClassSweep& t, size_t s) {
        DemoStudent* d = t.student(s);
        WBTeacherFrameView* board = Board(t);
        if (!d || !d->Whiteboard().Joined() || !board || !board->freeDrawPage()) return false;
        // One tile a student, showing a board sent in this round (the mover's, since its
        // return).
        const stuCodrawInfo* tile = nullptr;
        for (const auto& entry : *board->freeDrawPage()->getStuThumbnailInfo()) {
            if (!entry->stuMember() || entry->stuMember()->ipAddress() != t.address(s)) continue;
            if (tile) return false;
            tile = entry.get();
        }
        return tile && tile->thumbnailImage() &&
               (s != kMover || tile->thumbnailImage() != t.m_moverTile);
    },
    Function(kFunctionWhiteboard),
    false,
    false,
    [](ClassSweep& t) {
        t.m_moverTile = nullptr;
        if (WBTeacherFrameView* board = Board(t); board && board->freeDrawPage())
            for (const auto& entry : *board->freeDrawPage()->getStuThumbnailInfo())
                if (entry->stuMember() && entry->stuMember()->ipAddress() == t.address(kMover))
                    t.m_moverTile = entry->thumbnailImage();
    }};

#define SWEEP_ROW(Suite, row)           \
    class Suite : public ClassSweep {}; \
    TEST_F(Suite, EveryWayAStudentComesAndGoes) { sweep(row); }

SWEEP_ROW(SweepBroadcast, kBroadcast)
SWEEP_ROW(SweepMonitoring, kMonitoring)
SWEEP_ROW(SweepMonitoringFullScreen, kMonitoringFullScreen)
SWEEP_ROW(SweepMonitoringInTurn, kMonitoringInTurn)
SWEEP_ROW(SweepDemonstrationSource, kDemoSource)
SWEEP_ROW(SweepDemonstrationViewer, kDemoViewer)
SWEEP_ROW(SweepSilence, kSilence)
SWEEP_ROW(SweepMessageToOne, kMessageToOne)
SWEEP_ROW(SweepMessageToAll, kMessageToAll)
SWEEP_ROW(SweepRollCall, kRollCall)
SWEEP_ROW(SweepDistribution, kDistribution)
SWEEP_ROW(SweepCollection, kCollection)
SWEEP_ROW(SweepWhiteboardShare, kWhiteboardShare)
SWEEP_ROW(SweepIndividualDrawing, kIndividualDrawing)

}  // namespace
