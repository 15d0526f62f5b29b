// The console follows the class's function state however a function ends: every function of
// the menu (and silence, from the header) against every way one ends: the teacher's stop, the
// last student logging out, the whole class silent past the member time-out, a refusal at its
// start (its fixed port held by another program) and another function taking its place.
// Afterwards the menu entry, its page and the core agree that nothing runs, a press on the
// entry starts the function anew, and a screen broadcast can start. The functions that open
// exchanges with the students close each of them however they end. The console runs the real
// machinery over a live class of simulated students; the session's clock is virtual, so the
// time-out costs no waiting. Run inside tools/netns.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>

#include "Library/LibBaseTrans/FileSubmissionPackets.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibGroupSession/GroupMember.h"
#include "Library/LibGroupSession/GroupSocketTransport.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibTeacherFrame/CommandSender.h"
#include "View/FileCollect/FileCollectRequestView.h"
#include "View/FileCollect/FileCollectView.h"
#include "View/MainView/MainViewController.h"
#include "View/Thumb/ThumbListCtrlView.h"
#include "View/Thumb/ThumbListView/RegisterView.h"
#include "View/Whiteboard/WBTeacherFrameView.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomUITest.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"

namespace function_ends {
namespace {

using FD = FunctionDispatcher;

constexpr size_t kStudents = 2;
// The student-screen item that monitoring and demonstration put in the view-type bar.
constexpr int64_t kStudentScreenView = 6;

enum class Function {
    kBroadcast,
    kMonitor,
    kMonitorInTurn,
    kDemo,
    kSilence,
    kRollCall,
    kFileSend,
    kFileCollect,
    kWhiteboardShare,
    kDrawIndividually,
};

enum class End { kTeacherStops, kLastStudentLogsOut, kClassSilentPastTimeout, kRefused, kReplaced };

struct Row {
    const char* name;
    Function function;
    int64_t entry;     // its menu entry; -1 for silence, which has none
    int32_t number;    // the core's number while it runs; none for silence
    int64_t viewItem;  // the view-type item its page brings; 0: none
    // The fixed port (+ 512 × channel) whose holder refuses its start; 0: none.
    uint16_t heldPortBase;
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row kRows[] = {
    {"Broadcast", Function::kBroadcast, FD::kBroadcast, kFunctionBroadcast, 0, 5032},
    {"Monitoring", Function::kMonitor, FD::kMonitor, kFunctionMonitor, kStudentScreenView, 5330},
    {"MonitoringInTurn", Function::kMonitorInTurn, FD::kMonitor, kFunctionMonitor,
     kStudentScreenView, 5330},
    {"Demonstration", Function::kDemo, FD::kDemo, kFunctionDemo, kStudentScreenView, 5330},
    {"Silence", Function::kSilence, -1, kFunctionNone, 0, 0},
    {"RollCall", Function::kRollCall, FD::kRollCall, kFunctionRegister, FD::kRollCallView, 0},
    {"FileDistribution", Function::kFileSend, FD::kFileSend, kFunctionFileCast, FD::kFileSendView,
     5030},
    {"FileCollection", Function::kFileCollect, FD::kFileCollect, kFunctionFileCollect, 0, 0},
    {"WhiteboardShare", Function::kWhiteboardShare, FD::kWhiteboard, kFunctionWhiteboard,
     FD::kWhiteboardView, 0},
    {"DrawIndividually", Function::kDrawIndividually, FD::kWhiteboard, kFunctionWhiteboard,
     FD::kWhiteboardView, 0},
};

class ConsoleFunctionEndsTest : public classroom_ui::ClassroomUITest,
                                public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        ClassroomUITest::SetUp();
        TopView::setSuperView(window());
    }
    void TearDown() override {
        if (m_holder >= 0) close(m_holder);
        if (m_console) m_console->view()->removeFromSuperview();
        m_console = nullptr;
        TopView::setSuperView(nullptr);
        ClassroomUITest::TearDown();
    }

