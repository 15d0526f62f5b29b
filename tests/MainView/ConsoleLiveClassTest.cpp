// The console over a live class of simulated students: the function menu starts and stops
// each class function and the students act on the commands they receive, the demonstration
// goes through the chooser and ends with its student, silence with nobody selected reaches
// the whole class, and strangers asking to join are admitted, refused or withdraw through the
// waiting list. The recording machinery stands in for the screen and monitor engines (the
// simulated students stream no screen). Run inside tools/netns.
#include <gtest/gtest.h>

#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibComm/TextMarks.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "View/MainView/MainViewController.h"
#include "View/Thumb/ThumbListView/RegisterView.h"
#include "tests/LibTeacherFrame/functions/FakeMachinery.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomUITest.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"

namespace {

using FD = FunctionDispatcher;

class ConsoleLiveClassTest : public classroom_ui::ClassroomUITest {
protected:
    void SetUp() override {
        ClassroomUITest::SetUp();
        TopView::setSuperView(window());  // the popups show over the test's window
    }
    void TearDown() override {
        if (m_console) m_console->view()->removeFromSuperview();
        m_console = nullptr;
        TopView::setSuperView(nullptr);
        ClassroomUITest::TearDown();
    }

    // The console over the running class, with the recording engines plugged into its core.
    MainViewController& openConsole() {
        auto& functions = CoreOf(classroom()).Functions();
        FunctionMachinery machinery = functions.Machinery();
        machinery.screen = &m_screen;
        machinery.monitor = &m_monitor;
        functions.SetMachinery(machinery);
        m_console = fnd::make<MainViewController>(&classroom());
        setRoot(m_console.get());
        runUntilIdle();
        return *m_console;
    }

    void press(int64_t type) {
        m_console->leftMenu()->menuPressedWithType(type);
        runUntilIdle();
    }
    void pressHeader(NSInteger tag) {
        for (BaseButton* b : m_console->headerButtons())
            if (b->tag() == tag) m_console->optionChanged(b);
        runUntilIdle();
    }
    bool hasViewItem(int64_t type) const {
        for (const auto& b : m_console->headViewSegment()->buttons())
            if (b->tag() == type) return true;
        return false;
    }
    // Every student in `students` reports the function bit `bit` as running (or not).
    bool studentsReport(std::initializer_list<size_t> students, uint64_t bit, bool running) {
        return waitUntil([&] {
            for (size_t k : students)
                if (((live().group(k).State() & bit) != 0) != running) return false;
            return true;
        });
    }
    std::string toastText() const {
        return EventMessageView::shareInstance()->messageView()->text();
    }

