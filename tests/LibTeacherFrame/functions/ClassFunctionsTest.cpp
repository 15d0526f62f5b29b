// The class functions' dispatch, toggling, silence, file distribution, file collection, the
// whiteboard and the listener registry, on the recording session and machinery.
#include "tests/LibTeacherFrame/functions/FunctionsFixture.h"

namespace functions_test {
namespace {

using ::testing::ElementsAre;

class ClassFunctionsTest : public FunctionsFixture {};

struct Listener : ITeacherFrameNotify {
    std::vector<std::string> calls;
    void OnFunctionChanged(int f, uint64_t code, int started) override {
        calls.push_back(std::to_string(f) + "/" + std::to_string(code) + "/" +
                        std::to_string(started));
    }
};

TEST_F(ClassFunctionsTest, SilenceIsSentAndStoppedWithoutTouchingTheRunningFunction) {
    settings.silenceCustomText = 1;
    settings.silenceText = "abc";
    const uint32_t kept[1] = {Ip(2)};
    functions.ProcessFunction(fncode::kSilence, kept, 1, 0);
    functions.ProcessFunction(fncode::kSilence, kept, 1, 0);
    functions.ProcessFunction(fncode::kStopRequest | fncode::kSilence, kept, 1, 0);
    const auto sentCommands = Commands();
    ASSERT_EQ(sentCommands.size(), 3u);
    EXPECT_EQ(WordOf(sentCommands[0].command), kStartBit | 0x20);
    EXPECT_EQ(ReadCommandHead(sentCommands[0].command).length, 47u);
    EXPECT_THAT(sentCommands[0].addresses, ElementsAre(Ip(2)));
    EXPECT_EQ(WordOf(sentCommands[2].command), kStartBit | kStopBit | 0x20);
    EXPECT_EQ(ReadCommandHead(sentCommands[2].command).length, 13u);
    EXPECT_THAT(sentCommands[2].addresses, ElementsAre(Ip(2)));
    EXPECT_EQ(state.function, kFunctionNone);
    EXPECT_TRUE(services.events.empty());
}

// A stop request stops its own function and nothing else: asked while nothing runs (the class
// ended it meanwhile) it starts nothing, and it never ends another function.
TEST_F(ClassFunctionsTest, AStopRequestOnlyEverStopsItsOwnFunction) {
    struct Row {
        const char* name;
        uint64_t code;
        int32_t number;
    };
    const Row rows[] = {{"broadcast", fncode::kBroadcast, kFunctionBroadcast},
                        {"monitor", fncode::kMonitor, kFunctionMonitor},
                        {"demo", fncode::kDemo, kFunctionDemo},
                        {"file cast", fncode::kFileCast, kFunctionFileCast},
                        {"file collect", fncode::kFileCollect, kFunctionFileCollect},
                        {"whiteboard", fncode::kWhiteboard, kFunctionWhiteboard}};
    LogIn(1);
    LogIn(2);
    const auto start = [&](const Row& row) {
        functions.ProcessFunction(row.code, nullptr, 0, row.code == fncode::kDemo ? Ip(2) : 0);
        ASSERT_EQ(state.function, row.number);
    };
    for (const Row& asked : rows) {
        SCOPED_TRACE(asked.name);
        functions.StopAll();
        ClearAll();
        functions.ProcessFunction(fncode::kStopRequest | asked.code, nullptr, 0, Ip(2));
        EXPECT_EQ(state.function, kFunctionNone) << "nothing ran: nothing starts";
        EXPECT_TRUE(services.events.empty());

        start(asked);
        ClearAll();
        functions.ProcessFunction(fncode::kStopRequest | asked.code, nullptr, 0, 0);
        EXPECT_EQ(state.function, kFunctionNone);
        EXPECT_THAT(FunctionEvents(), ::testing::Contains("38:" + std::to_string(asked.number)));

        for (const Row& running : rows) {
            if (running.number == asked.number) continue;
            SCOPED_TRACE(std::string("while ") + running.name);
            functions.StopAll();
            start(running);
            ClearAll();
            functions.ProcessFunction(fncode::kStopRequest | asked.code, nullptr, 0, Ip(2));
            EXPECT_EQ(state.function, running.number);
            EXPECT_TRUE(services.events.empty());
        }
    }
    functions.StopAll();
}

TEST_F(ClassFunctionsTest, UnknownCodeOnlyReplacesTheKeptList) {
    const uint32_t kept[2] = {Ip(1), Ip(3)};
    functions.ProcessFunction(0x4, kept, 2, 0);
    EXPECT_THAT(state.selection, ElementsAre(Ip(1), Ip(3)));
    functions.ProcessFunction(0x4, nullptr, 0, 0);
    EXPECT_TRUE(state.selection.empty());
    EXPECT_TRUE(sent.empty());
}

// A request for the running function stops it; a request while another exclusive function
// runs does nothing (broadcast, file distribution, file collection, whiteboard).
TEST_F(ClassFunctionsTest, ExclusiveFunctionsToggleOnlyAgainstThemselves) {
    struct Row {
        const char* name;
        uint64_t code;
        int32_t number;
    };
    const Row rows[] = {{"broadcast", fncode::kBroadcast, kFunctionBroadcast},
                        {"file cast", fncode::kFileCast, kFunctionFileCast},
                        {"file collect", fncode::kFileCollect, kFunctionFileCollect},
                        {"whiteboard", fncode::kWhiteboard, kFunctionWhiteboard}};
    for (const Row& running : rows) {
        for (const Row& asked : rows) {
            SCOPED_TRACE(std::string(asked.name) + " while " + running.name);
            functions.StopAll();
            functions.ProcessFunction(running.code, nullptr, 0, 0);
            ASSERT_EQ(state.function, running.number);
            ClearAll();
            functions.ProcessFunction(asked.code, nullptr, 0, 0);
            if (asked.number == running.number) {
                EXPECT_EQ(state.function, kFunctionNone);
                EXPECT_THAT(FunctionEvents(), ElementsAre("38:" + std::to_string(running.number)));
            } else {
                EXPECT_EQ(state.function, running.number);
                EXPECT_TRUE(services.events.empty());
            }
        }
    }
}

// Monitoring or demonstration asked while another function runs stops that function with its
// own stop operation, so its machinery ends as well, and starts nothing.
TEST_F(ClassFunctionsTest, MonitorOrDemoRequestStopsTheRunningFunctionsMachinery) {
    struct Row {
        const char* name;
        uint64_t code;
        int32_t number;
        const char* machineryStop;
        bool stopCommand;  // the whiteboard's comes with the engine's stop notice
    };
    const Row rows[] = {
        {"broadcast", fncode::kBroadcast, kFunctionBroadcast, "broadcast.stop", true},
        {"file cast", fncode::kFileCast, kFunctionFileCast, "filecast.destroy", true},
        {"whiteboard", fncode::kWhiteboard, kFunctionWhiteboard, "whiteboard.destroy", false}};
    LogIn(1);
    LogIn(2);
    for (const Row& row : rows) {
        for (uint64_t request : {fncode::kMonitor, fncode::kDemo}) {
            SCOPED_TRACE(std::string(row.name) +
                         (request == fncode::kMonitor ? " / monitor" : " / demo"));
            functions.ProcessFunction(row.code, nullptr, 0, 0);
            ASSERT_EQ(state.function, row.number);
            ClearAll();
            functions.ProcessFunction(request, nullptr, 0, Ip(2));
            EXPECT_EQ(state.function, kFunctionNone);
            EXPECT_THAT(FunctionEvents(), ElementsAre("38:" + std::to_string(row.number)));
            EXPECT_TRUE(journal.Has(row.machineryStop));
            EXPECT_FALSE(journal.Has("monitor.start"));
            EXPECT_FALSE(journal.Has("renderer"));
            if (row.stopCommand) {
                EXPECT_THAT(Words(), ElementsAre(0u));  // stop everything
            }
            EXPECT_EQ(functions.GetFileSender(), nullptr);
        }
    }
}

TEST_F(ClassFunctionsTest, MonitorRequestDuringRollCallEndsItsState) {
    state.function = kFunctionRegister;
    Listener listener;
    functions.RegisterCallback(ClassFunctions::kListenFunctionChanges, &listener, 0);
    functions.ProcessFunction(fncode::kMonitor, nullptr, 0, 0);
    EXPECT_EQ(state.function, kFunctionNone);
    EXPECT_THAT(FunctionEvents(), ElementsAre("38:25"));
    EXPECT_THAT(Words(), ElementsAre(0u));
    EXPECT_THAT(listener.calls, ElementsAre("2/8/0"));
}

TEST_F(ClassFunctionsTest, FileCastGoesToLoggedInMembersAndHoldsItsSender) {
    LogIn(1);
    LogIn(3);
    const uint32_t kept[3] = {Ip(3), Ip(2), Ip(9)};
    functions.ProcessFunction(fncode::kFileCast, kept, 3, 0);
    EXPECT_THAT(fileCast.recipients, ElementsAre(Ip(3)));
    auto cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_THAT(cmds[0].addresses, ElementsAre(Ip(3)));
    EXPECT_EQ(ReadCommandHead(cmds[0].command).length, 45u);
    EXPECT_EQ(WordOf(cmds[0].command), kStartBit | 0x2000);
    ASSERT_NE(functions.GetFileSender(), nullptr);
    functions.ProcessFunction(fncode::kFileCast, nullptr, 0, 0);
    EXPECT_EQ(functions.GetFileSender(), nullptr);

    ClearAll();
    functions.ProcessFunction(fncode::kFileCast, nullptr, 0, 0);  // empty list: all logged in
    EXPECT_THAT(fileCast.recipients, ElementsAre(Ip(1), Ip(3)));
}

TEST_F(ClassFunctionsTest, FailedFileSenderLeavesTheFunctionForTheNextRequestToStop) {
    fileCast.fail = true;
    Listener listener;
    functions.RegisterCallback(ClassFunctions::kListenFunctionChanges, &listener, 0);
    functions.ProcessFunction(fncode::kFileCast, nullptr, 0, 0);
    EXPECT_EQ(state.function, kFunctionFileCast);
    EXPECT_TRUE(listener.calls.empty());
    functions.ProcessFunction(fncode::kFileCast, nullptr, 0, 0);
    EXPECT_EQ(state.function, kFunctionNone);
    EXPECT_THAT(listener.calls, ElementsAre("9/8192/0"));
}

TEST_F(ClassFunctionsTest, FileCollectStartsForTheKeptMembersAndStopsForAll) {
    const uint32_t kept[1] = {Ip(1)};
    functions.ProcessFunction(fncode::kFileCollect, kept, 1, 0);
    functions.ProcessFunction(fncode::kFileCollect, kept, 1, 0);
    const auto cmds = Commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(WordOf(cmds[0].command), kStartBit | 0x8000000);
    EXPECT_THAT(cmds[0].addresses, ElementsAre(Ip(1)));
    EXPECT_EQ(WordOf(cmds[1].command), 0u);
    EXPECT_TRUE(cmds[1].addresses.empty());
    EXPECT_THAT(FunctionEvents(), ElementsAre("37:21", "38:21"));
}

TEST_F(ClassFunctionsTest, WhiteboardStartsThroughTheEnginesNotices) {
    LogIn(1);
    LogIn(2);
    functions.ProcessFunction(fncode::kWhiteboard, nullptr, 0, 0);
    EXPECT_TRUE(journal.Has("whiteboard.create"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whiteboard.last.ownerName.data())),
              "Teacher");
    EXPECT_TRUE(Commands().empty());  // no command before the engine shares