    // The console with the real machinery over the class, every student logged in.
    void openClass() {
        startClass(kStudents, "7E", 0, [this] {
            return std::make_unique<CGroupSocketTransport>(
                [this] { return CGroupSocketTransport::NowMs() + m_sessionOffsetMs.load(); });
        });
        asTeacher([&] { ASSERT_TRUE(classroom().UseScreenMachinery("")); });
        m_console = fnd::make<MainViewController>(&classroom());
        setRoot(m_console.get());
        runUntilIdle();
        ASSERT_TRUE(waitForMembers(kStudents));
        ASSERT_TRUE(logInStudents(kStudents));
    }

    template <class F>
    void asTeacher(F&& f) {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        f();
        runUntilIdle();
    }
    void press(int64_t entry) {
        asTeacher([&] { m_console->leftMenu()->menuPressedWithType(entry); });
    }
    void pressHeader(NSInteger tag) {
        asTeacher([&] {
            for (BaseButton* b : m_console->headerButtons())
                if (b->tag() == tag) m_console->optionChanged(b);
        });
    }
    // The lit entry's type; -1 when none is lit (the broadcast's type is 0).
    int64_t litEntry() const {
        const MenuItem* lit = m_console->leftMenu()->selectedMenu();
        return lit ? lit->nMenuType : -1;
    }
    bool hasViewItem(int64_t type) const {
        for (const auto& b : m_console->headViewSegment()->buttons())
            if (b->tag() == type) return true;
        return false;
    }
    WBTeacherFrameView* board() const {
        return dynamic_cast<WBTeacherFrameView*>(m_console->thumbListCtrlView()->whiteboardView());
    }
    bool everyStudentGot(uint64_t word, size_t before) {
        return waitUntil([&] {
            for (size_t k = 0; k < kStudents; ++k)
                if (live().group(k).Received(word) <= before) return false;
            return true;
        });
    }

    // The function started as the teacher starts it; false when it did not.
    bool start(const Row& row) {
        switch (row.function) {
            case Function::kSilence: {
                const size_t before = live().group(0).Received(cmdword::kStart | fncode::kSilence);
                pressHeader(MainViewController::kSilenceButton);
                return everyStudentGot(cmdword::kStart | fncode::kSilence, before);
            }
            case Function::kDemo: {
                member(0)->setBSelected(true);
                press(FD::kDemo);
                DemoSelectMemberView* chooser = m_console->demoSelectMemberView();
                if (!chooser) return false;
                asTeacher([&] { chooser->clickedItem(DemoSelectMemberView::kOk); });
                break;
            }
            case Function::kRollCall: {
                if (litEntry() != FD::kRollCall) press(FD::kRollCall);
                RegisterView* rollCall = m_console->thumbListCtrlView()->registerView();
                if (!rollCall) return false;
                asTeacher([&] { tap(rollCall->startButton()); });
                waitUntil([&] { return classroom().function() == kFunctionRegister; });
                break;
            }
            case Function::kWhiteboardShare:
            case Function::kDrawIndividually: {
                press(FD::kWhiteboard);
                WBTeacherFrameView* page = board();
                if (!page || classroom().function() != kFunctionWhiteboard) return false;
                asTeacher([&] {
                    if (row.function == Function::kWhiteboardShare)
                        page->startShare();
                    else
                        page->startDrawIndividually();
                });
                if (!page->isSharing()) return false;
                break;
            }
            default:
                press(row.entry);
                if (row.function == Function::kMonitorInTurn)
                    asTeacher([&] { classroom().deskMonitorPlay(); });
                break;
        }
        // The class takes a start or refuses it as it is asked: a refusal is not waited for.
        return classroom().function() == row.number && litEntry() == row.entry;
    }

