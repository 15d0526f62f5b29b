#include "Library/LibFrameServices/FunctionRecords.h"
#include "tests/LibTeacherFrame/session/SessionFixture.h"

namespace session_test {
namespace {

struct ModifyCase {
    const char* name;
    uint64_t appliedBefore;
    uint64_t word;
    uint64_t appliedAfter;
};

TEST(ModifyMemberCommand, AppliesWordsByTheirModifiers) {
    const ModifyCase cases[] = {
        {"start monitor sets bit 3", 0, 0x8000000000000008, 0x8},
        {"stop monitor clears bit 3", 0x9, 0x9000000000000008, 0x1},
        {"no function bits keeps 5 and 19 only", 0xFF | (1ull << 19) | (0x3Cull << 44),
         0x8000000000000000, (1ull << 5) | (1ull << 19)},
        {"plain command changes nothing", 0x1, 0x0000000000000040, 0x1},
        {"bit 17 copies the value bits", 0, 0x8000000000020000 | (0x3Cull << 44),
         (1ull << 17) | (0x3Cull << 44)},
        {"bit 61 neither starts nor stops", 0x1, 0xA000000000000002, 0x1},
    };
    for (const ModifyCase& c : cases) {
        tagMEMBERINFO member;
        member.appliedState = c.appliedBefore;
        CommandSender::ModifyMemberCommand(member, c.word);
        EXPECT_EQ(member.appliedState, c.appliedAfter) << c.name;
    }
}

class CommandSenderTest : public SessionFixture {
protected:
    void SetUp() override {
        LogIn(1, "Student 1");
        LogIn(2, "Student 2");
        sent.clear();
        services.Clear();
    }
};

TEST_F(CommandSenderTest, StartIsAppliedAndRememberedStopIsAppliedOnly) {
    const auto start = Command(0x8000000000000008, 20, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(commands.SendCommandAll(true, start));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(MessCommand(sent[0]), start);
    for (const auto& m : members.All()) EXPECT_EQ(m->appliedState, 0x8u);
    EXPECT_EQ(std::vector<uint8_t>(commands.Remembered(4).begin(), commands.Remembered(4).end()),
              start);
    ASSERT_TRUE(commands.SendCommandAll(true, Command(0x9000000000000008)));
    for (const auto& m : members.All()) EXPECT_EQ(m->appliedState, 0u);
    EXPECT_EQ(WordOf(commands.Remembered(4)), 0x8000000000000008u);
    ASSERT_TRUE(commands.SendCommandAll(true, Command(0x8000000000000000)));
    EXPECT_EQ(WordOf(commands.Remembered(0)), 0x8000000000000000u);
}

TEST_F(CommandSenderTest, RefusedCommandSendsNothingAndChangesNoState) {
    const auto tooLong = Command(0x8000000000000001, 917);
    const uint32_t one[1] = {Ip(1)};
    EXPECT_FALSE(commands.SendCommandAll(true, tooLong));
    EXPECT_FALSE(commands.SendCommand(one, tooLong));
    EXPECT_FALSE(commands.SendCommandToItem(*members.FindMemberByIp(Ip(1)), tooLong));
    EXPECT_TRUE(sent.empty());
    for (const auto& m : members.All()) EXPECT_EQ(m->appliedState, 0u);
    EXPECT_TRUE(commands.Remembered(1).empty());
    // So the next state report triggers no refused retry either.
    actions.ProcessMemberAction(Action(kActionAnnounce, Ip(1), Report(0)));
    EXPECT_TRUE(sent.empty());
}

TEST_F(CommandSenderTest, StateReportsResyncMissingAndUnwantedFunctions) {
    const auto broadcast = Command(0x8000000000000001, 40);
    ASSERT_TRUE(commands.SendCommandAll(true, broadcast));
    sent.clear();
    // Member 1 reports no broadcast: the remembered start goes to it alone, after every report.
    for (int report = 0; report < 2; ++report)
        actions.ProcessMemberAction(Action(kActionAnnounce, Ip(1), Report(0)));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].to, Ip(1));
    EXPECT_EQ(MessCommand(sent[1]), broadcast);
    sent.clear();
    actions.ProcessMemberAction(Action(kActionAnnounce, Ip(1), Report(0x1)));
    EXPECT_TRUE(sent.empty());
    // Member 2 runs silence (bit 5) that the teacher never started on it.
    actions.ProcessMemberAction(Action(kActionAnnounce, Ip(2), Report(0x1 | 0x20)));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(MessCommand(sent[0]), Command(0x9000000000000020));
    // Monitor (bit 3) is resynchronised by the monitor control.
    members.FindMemberByIp(Ip(2))->appliedState |= 0x8;
    actions.ProcessMemberAction(Action(kActionAnnounce, Ip(2), Report(0x1)));
    EXPECT_NE(std::find(
                  services.calls.begin(), services.calls.end(),
                  "monitor.sync " +
                      [] {
                          char t[9];
                          std::snprintf(t, sizeof t, "%08x", Ip(2));
                          return std::string(t);
                      }()),
              services.calls.end());
}

// A start sent to some members alone (the distribution steering them to its repeat group) is
// theirs: their resync gets it while the others keep the function's own, and the function's
// own start, to them or to all, makes them like the others again.
TEST_F(CommandSenderTest, AStartForSomeMembersIsRememberedForThemAlone) {
    const size_t slot = CommandSender::SlotOf(0x2000);
    const auto own = Command(0x8000000000002000, 45, {1});
    const auto repeat = Command(0x8000000000002000, 45, {2});
    const auto span = [](std::span<const uint8_t> s) {
        return std::vector<uint8_t>(s.begin(), s.end());
    };
    ASSERT_TRUE(commands.SendCommandAll(true, own));
    const uint32_t first[1] = {Ip(1)};
    ASSERT_TRUE(commands.SendMemberStart(first, repeat));
    EXPECT_EQ(MessCommand(sent.back()), repeat);
    EXPECT_EQ(span(commands.Remembered(slot)), own);
    EXPECT_EQ(span(commands.RememberedFor(slot, Ip(1))), repeat);
    EXPECT_EQ(span(commands.RememberedFor(slot, Ip(2))), own);
    sent.clear();
    for (int k : {1, 2}) actions.ProcessMemberAction(Action(kActionAnnounce, Ip(k), Report(0)));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(MessCommand(sent[0]), repeat);
    EXPECT_EQ(MessCommand(sent[1]), own);

    ASSERT_TRUE(commands.SendMemberStart(first, own));
    EXPECT_EQ(span(commands.RememberedFor(slot, Ip(1))), own);
    ASSERT_TRUE(commands.SendMemberStart(first, repeat));
    const auto again = Command(0x8000000000002000, 45, {3});
    ASSERT_TRUE(commands.SendCommandAll(true, again));
    EXPECT_EQ(span(commands.RememberedFor(slot, Ip(1))), again);
}

TEST_F(CommandSenderTest, SelectionDecidesTheAllFormAndReliableSendsNeedLoggedInMembers) {
    state.selection = {Ip(2)};
    ASSERT_TRUE(commands.SendCommandAll(false, Command(0x8000000000000001)));
    EXPECT_EQ(members.FindMemberByIp(Ip(2))->appliedState, 1u);
    EXPECT_EQ(members.FindMemberByIp(Ip(1))->appliedState, 0u);
    tagMEMBERINFO* third = &members.At(2);  // never logged in
    EXPECT_FALSE(commands.SendReliableToMembers(std::span(&third, 1), Command(0x200, 865)));
    EXPECT_TRUE(services.reliable.empty());
    ASSERT_TRUE(commands.SendReliableAll(true, Command(0x200, 865)));
    EXPECT_EQ(services.reliable.at(0).addresses, (std::vector<uint32_t>{Ip(1), Ip(2)}));
    EXPECT_EQ(members.FindMemberByIp(Ip(1))->appliedState, 0u);  // reliable applies nothing
}

TEST_F(CommandSenderTest, CleanHandupLowersOnlyRaisedHands) {
    members.FindMemberByIp(Ip(2))->nState |= cmdword::kHandUp;
    commands.OnCleanHandup();
    ASSERT_EQ(services.reliable.size(), 1u);
    EXPECT_EQ(services.reliable[0].addresses, std::vector<uint32_t>{Ip(2)});
    EXPECT_EQ(WordOf(services.reliable[0].command), 0x3010000000000000u);
}

// A student who joins the class (logs in for the first time) while a function runs for the
// whole class is started on it at once. The console names every member when it starts one for
// the class; a function for some students only, or one that has ended, leaves the newcomer
// alone; and the roll call takes the newcomer's answer like the others'.
TEST_F(CommandSenderTest, ANewcomerIsStartedOnEveryFunctionThatRunsForTheWholeClass) {
    const auto send = [&](bool wholeClass, uint64_t word, uint32_t length) {
        state.selection.clear();
        for (const auto& m : members.All())
            if (wholeClass || m->ipAddress == Ip(1)) state.selection.push_back(m->ipAddress);
        commands.SendCommandAll(false, commands.Build(word, {}, length));
    };
    const auto run = [&](int32_t function, uint64_t bit, uint32_t length, bool wholeClass) {
        if (function >= 0) state.function = function;
        send(wholeClass, cmdword::kStart | bit, length);
    };
    const auto stopAll = [&] {
        commands.SendCommandAll(true, commands.Build(0, {}, 13));
        state.function = SessionState::kFunctionNone;
    };
    const auto silenceOff = [&](bool wholeClass) {
        send(wholeClass, cmdword::kStart | cmdword::kStop | fncode::kSilence, 13);
    };
    const std::vector<uint8_t> rollCall(MemberActions::kGetNamesParamsSize, 0);
    constexpr uint64_t kRollCall = 0x8000000000080000ull;
    struct Case {
        const char* name;
        std::function<void()> begin, end;
        uint64_t expected;  // the start word the newcomer gets; 0: nothing
        uint32_t length;
    };
    const Case cases[] = {
        {"broadcast to the class", [&] { run(kFunctionBroadcast, fncode::kBroadcast, 177, true); },
         stopAll, cmdword::kStart | fncode::kBroadcast, 177},
        {"broadcast to some", [&] { run(kFunctionBroadcast, fncode::kBroadcast, 177, false); },
         stopAll, 0, 0},
        {"silence of the class", [&] { run(-1, fncode::kSilence, 39, true); },
         [&] { silenceOff(true); }, cmdword::kStart | fncode::kSilence, 39},
        {"silence lifted for one",
         [&] {
             run(-1, fncode::kSilence, 39, true);
             silenceOff(false);
         },
         [&] { silenceOff(true); }, 0, 0},
        {"roll call of the class", [&] { actions.StartGetNames({}, rollCall); },
         [&] { actions.StopGetNames(); }, kRollCall, 145},
        {"collection from the class",
         [&] { run(kFunctionFileCollect, fncode::kFileCollect, 13, true); }, stopAll,
         cmdword::kStart | fncode::kFileCollect, 13},
        {"collection that ended",
         [&] {
             run(kFunctionFileCollect, fncode::kFileCollect, 13, true);
             stopAll();
         },
         [] {}, 0, 0},
    };
    int host = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "Newcomer " + std::to_string(host);
        c.begin();
        actions.AcceptClientConnect(StudentRecord(host, name));
        sent.clear();
        LogIn(host, name);
        std::vector<std::vector<uint8_t>> starts;
        for (const SentDatagram& d : sent) {
            GroupMessView view;
            if (ReadGroupMess(d.bytes, view) != MessParse::kOk) continue;
            const bool reaches = d.to == Ip(host) || (view.count > 0 && view.Addresses(Ip(host)));
            const auto command = MessCommand(d);
            if (reaches && WordOf(command) != cmdword::kGreeting) starts.push_back(command);
        }
        const tagMEMBERINFO* newcomer = members.FindMemberByIp(Ip(host));
        ASSERT_NE(newcomer, nullptr);
        ASSERT_TRUE(newcomer->bLoggedIn);
        if (c.expected == 0) {
            EXPECT_TRUE(starts.empty()) << std::hex << WordOf(starts.front());
        } else {
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_EQ(WordOf(starts[0]), c.expected);
            EXPECT_EQ(ReadCommandHead(starts[0]).length, c.length);
            // Applied as for the others: a lost start goes again after the next report.
            EXPECT_NE(newcomer->appliedState & c.expected & 0xFFFFFFFFu, 0u);
        }
        if (c.expected == kRollCall) {
            std::vector<uint8_t> answer(MemberActions::kSetNameSize, 0);
            answer[0] = 'D';
            services.Clear();
            actions.ProcessMemberAction(
                Action(kActionMessage, Ip(host), Command(cmdword::kHandUp, 205, answer)));
            ASSERT_FALSE(services.reliable.empty());
            EXPECT_EQ(services.reliable.back().command[16], 0) << "the answer was refused";
            ASSERT_FALSE(services.events.empty());
            EXPECT_EQ(services.events.back().id, kEvRegisterSubmit);
        }
        c.end();
        ++host;
    }
}

}  // namespace
}  // namespace session_test