    const uint32_t taking[2] = {Ip(1), Ip(2)};
    ClassFunctions::WhiteboardMembers pair{taking, 2};
    functions.WhiteBoardNotify(1, whiteboard.last.startRecord.data(), &pair);
    auto cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(ReadCommandHead(cmds[0].command).length, 53u);
    EXPECT_EQ(WordOf(cmds[0].command), kStartBit | 0x1000000);
    EXPECT_THAT(cmds[0].addresses, ElementsAre(Ip(1), Ip(2)));
    EXPECT_TRUE(std::equal(whiteboard.last.startRecord.begin(), whiteboard.last.startRecord.end(),
                           cmds[0].command.begin() + 12));

    // One member leaves: its release command; the other still draws, so the engine stays.
    ClearAll();
    uint8_t leave[5] = {};
    const uint32_t one = Ip(1);
    std::memcpy(leave, &one, 4);
    functions.WhiteBoardNotify(3, leave, nullptr);
    cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(WordOf(cmds[0].command), kStartBit | kStopBit | 0x1000000);
    EXPECT_EQ(cmds[0].command[12 + 32], 1);
    EXPECT_FALSE(journal.Has("whiteboard.destroy"));
    const uint32_t other = Ip(2);
    std::memcpy(leave, &other, 4);
    functions.WhiteBoardNotify(3, leave, nullptr);
    EXPECT_TRUE(journal.Has("whiteboard.destroy"));

