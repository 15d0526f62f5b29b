// Screen broadcast, monitoring, demonstration, the passive view and the renderer callbacks on
// the recording session and machinery.
#include <thread>

#include "tests/LibTeacherFrame/functions/FunctionsFixture.h"

namespace functions_test {
namespace {

using ::testing::ElementsAre;

class ScreenFunctionsTest : public FunctionsFixture {};

TEST_F(ScreenFunctionsTest, BroadcastStartAndStopDriveTheSourceCaptureAndSender) {
    settings.broadcastQuality = 50;
    const uint32_t kept[2] = {Ip(1), Ip(2)};
    functions.ProcessFunction(fncode::kBroadcast, kept, 2, 0);
    EXPECT_THAT(journal.Lines(),
                ElementsAre("source.start", "capture", "rmsender", "broadcast.run"));
    EXPECT_EQ(screen.lastCapture.fps, 16);
    EXPECT_EQ(screen.lastCapture.bufferWindowMs, 5000);
    EXPECT_EQ(screen.lastStream.groupAddress, "225.2.1.11");
    EXPECT_EQ(screen.lastStream.port, 5030);
    EXPECT_FLOAT_EQ(screen.lastStream.redundancy, 1.2f);
    auto cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(ReadCommandHead(cmds[0].command).length, 177u);
    EXPECT_EQ(WordOf(cmds[0].command), kStartBit | 0x1);
    EXPECT_THAT(cmds[0].addresses, ElementsAre(Ip(1), Ip(2)));

    ClearAll();
    functions.ProcessFunction(fncode::kStopRequest | fncode::kBroadcast, kept, 2, 0);
    EXPECT_THAT(journal.Lines(), ElementsAre("source.stop", "broadcast.stop"));
    EXPECT_THAT(Words(), ElementsAre(0u));
    EXPECT_THAT(FunctionEvents(), ElementsAre("38:0"));
}

// A refused broadcast never started: it raises neither event 37 nor 38.
TEST_F(ScreenFunctionsTest, BroadcastWhoseSenderFailsIsRolledBack) {
    settings.tcpComMode = 1;
    screen.failing = {"tcpsender"};
    functions.ProcessFunction(fncode::kBroadcast, nullptr, 0, 0);
    EXPECT_EQ(state.function, kFunctionNone);
    EXPECT_THAT(FunctionEvents(), ::testing::IsEmpty());
    EXPECT_THAT(Words(), ElementsAre(kStartBit | 0x1, 0u));
    EXPECT_THAT(journal.Lines(), ElementsAre("source.start", "capture", "tcpsender failed",
                                             "broadcast.stop", "source.stop", "broadcast.stop"));
}

TEST_F(ScreenFunctionsTest, MonitorStartsTheControlWithTheWatchedMembers) {
    functions.ProcessFunction(fncode::kMonitor, nullptr, 0, Ip(2));
    EXPECT_THAT(monitor.watched, ElementsAre(Ip(1), Ip(2), Ip(3)));  // logged in or not
    EXPECT_EQ(monitor.first, Ip(2));
    EXPECT_EQ(monitor.callback, &functions);
    ASSERT_EQ(monitor.record.size(), kMonitorRecordSize);
    EXPECT_EQ(monitor.record[600], 0);
    EXPECT_THAT(FunctionEvents(), ElementsAre("37:2"));
    EXPECT_EQ(functions.JNIJTCGetMonitorMemberIp(), Ip(2));

    // The control moves to a student: passive view stopped quietly, then started.
    ASSERT_EQ(functions.StartBroadcastPassiveCallback(
                  DemoColumn(settings, {0, false}, Ip(2), {}).Write(), 1),
              1);
    functions.StopBroadCastTimeCallback();
    functions.StopScreenBroadcastPassiveCallback(0);
    ASSERT_EQ(functions.StartBroadcastPassiveCallback(
                  DemoColumn(settings, {0, false}, Ip(3), {}).Write(), 0),
              1);
    EXPECT_TRUE(journal.Has("monitor.nextmember"));
    EXPECT_THAT(FunctionEvents(), ElementsAre("37:2", "40"));  // event 40 once a run

    ClearAll();
    functions.ProcessFunction(fncode::kMonitor, nullptr, 0, 0);
    EXPECT_THAT(journal.Lines(), ElementsAre("monitor.stop"));
    EXPECT_EQ(monitor.callback, nullptr);
    EXPECT_THAT(FunctionEvents(), ElementsAre("38:2"));
    EXPECT_EQ(functions.JNIJTCGetMonitorMemberIp(), 0xFFFFFFFFu);
}

TEST_F(ScreenFunctionsTest, DemoWithEmptyKeptListShowsTheStudentToTheOthers) {
    functions.ProcessFunction(fncode::kDemo, nullptr, 0, Ip(2));
    EXPECT_EQ(state.function, kFunctionDemo);
    const auto cmds = Commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(WordOf(cmds[0].command), kStartBit | 0x1);
    EXPECT_THAT(cmds[0].addresses, ElementsAre(Ip(1), Ip(3)));
    BroadcastParams shown;
    ASSERT_TRUE(BroadcastParams::Read(std::span(cmds[0].command).subspan(12), shown));
    EXPECT_EQ(shown.source, Ip(2));
    EXPECT_EQ(shown.screenPort, 5330);
    EXPECT_EQ(shown.name[0], 'S');  // "Student 2"
    EXPECT_EQ(WordOf(cmds[1].command), kStartBit | 0x8);
    EXPECT_EQ(ReadCommandHead(cmds[1].command).length, 617u);
    EXPECT_EQ(cmds[1].to, Ip(2));
    EXPECT_EQ(cmds[1].command[12 + 600], 1);
    EXPECT_THAT(FunctionEvents(), ElementsAre("40", "37:3"));  // 37 once the view runs
    EXPECT_TRUE(journal.Has("timer2.start"));
    EXPECT_EQ(screen.lastStream.source, Ip(2)) << "only the student's packets on the group";

    // Timer 2 asks the demonstrating student for a full screen.
    ClearAll();
    functions.OnRefreshTimer();
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(WordOf(Commands()[0].command), cmdword::kRefreshScreen);
    EXPECT_EQ(Commands()[0].to, Ip(2));

    ClearAll();
    functions.ProcessFunction(fncode::kDemo, nullptr, 0, 0);
    EXPECT_THAT(FunctionEvents(), ElementsAre("41", "38:3"));
    EXPECT_THAT(journal.Lines(), ElementsAre("demovoice.off", "timer2.stop", "passive.destroy"));
    EXPECT_FALSE(functions.PassiveRunning());
}

TEST_F(ScreenFunctionsTest, DemoForAStrangerIsIgnored) {
    functions.ProcessFunction(fncode::kDemo, nullptr, 0, Ip(77));
    EXPECT_EQ(state.function, kFunctionNone);
    EXPECT_TRUE(sent.empty());
}

// A passive view that fails at any step leaves nothing running, and posts event 41 only to take
// back the 40 it posted before its receiver failed to run (the window would show a view for
// good); the demonstration stops itself, never having said it started (no 37, no 38).
TEST_F(ScreenFunctionsTest, FailedPassiveStartTearsDownWhatItBuilt) {
    const std::pair<const char*, bool> steps[] = {
        {"renderer", false}, {"rmreceiver", false}, {"receiver.run", true}};
    for (const auto& [step, shown] : steps) {
        SCOPED_TRACE(step);
        ClearAll();
        screen.failing = {step};
        functions.ProcessFunction(fncode::kDemo, nullptr, 0, Ip(2));
        EXPECT_EQ(state.function, kFunctionNone);
        EXPECT_TRUE(journal.Has("passive.destroy"));
        EXPECT_EQ(screen.renderer, nullptr);
        EXPECT_FALSE(functions.PassiveRunning());
        EXPECT_FALSE(journal.Has("timer2.start"));
        int starts = 0, stops = 0;
        for (const auto& e : services.events) {
            starts += e.id == kEvBroadcastStart;
            stops += e.id == kEvBroadcastStop;
            EXPECT_NE(e.id, kEvFunctionStart);
            EXPECT_NE(e.id, kEvFunctionStop);
        }
        EXPECT_EQ(starts, shown ? 1 : 0);
        EXPECT_EQ(stops, starts);
        EXPECT_EQ(Words().back(), 0u);
    }
}

TEST_F(ScreenFunctionsTest, SecondPassiveStopPostsNoSecondEvent) {
    ASSERT_EQ(
        functions.StartBroadcastPassive(DemoColumn(settings, {0, false}, Ip(1), {}).Write(), 0), 1);
    functions.StopBroadcastPassive(1);
    functions.StopBroadcastPassive(1);
    int stops = 0;
    for (const auto& e : services.events) stops += e.id == kEvBroadcastStop;
    EXPECT_EQ(stops, 1);
}

// The full-frame handler runs on the renderer's thread: the event goes out from there; the
// timer, the monitor control and the sound restart run on the main queue.
TEST_F(ScreenFunctionsTest, FullFrameFromTheRendererThreadReachesTheMainQueue) {
    functions.ProcessFunction(fncode::kDemo, nullptr, 0, Ip(2));
    ASSERT_NE(screen.renderer, nullptr);
    ClearAll();
    std::thread rendererThread([this] {
        ScreenRect full{0, 0, 1280, 800};
        screen.renderer->OnFullFrameReady(&full);
    });
    rendererThread.join();
    ASSERT_EQ(services.events.size(), 1u);
    EXPECT_EQ(services.events[0].id, kEvFullScreenReady);
    const auto rect = ScreenRectBytes({0, 0, 1280, 800});
    EXPECT_EQ(services.events[0].payload, std::vector<uint8_t>(rect.begin(), rect.end()));
    EXPECT_TRUE(journal.Lines().empty());  // nothing touched off the main queue
    runUntilIdle();
    EXPECT_THAT(journal.Lines(), ElementsAre("timer2.stop", "demovoice.off"));
    advance(ClassFunctions::kSoundRestartSeconds);
    EXPECT_THAT(journal.Lines(), ElementsAre("timer2.stop", "demovoice.off", "demovoice.on"));
}

TEST_F(ScreenFunctionsTest, FullFrameDuringMonitoringRearmsTheControlAndRestartsItsSound) {
    functions.ProcessFunction(fncode::kMonitor, nullptr, 0, 0);
    ClearAll();
    ScreenRect rect{0, 0, 10, 10};
    functions.OnFullFrameReady(&rect);
    runUntilIdle();
    advance(ClassFunctions::kSoundRestartSeconds);
    EXPECT_THAT(journal.Lines(),
                ElementsAre("monitor.fullframe", "timer2.stop", "recvoice.off", "recvoice.on"));

    // With a screen source that runs all the time the sound is left alone.
    ClearAll();
    screen.sourceAlways = true;
    functions.OnFullFrameReady(&rect);
    runUntilIdle();
    EXPECT_THAT(journal.Lines(), ElementsAre("monitor.fullframe", "timer2.stop"));
}

// A monitor step stops one student's view and starts the next at once: a full frame the first
// view posted just before reaches the main queue after the step and must leave the next view's
// refresh running, or a first picture of the next student that is lost is never asked again.
TEST_F(ScreenFunctionsTest, AFullFrameOfTheViewBeforeAStepLeavesTheNextViewAlone) {
    functions.ProcessFunction(fncode::kMonitor, nullptr, 0, 0);
    const auto column = [&](uint32_t student) {
        return DemoColumn(settings, {0, false}, student, {}).Write();
    };
    ASSERT_EQ(functions.StartBroadcastPassiveCallback(column(Ip(1)), 0), 1);
    ScreenRect rect{0, 0, 10, 10};
    functions.OnFullFrameReady(&rect);
    functions.StopBroadCastTimeCallback();
    functions.StopScreenBroadcastPassiveCallback(0);
    ASSERT_EQ(functions.StartBroadcastPassiveCallback(column(Ip(2)), 0), 1);
    ClearAll();
    runUntilIdle();
    EXPECT_TRUE(journal.Lines().empty()) << "the refresh timer stopped or the control rearmed";

    // The next view's own full frame does its work.
    functions.OnFullFrameReady(&rect);
    runUntilIdle();
    EXPECT_THAT(journal.Lines(), ElementsAre("monitor.fullframe", "timer2.stop", "recvoice.off"));
}

TEST_F(ScreenFunctionsTest, RendererUpdatesBecomeEventsWithTheirBytes) {
    uint8_t bytes[3] = {1, 2, 3};
    ScreenRect size{1, 2, 3, 4};
    functions.SetScreenSize(&size);
    functions.UpdateRect(3, bytes);
    functions.UpdateRectH264(2, bytes);
    functions.UpdateRect(-1, bytes);  // dropped
    ASSERT_EQ(services.events.size(), 3u);
    EXPECT_EQ(services.events[0].id, kEvScreenSize);
    EXPECT_EQ(services.events[0].payload.size(), 16u);
    EXPECT_EQ(services.events[1].payload, std::vector<uint8_t>({1, 2, 3}));
    EXPECT_EQ(services.events[2].id, kEvScreenUpdateH264);
    EXPECT_EQ(services.events[2].payload.size(), 2u);
}

TEST_F(ScreenFunctionsTest, DemoSoundCommandsNameTheDemonstratingStudent) {
    functions.ProcessFunction(fncode::kDemo, nullptr, 0, Ip(3));
    functions.JNIJTCOnDemoVoice();
    ASSERT_EQ(monitor.deskCommand.size(), kDeskDemoSize);
    uint32_t student = 0;
    std::memcpy(&student, monitor.deskCommand.data() + 8, 4);
    EXPECT_EQ(student, Ip(3));
    EXPECT_EQ(monitor.deskCommand[18], 2);
    functions.JNIJTCMonitorNext();
    const auto lines = journal.Lines();
    EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
                ElementsAre("recvoice.off", "monitor.next"));
}

}  // namespace
}  // namespace functions_test
