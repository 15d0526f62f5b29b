// The monitor control on the virtual clock with a recording core: which member is shown,
// what each step sends (byte-exact), the switch timer, remote control, and the mended edges
// (an empty member list, the mouse socket's life).
#include <gtest/gtest.h>

#include <vector>

#include "Library/LibDeskMonitor/MonitorControl.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibDeskMonitor/MonitorFakeCore.h"

using namespace monitor;

namespace {

constexpr uint32_t kA = 0x0100000A, kB = 0x0200000A, kC = 0x0300000A;  // 10.0.0.1-3
constexpr uint16_t kDeskPort = 5036;

// A button press at (32768, 16384), as the student reads it.
constexpr uint8_t kMousePress[28] = {0x7C, 0x34, 0x21, 0x23, 0x01, 0x00, 0x00, 0x00, 0x01, 0x02,
                                     0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00};

std::vector<uint8_t> Record() {
    std::vector<uint8_t> record(kMonitorParamsSize);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + 1);
    return record;
}

class MonitorControlTest : public fnd::test::MainLoopTest {
protected:
    void Start(std::vector<uint32_t> members, uint32_t first = 0) {
        monitor.SetMonitorJNIBinderSendCallback(&core);
        monitor.StartMonitor(false, 0x0A00000A, 4806, record, members, first, kDeskPort);
    }
    // The member the last start command went to.
    uint32_t LastShown() {
        uint32_t shown = 0;
        for (const auto& call : core.calls) {
            if (call.what == "send" && call.bytes.size() == 617) shown = call.addresses.at(0);
        }
        return shown;
    }

    std::vector<uint8_t> record = Record();
    FakeMonitorCore core;
    CMonitorControl monitor;
};

}  // namespace