    // Ends the running function the way `end` names; the class is back afterwards. `whileAway`
    // runs once the function ended with the class gone (before new programs replace the old).
    void end(const Row& row, End how, const std::function<void()>& whileAway = {}) {
        switch (how) {
            case End::kTeacherStops:
                if (row.function == Function::kSilence)
                    pressHeader(MainViewController::kUnsilenceButton);
                else
                    press(row.entry);
                break;
            case End::kLastStudentLogsOut:
                for (size_t k = 0; k < kStudents; ++k) live().group(k).LogOut();
                ASSERT_TRUE(waitUntil([&] { return !anyLoggedIn(); }));
                ASSERT_NO_FATAL_FAILURE(agree(row));
                if (whileAway) ASSERT_NO_FATAL_FAILURE(whileAway());
                for (size_t k = 0; k < kStudents; ++k) live().group(k).LogIn();
                ASSERT_TRUE(waitUntil([&] { return allLoggedIn(); }));
                break;
            case End::kClassSilentPastTimeout:
                // The room's switch restarts: nobody is heard, and the programs are new after.
                for (size_t k = 0; k < kStudents; ++k) live().group(k).Vanish();
                m_sessionOffsetMs += CGroupMember::kMemberTimeoutMs + 1500;
                ASSERT_TRUE(waitUntil([&] { return !anyLoggedIn(); }));
                ASSERT_NO_FATAL_FAILURE(agree(row));
                if (whileAway) ASSERT_NO_FATAL_FAILURE(whileAway());
                for (size_t k = 0; k < kStudents; ++k) live().restartStudent(k);
                ASSERT_TRUE(logInStudents(kStudents));
                break;
            case End::kReplaced:
                // A monitoring request of the class ends what runs and starts nothing; a
                // demonstration request ends a monitoring.
                asTeacher([&] {
                    if (row.number == kFunctionMonitor)
                        classroom().setMembersDemoFromMember({}, true, member(0));
                    else
                        classroom().setMembersMonitor(classroom().members(), true);
                });
                break;
            case End::kRefused:
                break;
        }
        ASSERT_NO_FATAL_FAILURE(agree(row));
        if (whileAway && (how == End::kTeacherStops || how == End::kReplaced))
            ASSERT_NO_FATAL_FAILURE(whileAway());
    }

    // The menu, the page and the core agree that nothing runs.
    void agree(const Row& row) {
        ASSERT_TRUE(waitUntil([&] { return classroom().function() == kFunctionNone; }))
            << "the class runs function " << classroom().function();
        runUntilIdle();
        if (row.function == Function::kRollCall && litEntry() == FD::kRollCall) {
            // A round that ended by itself leaves the answers to read: the page stays, with
            // no round out and the menu free.
            RegisterView* rollCall = m_console->thumbListCtrlView()->registerView();
            ASSERT_NE(rollCall, nullptr);
            EXPECT_TRUE(hasViewItem(row.viewItem));
            EXPECT_EQ(rollCall->startButton()->tag(), RegisterView::kStart) << "a round shows out";
        } else {
            EXPECT_EQ(litEntry(), -1) << "the entry stays lit";
            if (row.viewItem) EXPECT_FALSE(hasViewItem(row.viewItem)) << "its page stays";
        }
        if (row.number == kFunctionWhiteboard) {
            WBTeacherFrameView* page = board();
            ASSERT_NE(page, nullptr);
            EXPECT_FALSE(page->isSharing()) << "the page still shares";
            EXPECT_FALSE(page->sessionRunning()) << "a stroke would still go out";
            EXPECT_TRUE(page->boardPage()->getDrawFrame()->shareSign()->isHidden());
            EXPECT_FALSE(page->freeDrawPage()->superview() == page &&
                         !page->freeDrawPage()->isHidden())
                << "the page still draws individually";
        }
        for (const auto& b : m_console->leftMenu()->buttons()) EXPECT_TRUE(b->isEnabled());
    }

    bool anyLoggedIn() {
        for (size_t k = 0; k < kStudents; ++k)
            if (member(k) && member(k)->bLoggedIn()) return true;
        return false;
    }
    bool allLoggedIn() {
        for (size_t k = 0; k < kStudents; ++k)
            if (!member(k) || !member(k)->bLoggedIn()) return false;
        return true;
    }