    functions_test::Journal m_journal;
    functions_test::FakeScreen m_screen{m_journal};
    functions_test::FakeMonitor m_monitor{m_journal};
    fnd::Ref<MainViewController> m_console;
};

TEST_F(ConsoleLiveClassTest, MenuEntriesStartAndStopTheirFunctionsOnTheStudents) {
    startClass(3);
    auto& console = openConsole();
    ASSERT_TRUE(waitForMembers(3));
    ASSERT_TRUE(logInStudents(3));

    // Broadcast: the screen source of this class is not mirroring; the students run the
    // broadcast and say nothing else, so no hint, until they keep asking for a picture.
    press(FD::kBroadcast);
    EXPECT_EQ(console.selectedMenuType(), FD::kBroadcast);
    EXPECT_TRUE(studentsReport({0, 1, 2}, fncode::kBroadcast, true));
    EXPECT_TRUE(m_journal.Has("broadcast.run"));
    EXPECT_TRUE(waitUntil([&] {
        for (size_t k = 0; k < 3; ++k)
            if (!member(k)->hasState(fncode::kBroadcast)) return false;
        return true;
    }));
    advance(FD::kSilentClassSeconds);
    EXPECT_EQ(toastText().find(oc::localizedText("toast_select_airplay_mirror")),
              std::string::npos);
    for (size_t k = 0; k < 3; ++k) live().group(k).RequestFullScreen();
    EXPECT_TRUE(waitUntil([&] { return classroom().screenRequests() >= 3; }));
    advance(FD::kScreenCheckSeconds);
    EXPECT_NE(toastText().find(oc::localizedText("toast_select_airplay_mirror")),
              std::string::npos);
    press(FD::kBroadcast);
    EXPECT_EQ(console.selectedMenuType(), 0);
    EXPECT_TRUE(studentsReport({0, 1, 2}, fncode::kBroadcast, false));

    struct Entry {
        int64_t type;
        uint64_t bit;
        int64_t viewItem;  // 0: none
    };
    for (const Entry& e : {Entry{FD::kFileSend, fncode::kFileCast, FD::kFileSendView},
                           Entry{FD::kFileCollect, fncode::kFileCollect, 0}}) {
        SCOPED_TRACE(e.type);
        press(e.type);
        EXPECT_EQ(console.selectedMenuType(), e.type);
        EXPECT_TRUE(studentsReport({0, 1, 2}, e.bit, true));
        if (e.viewItem) EXPECT_TRUE(hasViewItem(e.viewItem));
        press(e.type);
        EXPECT_EQ(console.selectedMenuType(), 0);
        EXPECT_TRUE(studentsReport({0, 1, 2}, e.bit, false));
        if (e.viewItem) EXPECT_FALSE(hasViewItem(e.viewItem));
    }

    // Roll call: the entry only brings its view; the roll call itself starts there.
    press(FD::kRollCall);
    EXPECT_EQ(console.headViewSegment()->selectedType(), FD::kRollCallView);
    press(FD::kRollCall);
    EXPECT_FALSE(hasViewItem(FD::kRollCallView));
    EXPECT_EQ(classroom().function(), kFunctionNone) << "nothing started on the students";

    // Monitoring with one student selected starts with that student.
    member(1)->setBSelected(true);
    press(FD::kMonitor);
    EXPECT_EQ(console.selectedMenuType(), FD::kMonitor);
    ASSERT_TRUE(waitUntil([&] { return m_journal.Has("monitor.start"); }));
    ASSERT_EQ(m_monitor.watched.size(), 3u);
    EXPECT_EQ(m_monitor.watched.front(), live().group(1).Address());
    press(FD::kMonitor);
    EXPECT_TRUE(waitUntil([&] { return m_journal.Has("monitor.stop"); }));
    member(1)->setBSelected(false);

    // Demonstration of the first student to those the chooser leaves ticked (all the others).
    member(0)->setBSelected(true);
    press(FD::kDemo);
    DemoSelectMemberView* chooser = console.demoSelectMemberView();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(console.selectedMenuType(), 0) << "the entry waits for the chooser";
    EXPECT_EQ(chooser->shownMembers().size(), 2u);
    chooser->clickedItem(DemoSelectMemberView::kOk);
    runUntilIdle();
    EXPECT_EQ(console.selectedMenuType(), FD::kDemo);
    EXPECT_TRUE(waitUntil([&] {
        return live().group(0).Received(cmdword::kStart | fncode::kMonitor) >= 1 &&
               live().group(1).Received(cmdword::kStart | fncode::kBroadcast) >= 2 &&
               live().group(2).Received(cmdword::kStart | fncode::kBroadcast) >= 2;
    })) << "the demonstrated student sends its screen, the others show it";

    // The demonstrated student leaves: the core ends the demonstration and the entry follows.
    live().group(0).LogOut();
    EXPECT_TRUE(waitUntil([&] { return console.selectedMenuType() == 0; }));
    EXPECT_EQ(classroom().function(), kFunctionNone);
    ASSERT_TRUE(logInStudents(3));

    // Silence with multi-selection on and nobody selected: the whole class.
    member(0)->setBSelected(false);
    classroom().setBMonitorMultiple(true);
    ASSERT_TRUE(classroom().selectedMembers().empty());
    pressHeader(MainViewController::kSilenceButton);
    EXPECT_FALSE(classroom().bMonitorMultiple());
    EXPECT_NE(toastText().find(oc::localizedText("toast_silence_class")), std::string::npos);
    EXPECT_TRUE(waitUntil([&] {
        for (size_t k = 0; k < 3; ++k)
            if (live().group(k).Received(cmdword::kStart | fncode::kSilence) < 1) return false;
        return true;
    }));
    EXPECT_TRUE(studentsReport({0, 1, 2}, fncode::kSilence, true));
}

BaseButton* menuButton(MainViewController& console, int64_t type) {
    for (const auto& b : console.leftMenu()->buttons())
        if (b->tag() == type) return b.get();
    return nullptr;
}

// A roll call holds the menu only while its round is out: once every student has answered
// the other entries are free, and one of them leaves the roll call and starts. A held entry
// says why it does nothing; a chosen function takes the place of the message panel.
TEST_F(ConsoleLiveClassTest, TheMenuIsFreeOnceARollCallEndsByItselfAndAHeldEntrySaysWhy) {
    startClass(2);
    auto& console = openConsole();
    ASSERT_TRUE(waitForMembers(2));
    ASSERT_TRUE(logInStudents(2));

    pressHeader(MainViewController::kMessageButton);
    advance(1);
    ASSERT_FALSE(console.messageView()->isHidden());
    tap(menuButton(console, FD::kRollCall));
    advance(1);
    EXPECT_EQ(console.selectedMenuType(), FD::kRollCall);
    EXPECT_TRUE(console.messageView()->isHidden()) << "the roll call is not hidden under it";
    RegisterView* rollCall = console.thumbListCtrlView()->registerView();
    ASSERT_NE(rollCall, nullptr);
    EXPECT_TRUE(menuButton(console, FD::kFileSend)->isEnabled()) << "no round out yet";

    tap(rollCall->startButton());
    ASSERT_TRUE(
        waitUntil([&] { return classroom().function() == RegisterView::kRollCallFunction; }));
    BaseButton* fileSend = menuButton(console, FD::kFileSend);
    EXPECT_FALSE(fileSend->isEnabled()) << "held while the students answer";
    tap(fileSend);
    runUntilIdle();
    ASSERT_NE(EventMessageView::shareInstance()->alertView(), nullptr) << "a held entry says why";
    EXPECT_NE(EventMessageView::shareInstance()->alertView()->message().find("File distribution"),
              std::string::npos);
    EXPECT_EQ(console.selectedMenuType(), FD::kRollCall);
    EventMessageView::shareInstance()->dismissWithAnimation(false);

    ASSERT_TRUE(answerRollCall(0, "Anna", "S-1"));
    ASSERT_TRUE(answerRollCall(1, "Ben", "S-2"));
    ASSERT_TRUE(waitUntil([&] { return rollCall->startButton()->tag() == RegisterView::kStart; }))
        << "the roll call ends by itself";
    EXPECT_TRUE(fileSend->isEnabled()) << "the menu is free";

    tap(fileSend);
    runUntilIdle();
    EXPECT_EQ(console.selectedMenuType(), FD::kFileSend);
    EXPECT_FALSE(hasViewItem(FD::kRollCallView));
    EXPECT_EQ(console.headViewSegment()->selectedType(), FD::kFileSendView);
    EXPECT_TRUE(studentsReport({0, 1}, fncode::kFileCast, true));
    EXPECT_FALSE(menuButton(console, FD::kRollCall)->isEnabled()) << "file distribution holds";
    tap(fileSend);
    runUntilIdle();
    EXPECT_EQ(console.selectedMenuType(), 0);
}

// The header's buttons and the settings menu's waiting list on the live class.
TEST_F(ConsoleLiveClassTest, HeaderActionsAndSettingsEntriesReachTheClass) {
    startClass(3);
    auto& console = openConsole();
    ASSERT_TRUE(waitForMembers(3));
    ASSERT_TRUE(logInStudents(3));
    const auto silenced = [&](size_t k) {
        return live().group(k).Received(cmdword::kStart | fncode::kSilence);
    };

    // Silence of two multi-selected students: only those two, and the multi-selection ends.
    classroom().setBMonitorMultiple(true);
    member(0)->setBSelected(true);
    member(2)->setBSelected(true);
    pressHeader(MainViewController::kSilenceButton);
    EXPECT_FALSE(classroom().bMonitorMultiple());
    const std::string blackedOut = "Blacked out: " + textmarks::Isolated("Student 1") + ", " +
                                   textmarks::Isolated("Student 3") + ".";
    EXPECT_NE(toastText().find(blackedOut), std::string::npos) << toastText();
    EXPECT_TRUE(studentsReport({0, 2}, fncode::kSilence, true));
    EXPECT_EQ(silenced(1), 0u) << "the third is left alone";

    // Unsilence releases the class.
    pressHeader(MainViewController::kUnsilenceButton);
    EXPECT_NE(toastText().find(oc::localizedText("toast_unsilence_class")), std::string::npos);
    EXPECT_TRUE(studentsReport({0, 1, 2}, fncode::kSilence, false));

    // One student tapped, without multi-selection: the whole class goes dark, and the notice
    // says so rather than leave the teacher thinking of the one student.
    member(1)->setBSelected(true);
    pressHeader(MainViewController::kSilenceButton);
    EXPECT_NE(toastText().find(oc::localizedText("toast_silence_class")), std::string::npos)
        << toastText();
    EXPECT_TRUE(studentsReport({0, 1, 2}, fncode::kSilence, true));
    pressHeader(MainViewController::kUnsilenceButton);
    EXPECT_TRUE(studentsReport({0, 1, 2}, fncode::kSilence, false));
    member(1)->setBSelected(false);

    // Auto connect toggles the button and the class model's lock, both ways.
    BaseButton* autoConnect = nullptr;
    for (BaseButton* b : console.headerButtons())
        if (b->tag() == MainViewController::kAutoConnectButton) autoConnect = b;
    ASSERT_NE(autoConnect, nullptr);
    const bool was = autoConnect->isSelected();
    for (const bool on : {!was, was}) {
        pressHeader(MainViewController::kAutoConnectButton);
        EXPECT_EQ(autoConnect->isSelected(), on);
        EXPECT_EQ(CoreOf(classroom()).LockClassModel(), on ? 1 : 0);
    }

    // The message panel opened with one student selected talks with that student.
    member(1)->setBSelected(true);
    pressHeader(MainViewController::kMessageButton);
    ASSERT_NE(console.messageView()->currentTalk(), nullptr);
    ASSERT_EQ(console.messageView()->currentTalk()->talkers().size(), 1u);
    EXPECT_EQ(console.messageView()->currentTalk()->talkers()[0].get(), member(1));
    pressHeader(MainViewController::kMessageButton);
    member(1)->setBSelected(false);

    // Settings entry 0 shows the waiting list.
    console.clickedSetting(0);
    runUntilIdle();
    ASSERT_NE(console.waitingConnectionView(), nullptr);
    EXPECT_FALSE(console.waitingConnectionView()->isHidden());
}

// Settings entry 3 takes the students who left out of the class, and only them; with every
// student in it takes nobody.
TEST_F(ConsoleLiveClassTest, RemovingDisconnectedStudentsTakesOnlyThoseWhoLeft) {
    startClass(3);
    auto& console = openConsole();
    ASSERT_TRUE(waitForMembers(3));
    ASSERT_TRUE(logInStudents(3));

    console.clickedSetting(3);
    runUntilIdle();
    EXPECT_EQ(classroom().members().size(), 3u) << "everyone is in";

    const fnd::Ref<MemberInfo> left(member(1));
    ASSERT_NE(left.get(), nullptr);
    live().group(1).LogOut();
    ASSERT_TRUE(waitUntil([&] { return !left->bLoggedIn(); }));
    console.clickedSetting(3);
    ASSERT_TRUE(waitUntil([&] { return classroom().members().size() == 2; }))
        << classroom().members().size() << " members";
    for (const auto& m : classroom().members()) {
        EXPECT_NE(m.get(), left.get()) << "the one who left is gone";
        EXPECT_TRUE(m->bLoggedIn());
    }
}

TEST_F(ConsoleLiveClassTest, WaitingListAdmitsRefusesAndForgetsStrangers) {
    startClass(1, "7B", 3);  // students 1 to 3 are strangers to the class
    auto& console = openConsole();
    WaitingConnectionView* list = console.waitingConnectionView();
    ASSERT_NE(list, nullptr);
    for (size_t k = 1; k <= 3; ++k) live().group(k).LogIn();
    ASSERT_TRUE(waitUntil([&] { return list->members().size() == 3; }));
    EXPECT_FALSE(list->isHidden()) << "a request brings the list up";
    EXPECT_EQ(classroom().members().size(), 1u);
    const auto rowOf = [&](size_t k) {
        for (uint64_t row = 0; row < list->members().size(); ++row)
            if (list->members()[row]->ipAddress() == live().group(k).Address()) return row;
        return uint64_t{99};
    };
    const auto tap = [&](size_t k) {
        list->extScrollViewDidSelectAtRowColumn(list->grid(), rowOf(k), 0);
    };

    // Accept the first stranger only.
    tap(2);
    tap(3);
    list->clickedItem(WaitingConnectionView::kAccept);
    EXPECT_EQ(list->members().size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return member(1) != nullptr; }));

    // Deny the second: its device hears the refusal and the entry is gone.
    tap(2);
    list->clickedItem(WaitingConnectionView::kDeny);
    ASSERT_EQ(list->members().size(), 1u);
    EXPECT_EQ(list->members()[0]->ipAddress(), live().group(3).Address());
    EXPECT_TRUE(
        waitUntil([&] { return live().channel(2).Packets().CountOf(packet_type::CTRJ) >= 1; }));

    // The third withdraws its request; by then the denied one has not come back.
    live().channel(3).Finder().CancelConnect(0);
    EXPECT_TRUE(waitUntil([&] { return list->members().empty(); }));
    list->clickedItem(WaitingConnectionView::kAcceptAll);
    runUntilIdle();
    EXPECT_EQ(member(2), nullptr) << "the denied student stays out";
    EXPECT_EQ(member(3), nullptr);
    EXPECT_EQ(classroom().members().size(), 2u);

    // Unattended, the class takes the next request itself and nobody is asked.
    classroom().setAcceptsRequests(true);
    live().group(3).LogIn();
    EXPECT_TRUE(waitUntil([&] { return member(3) != nullptr; }));
    EXPECT_TRUE(list->members().empty());
}

}  // namespace