TEST(MonitorRecords, MouseDatagramAndCommandsAreByteExact) {
    const auto press = MouseDatagram(kMouseDown, 32768, 16384);
    EXPECT_EQ(std::vector<uint8_t>(press.begin(), press.end()),
              std::vector<uint8_t>(std::begin(kMousePress), std::end(kMousePress)));
    const auto stop = CommandPacket(0, {});
    EXPECT_EQ(stop, (std::vector<uint8_t>{13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const auto refresh = CommandPacket(kRefreshWord, {});
    EXPECT_EQ(refresh[6], 1);
    const auto voice = VoiceCommand(kB, kDeskPort, true, 0x010203E1, 5335, 5);
    const std::vector<uint8_t> expected = {
        0x4D, 0x56, 0x4D, 0x44, 1,    0,    0,    0,
        0x0A, 0,    0,    0x02, 0xAC, 0x13,  // MVMD, 1, member, port
        0,    0,    0,    0,                 // zero
        2,    0,    0,    0,    0xE1, 0x03, 0x02, 0x01,
        0xD7, 0x14, 5,    0,    0,    0,  // flags, group, port, format
        0,    0,    0,    0,    0,    0,    0,    0};
    EXPECT_EQ(std::vector<uint8_t>(voice.begin(), voice.end()), expected);
}

TEST_F(MonitorControlTest, ShowingAMemberStopsTheOldViewAndAsksForTheScreen) {
    Start({kA, kB, kC}, kB);
    auto calls = core.Take();
    // The index starts just before the chosen member, which counts as shown and is told to
    // stop first.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].addresses, (std::vector<uint32_t>{kA}));
    EXPECT_EQ(calls[0].bytes, CommandPacket(0, {}));
    calls.erase(calls.begin());
    EXPECT_EQ(calls[0].what, "stopTimer");
    EXPECT_EQ(calls[1].what, "stopPassive");
    EXPECT_EQ(calls[1].notify, 0);
    EXPECT_EQ(calls[2].what, "startPassive");
    EXPECT_EQ(calls[2].notify, 1);  // the first member of a monitoring run
    const auto& passive = calls[2].bytes;
    ASSERT_EQ(passive.size(), 164u);
    EXPECT_TRUE(std::equal(passive.begin() + 12, passive.begin() + 16, record.begin() + 4));
    EXPECT_TRUE(std::equal(passive.begin() + 16, passive.begin() + 18, record.begin() + 8));
    EXPECT_TRUE(std::equal(passive.begin() + 52, passive.begin() + 72, record.begin() + 44));
    EXPECT_EQ(passive[76], 0x0A);
    EXPECT_EQ(passive[79], 0x02);  // the shown member
    EXPECT_EQ(calls[3].what, "send");
    EXPECT_EQ(calls[3].addresses, (std::vector<uint32_t>{kB}));
    auto start = CommandPacket(kStartMonitorWord, record);
    EXPECT_EQ(calls[3].bytes, start);
    EXPECT_EQ(start.size(), 617u);
    EXPECT_EQ(monitor.GetMonitorMemberIp(), kB);
    EXPECT_TRUE(monitor.IsMonitorOthers());
    EXPECT_TRUE(monitor.MouseSocketOpen());
}

TEST_F(MonitorControlTest, NextAndPrevWrapAroundTheList) {
    Start({kA, kB, kC}, 0x99);  // not in the list: the first is shown
    EXPECT_EQ(LastShown(), kA);
    core.Take();
    monitor.MonitorPrev();
    const auto calls = core.Take();
    EXPECT_EQ(calls[0].what, "send");  // the stop command to the member left
    EXPECT_EQ(calls[0].addresses, (std::vector<uint32_t>{kA}));
    EXPECT_EQ(calls[0].bytes, CommandPacket(0, {}));
    core.calls = calls;
    EXPECT_EQ(LastShown(), kC);
    EXPECT_EQ(calls[3].notify, 0);  // later members start without a user-interface event
    monitor.MonitorNext();
    EXPECT_EQ(LastShown(), kA);
}

// The turn passes over a student the console does not hear (gone without a word, or logged
// out) and gives it its turn again once heard; while it hears no one, the turn goes on as ever.
TEST_F(MonitorControlTest, TheTurnPassesOverAStudentTheConsoleDoesNotHear) {
    struct Case {
        const char* name;
        std::vector<uint32_t> unheard, heardAgain;
        bool forward;
        uint32_t shownAfterA;
    };
    const Case cases[] = {
        {"the next one unheard", {kB}, {}, true, kC},
        {"the one before unheard", {kC}, {}, false, kB},
        {"all others unheard", {kB, kC}, {}, true, kA},
        {"heard again", {kB}, {kB}, true, kB},
        {"none heard", {kA, kB, kC}, {}, true, kB},
        {"the teacher picked an unheard one", {kA}, {}, true, kB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMonitorControl turn;
        turn.SetMonitorJNIBinderSendCallback(&core);
        for (uint32_t member : c.unheard) turn.MemberDisconnected(member);
        for (uint32_t member : c.heardAgain) turn.MemberConnected(member);
        turn.StartMonitor(false, 0x0A00000A, 4806, record, std::vector<uint32_t>{kA, kB, kC}, kA,
                          kDeskPort);
        ASSERT_EQ(turn.GetMonitorMemberIp(), kA) << "the teacher's pick is shown";
        turn.MonitorPlay();
        if (c.forward)
            advance(CMonitorControl::kDefaultSwitchSeconds);  // its turn is over
        else
            turn.MonitorPrev();
        EXPECT_EQ(turn.GetMonitorMemberIp(), c.shownAfterA);
        turn.StopMonitor();
    }
}

TEST_F(MonitorControlTest, TheSwitchTimerMovesOnAndAWholeScreenRestartsIt) {
    Start({kA, kB, kC});
    monitor.MonitorPlay();
    core.Take();
    advance(4.9);
    EXPECT_EQ(monitor.GetMonitorMemberIp(), kA);
    advance(0.1);
    EXPECT_EQ(monitor.GetMonitorMemberIp(), kB);
    // The voice of the member left is stopped on the way.
    const auto calls = core.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].what, "reliable");
    EXPECT_EQ(calls[0].bytes,
              CommandPacket(kDeskWord, VoiceCommand(kA, kDeskPort, false, 0, 0, 0)));
    advance(4);
    monitor.OnFullFrameReady(ScreenRect{});
    advance(4);
    EXPECT_EQ(monitor.GetMonitorMemberIp(), kB);
    advance(1);
    EXPECT_EQ(monitor.GetMonitorMemberIp(), kC);
    monitor.SetSwitchSecond(5);  // unchanged: the countdown runs on
    monitor.SetSwitchSecond(2);
    advance(2);
    EXPECT_EQ(monitor.GetMonitorMemberIp(), kA);
    monitor.MonitorPlay();  // off
    advance(10);
    EXPECT_EQ(monitor.GetMonitorMemberIp(), kA);
}

TEST_F(MonitorControlTest, RemoteControlTogglesAndEndsWhenTheMemberLeaves) {
    Start({kA, kB});
    core.Take();
    monitor.OnControl();
    EXPECT_TRUE(monitor.RemoteControl());
    monitor.MemberDisconnected(kB);  // not the shown one
    EXPECT_TRUE(monitor.RemoteControl());
    monitor.MemberDisconnected(kA);
    EXPECT_FALSE(monitor.RemoteControl());
    const auto calls = core.Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].bytes, CommandPacket(kDeskWord, ControlCommand(kA, kDeskPort, true)));
    EXPECT_EQ(calls[1].bytes, CommandPacket(kDeskWord, ControlCommand(kA, kDeskPort, false)));
    monitor.RequestRefreshScreen();
    monitor.SyncMemberState(kA);
    monitor.SyncMemberState(kB);
    const auto more = core.Take();
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].bytes, CommandPacket(kRefreshWord, {}));
    EXPECT_EQ(more[1].bytes.size(), 617u);
}

TEST_F(MonitorControlTest, AnEmptyListIsRefusedAndStopClosesTheMouseSocket) {
    Start({});
    EXPECT_FALSE(monitor.IsMonitorOthers());
    EXPECT_FALSE(monitor.MouseSocketOpen());
    EXPECT_TRUE(core.calls.empty());
    EXPECT_EQ(monitor.GetMonitorMemberIp(), 0xFFFFFFFFu);
    monitor.MonitorNext();  // nothing to step to
    EXPECT_TRUE(core.calls.empty());

    Start({kA});
    monitor.MonitorPlay();
    core.Take();
    monitor.StopMonitor();
    EXPECT_FALSE(monitor.IsMonitorOthers());
    EXPECT_FALSE(monitor.MouseSocketOpen());
    EXPECT_FALSE(monitor.AutoSwitching());
    EXPECT_EQ(monitor.GetMemberCount(), 1);
    const auto calls = core.Take();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "stopPassive");
    EXPECT_EQ(calls[0].notify, 1);
    advance(10);
    EXPECT_TRUE(core.calls.empty());
}