    // Another program on the teacher's computer holds the function's fixed port.
    void holdPort(const Row& row) {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        const uint32_t channel = CoreOf(classroom()).State().channel;
        m_holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(row.heldPortBase + 512 * channel));
        ASSERT_EQ(bind(m_holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    void releasePort() {
        close(m_holder);
        m_holder = -1;
    }

    // After the end: the entry starts the function anew, and once it is stopped a screen
    // broadcast starts.
    void startsAnewThenBroadcasts(const Row& row) {
        ASSERT_TRUE(start(row)) << "the entry did not start it anew";
        end(row, End::kTeacherStops);
        if (row.function == Function::kDemo) member(0)->setBSelected(false);
        press(FD::kBroadcast);
        EXPECT_EQ(classroom().function(), kFunctionBroadcast) << "a screen broadcast is refused";
        EXPECT_EQ(litEntry(), FD::kBroadcast);
        press(FD::kBroadcast);
        EXPECT_EQ(classroom().function(), kFunctionNone);
    }

    fnd::Ref<MainViewController> m_console;
    std::atomic<uint32_t> m_sessionOffsetMs{0};
    int m_holder = -1;
};

std::string nameOf(End how) {
    switch (how) {
        case End::kTeacherStops:
            return "the teacher stops it";
        case End::kLastStudentLogsOut:
            return "the last student logs out";
        case End::kClassSilentPastTimeout:
            return "the class is silent past the member time-out";
        case End::kRefused:
            return "its start is refused";
        case End::kReplaced:
            return "another function takes its place";
    }
    return "";
}

TEST_P(ConsoleFunctionEndsTest, TheWindowFollowsTheClassHoweverTheFunctionEnds) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openClass());
    for (End how : {End::kTeacherStops, End::kLastStudentLogsOut, End::kClassSilentPastTimeout,
                    End::kRefused, End::kReplaced}) {
        SCOPED_TRACE(nameOf(how));
        if (how == End::kRefused) {
            // Only the functions with a fixed port of their own can be refused.
            if (!row.heldPortBase) continue;
            ASSERT_NO_FATAL_FAILURE(holdPort(row));
            EXPECT_FALSE(start(row)) << "started on a held port";
            ASSERT_NO_FATAL_FAILURE(agree(row));
            releasePort();
        } else {
            // Silence holds nothing another function could take.
            if (how == End::kReplaced && row.function == Function::kSilence) continue;
            ASSERT_TRUE(start(row));
            ASSERT_NO_FATAL_FAILURE(end(row, how));
        }
        EventMessageView::shareInstance()->dismissWithAnimation(false);
        ASSERT_NO_FATAL_FAILURE(startsAnewThenBroadcasts(row));
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, ConsoleFunctionEndsTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The functions that open exchanges with the students (file collection: requests to hand in;
// roll call: answers; file distribution: the receivers' reports) against every way they end.
// Afterwards the core holds nothing open of that run, each student that asked has its answer
// (a refusal: it asks again), a word that comes late is not taken into the ended run, and the
// next run hears and lists every student.
class ExchangesCloseTest : public ConsoleFunctionEndsTest {
protected:
    // The teacher's answers student k heard, in order: 1 accepted, 0 refused.
    std::vector<uint32_t> answers(size_t k) { return live().channel(k).Submit().Answers(); }
    void ask(size_t k, uint8_t id) {
        _GUID guid;
        guid.bytes.fill(static_cast<uint8_t>(0x30 + k));
        guid.bytes[0] = id;
        live().channel(k).Submit().Request(guid, 20, 1, "homework.txt");
    }
    FileCollectRequestView* requests() {
        auto* page =
            dynamic_cast<FileCollectView*>(m_console->thumbListCtrlView()->fileCollectView());
        return page ? page->requestView() : nullptr;
    }
    bool everyStudentAsked() {
        return waitUntil([&] {
            FileCollectRequestView* panel = requests();
            return panel && panel->items().size() == kStudents &&
                   CoreOf(classroom()).WaitingSubmissions() == kStudents;
        });
    }
    // Student k answers the roll call when none runs; returns once the console took its next
    // word (a raised hand, sent after the answer on the same way).
    void answerLate(size_t k) {
        ASSERT_TRUE(waitUntil([&] { return live().group(k).TeacherAddress() != 0; }));
        live().group(k).AnswerRollCall("Late", "S-9");
        live().group(k).HandUp(true);
        ASSERT_TRUE(waitUntil([&] { return member(k)->hasState(cmdword::kHandUp); }));
        live().group(k).HandUp(false);
        ASSERT_TRUE(waitUntil([&] { return !member(k)->hasState(cmdword::kHandUp); }));
    }

    void collectionCloses(const Row& row, End how) {
        // After these ends the programs are new (or logged in anew) and number from 1 again.
        const bool newPrograms =
            how == End::kLastStudentLogsOut || how == End::kClassSilentPastTimeout;
        ASSERT_TRUE(start(row));
        for (size_t k = 0; k < kStudents; ++k) ask(k, m_nextRequest);
        ++m_nextRequest;
        ASSERT_TRUE(everyStudentAsked());
        std::vector<size_t> heard;
        for (size_t k = 0; k < kStudents; ++k) heard.push_back(answers(k).size());
        ASSERT_NO_FATAL_FAILURE(end(row, how, [&] {
            EXPECT_EQ(CoreOf(classroom()).WaitingSubmissions(), 0u) << "a request stays open";
            for (size_t k = 0; k < kStudents; ++k)
                EXPECT_TRUE(waitUntil([&] {
                    return answers(k).size() == heard[k] + 1 && answers(k).back() == 0;
                })) << "student "
                    << k << " has no answer";
        }));
        ASSERT_TRUE(requests()->items().empty());

        ASSERT_TRUE(start(row));
        if (newPrograms) m_nextRequest = 1;
        for (size_t k = 0; k < kStudents; ++k) ask(k, m_nextRequest);
        ++m_nextRequest;
        ASSERT_TRUE(everyStudentAsked())
            << "the next collection lists " << requests()->items().size();
        auto* page =
            dynamic_cast<FileCollectView*>(m_console->thumbListCtrlView()->fileCollectView());
        asTeacher([&] {
            if (requests()->isHidden()) {
                tap(page->button(FileCollectView::kRequestList));
                advance(FileCollectView::kSlideSeconds);
            }
            tap(requests()->button(FileCollectRequestView::kAcceptAll));
        });
        for (size_t k = 0; k < kStudents; ++k)
            EXPECT_TRUE(waitUntil([&] { return answers(k).size() > 0 && answers(k).back() == 1; }))
                << "student " << k << " was not accepted";
        end(row, End::kTeacherStops);
        EXPECT_EQ(CoreOf(classroom()).WaitingSubmissions(), 0u);
    }

    void rollCallCloses(const Row& row, End how) {
        ASSERT_TRUE(start(row));
        ASSERT_TRUE(answerRollCall(0, "Ann", "S-1"));
        ASSERT_NO_FATAL_FAILURE(end(row, how));
        ASSERT_NO_FATAL_FAILURE(answerLate(1));
        EXPECT_FALSE(member(1)->bRegistered()) << "an answer after the call was counted in it";

        ASSERT_TRUE(start(row));
        EXPECT_FALSE(member(0)->bRegistered());
        ASSERT_TRUE(answerRollCall(0, "Ann", "S-1"));
        ASSERT_TRUE(answerRollCall(1, "Ben", "S-2"));  // the last answer ends it
        EXPECT_TRUE(waitUntil([&] { return classroom().function() == kFunctionNone; }));
    }

    void fileCastCloses(const Row& row, End how) {
        ASSERT_TRUE(start(row));
        ASSERT_NO_FATAL_FAILURE(end(row, how));
        EXPECT_EQ(CoreOf(classroom()).Functions().GetFileSender(), nullptr)
            << "the cast stays open";
        const size_t before = live().group(0).Received(cmdword::kStart | fncode::kFileCast);
        ASSERT_TRUE(start(row));
        EXPECT_TRUE(everyStudentGot(cmdword::kStart | fncode::kFileCast, before));
        end(row, End::kTeacherStops);
        EXPECT_EQ(CoreOf(classroom()).Functions().GetFileSender(), nullptr);
    }

    uint8_t m_nextRequest = 1;  // the students' programs number their requests from 1
};

const Row kExchangeRows[] = {kRows[5], kRows[6], kRows[7]};

TEST_P(ExchangesCloseTest, EveryExchangeOfTheRunClosesHoweverItEnds) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openClass());
    for (End how : {End::kTeacherStops, End::kLastStudentLogsOut, End::kClassSilentPastTimeout,
                    End::kReplaced}) {
        SCOPED_TRACE(nameOf(how));
        switch (row.function) {
            case Function::kFileCollect:
                ASSERT_NO_FATAL_FAILURE(collectionCloses(row, how));
                break;
            case Function::kRollCall:
                ASSERT_NO_FATAL_FAILURE(rollCallCloses(row, how));
                break;
            default:
                ASSERT_NO_FATAL_FAILURE(fileCastCloses(row, how));
                break;
        }
        EventMessageView::shareInstance()->dismissWithAnimation(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, ExchangesCloseTest, ::testing::ValuesIn(kExchangeRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace function_ends