    // A rejoining member gets the remembered start command again.
    ClearAll();
    leave[4] = 1;
    functions.WhiteBoardNotify(3, leave, nullptr);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(WordOf(Commands()[0].command), kStartBit | 0x1000000);
    EXPECT_EQ(Commands()[0].to, Ip(2));
}

TEST_F(ClassFunctionsTest, WhiteboardEngineHearsTheCoreThroughItsCallback) {
    LogIn(1);
    members.At(0).userName = {'A', 'n', 'n'};
    functions.ProcessFunction(fncode::kWhiteboard, nullptr, 0, 0);
    IWhiteBoardServerCallback* core = whiteboard.last.callback;
    ASSERT_NE(core, nullptr);

    WhiteboardMember member;
    ASSERT_TRUE(core->FindMemberByIp(Ip(1), member));
    EXPECT_EQ(member.view.Address(), Ip(1));
    EXPECT_TRUE(member.view.IsLoggedIn());
    EXPECT_EQ(member.userName[0], 'A');
    EXPECT_EQ(member.userName[2], 'n');
    members.At(0).bLoggedIn = 0;
    EXPECT_FALSE(member.view.IsLoggedIn()) << "a live view of the core's record";
    members.At(0).bLoggedIn = 1;
    EXPECT_FALSE(core->FindMemberByIp(Ip(9), member));

    // The engine's own member list reaches the class functions' start.
    const uint32_t taking[1] = {Ip(1)};
    const WhiteboardMembers picked{taking, 1};
    core->WhiteBoardNotify(IWhiteBoardServerCallback::kNotifyStart,
                           whiteboard.last.startRecord.data(), &picked);
    auto cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(WordOf(cmds[0].command), kStartBit | 0x1000000);
    EXPECT_THAT(cmds[0].addresses, ElementsAre(Ip(1)));

    ClearAll();
    const uint32_t lateComer = Ip(2);
    core->WhiteBoardNotify(IWhiteBoardServerCallback::kNotifyLateComer,
                           whiteboard.last.startRecord.data(), &lateComer);
    cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_THAT(cmds[0].addresses, ElementsAre(Ip(2)));
}

TEST_F(ClassFunctionsTest, WhiteboardStartNoticeWithoutTheFunctionOnlyLogs) {
    const auto record = BuildWhiteboardRecord(settings, {0, false});
    functions.WhiteBoardNotify(1, record.data(), nullptr);
    EXPECT_EQ(state.function, kFunctionNone);
    EXPECT_TRUE(sent.empty());
    functions.SetMachinery({});
    functions.ProcessFunction(fncode::kWhiteboard, nullptr, 0, 0);  // no engine: nothing
    EXPECT_EQ(state.function, kFunctionNone);
}

TEST_F(ClassFunctionsTest, ListenersAreRegisteredOnceAndHearFunctionChangesByMask) {
    Listener hears, deaf;
    EXPECT_EQ(functions.RegisterCallback(0x2000, &hears, 7), 1);
    EXPECT_EQ(functions.RegisterCallback(0x20, &hears, 7), 0);  // first mask kept
    EXPECT_EQ(functions.RegisterCallback(0x20, &deaf, 0), 1);
    functions.ProcessFunction(fncode::kFileCollect, nullptr, 0, 0);
    functions.UnRegisterCallback(&hears);
    functions.UnRegisterCallback(&hears);  // ignored
    functions.ProcessFunction(fncode::kFileCollect, nullptr, 0, 0);
    EXPECT_THAT(hears.calls, ElementsAre("21/134217728/1"));
    EXPECT_TRUE(deaf.calls.empty());
}

TEST_F(ClassFunctionsTest, AutoCleanHandupClearsRaisedHandsAfterAStart) {
    settings.autoCleanHandUp = 1;
    LogIn(1);
    members.At(0).nState |= cmdword::kHandUp;
    functions.ProcessFunction(fncode::kFileCollect, nullptr, 0, 0);
    ASSERT_EQ(services.reliable.size(), 1u);
    EXPECT_EQ(WordOf(services.reliable[0].command),
              cmdword::kModifier61 | cmdword::kStop | cmdword::kHandUp);
}

}  // namespace
}  // namespace functions_test
