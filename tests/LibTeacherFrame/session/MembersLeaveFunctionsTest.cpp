// The running class function when its students leave, each function by its own rule, and a
// demonstration when its student's program restarts or the student leaves: simulated students
// in the sandbox against the real core, with the screen media and the file-distribution sender
// recorded.
#include "tests/LibTeacherFrame/functions/FakeMachinery.h"
#include "tests/LibTeacherFrame/session/SessionSandbox.h"

namespace session_e2e {
namespace {

class MembersLeaveFunctionsTest : public SessionSandboxTest {
protected:
    // Three logged-in students, Anna, Ben and Carla, and the recording machinery.
    void StartClass(const std::string& className, size_t newcomers = 0) {
        MakeHosts(3 + newcomers);
        Observe({"MemberLogin", "MemberLogout"});
        StartTeacher(className);
        work->Functions().SetMachinery({&screen, nullptr, &fileCast, nullptr});
        for (size_t i = 0; i < 3; ++i) AddGroupStudent(i, kNames[i]).LogIn();
        ASSERT_TRUE(Await("MemberLogin", 3));
    }
    uint32_t Address(size_t i) { return groupStudents[i]->Address(); }
    tagMEMBERINFO& Member(size_t i) { return *work->Members().FindMemberByIp(Address(i)); }
    bool TeacherSeesRunning(size_t i, uint64_t bit) {
        return waitFor([&] { return (Member(i).nState & bit) != 0; }, kPatienceSeconds);
    }
    // Logs out and falls silent, so its later reports do not bring it back by themselves.
    void Leave(size_t i) {
        const size_t before = Count("MemberLogout");
        groupStudents[i]->LogOut();
        groupStudents[i]->Vanish();
        ASSERT_TRUE(Await("MemberLogout", before + 1));
    }
    void Return(size_t i) {
        const size_t before = Count("MemberLogin");
        groupStudents[i] =
            std::make_unique<SimGroupStudent>(StudentHost(i), work->State().channel, kNames[i]);
        ASSERT_TRUE(groupStudents[i]->Joined());
        groupStudents[i]->LogIn();
        ASSERT_TRUE(Await("MemberLogin", before + 1));
    }
    std::string Left(size_t i) { return "filecast.memberlogout " + std::to_string(Address(i)); }

    static constexpr const char* kNames[3] = {"Anna", "Ben", "Carla"};
    functions_test::Journal journal;
    functions_test::FakeScreen screen{journal};
    functions_test::FakeFileCast fileCast{journal};
    functions_test::FakeMonitor monitor{journal};
};

TEST_F(MembersLeaveFunctionsTest, FunctionStopsOnlyWhenItsLastStudentOrItsDemonstratorLeaves) {
    StartClass("8A");
    struct Case {
        const char* name;
        uint64_t code;
        std::vector<size_t> selected;  // empty: everyone
        size_t demonstrator;           // for the demonstration
        uint64_t reportedBit;          // the students' running bit the rule reads; 0: none
        size_t firstLeaver, lastLeaver;
        int32_t function;
    };
    const Case cases[] = {
        {"broadcast to Anna and Ben",
         fncode::kBroadcast,
         {0, 1},
         0,
         fncode::kBroadcast,
         0,
         1,
         kFunctionBroadcast},
        {"Anna demonstrates", fncode::kDemo, {}, 0, 0, 1, 0, kFunctionDemo},
        {"collection from Anna and Ben",
         fncode::kFileCollect,
         {0, 1},
         0,
         fncode::kFileCollect,
         0,
         1,
         kFunctionFileCollect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> selection;
        for (size_t i : c.selected) selection.push_back(Address(i));
        work->ProcessFunction(c.code, selection.data(), static_cast<int>(selection.size()),
                              Address(c.demonstrator));
        ASSERT_EQ(work->State().function, c.function);
        if (c.reportedBit != 0) {
            for (size_t i : c.selected) ASSERT_TRUE(TeacherSeesRunning(i, c.reportedBit));
        }

        Leave(c.firstLeaver);  // the function still has its student or its demonstrator
        EXPECT_EQ(work->State().function, c.function);
        Leave(c.lastLeaver);  // Carla stays logged in, so this is the function's own rule
        EXPECT_EQ(work->State().function, kFunctionNone);
        EXPECT_EQ(work->Members().loggedIn, 1);

        Return(c.firstLeaver);
        Return(c.lastLeaver);
        if (work->State().function != kFunctionNone)  // leave the next case a clean start
            work->ProcessFunction(c.code, nullptr, 0, 0);
    }
}

TEST_F(MembersLeaveFunctionsTest,
       FileDistributionDropsLeaversAndTakesBackReturnersUntilNoneIsLeft) {
    StartClass("8B");
    work->ProcessFunction(fncode::kFileCast, nullptr, 0, 0);
    ASSERT_EQ(work->State().function, kFunctionFileCast);
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(TeacherSeesRunning(i, fncode::kFileCast));

    // Anna leaves: the sender drops her and goes on.
    Leave(0);
    EXPECT_TRUE(journal.Has(Left(0)));
    EXPECT_TRUE(journal.Has("filecast.toast Anna 0"));

    // Ben logs in again while he receives (his program started anew): the sender takes him
    // back, and his receiver gets the distribution's start command again.
    constexpr uint64_t kStart = cmdword::kStart | fncode::kFileCast;
    const size_t relogins = Count("MemberLogin");
    const size_t starts = groupStudents[1]->Received(kStart);
    groupStudents[1]->LogIn();
    const std::string back = "filecast.memberback " + std::to_string(Address(1));
    ASSERT_TRUE(waitFor([&] { return journal.Has(back); }, kPatienceSeconds));
    ASSERT_TRUE(
        waitFor([&] { return groupStudents[1]->Received(kStart) > starts; }, kPatienceSeconds));
    EXPECT_FALSE(journal.Has(Left(1)));
    EXPECT_FALSE(journal.Has("filecast.toast Ben 0"));
    EXPECT_EQ(Count("MemberLogin"), relogins);
    EXPECT_NE(Member(1).appliedState & fncode::kFileCast, 0u);

    // Carla leaves while Ben still receives; then Ben, the last student: the distribution ends.
    Leave(2);
    EXPECT_TRUE(journal.Has(Left(2)));
    EXPECT_TRUE(journal.Has("filecast.toast Carla 0"));
    Leave(1);
    EXPECT_FALSE(journal.Has(Left(1)));
    EXPECT_TRUE(journal.Has("filecast.destroy"));
    EXPECT_EQ(work->State().function, kFunctionNone);
}

TEST_F(MembersLeaveFunctionsTest, WithoutTheErrorRuleAnyLeaverEndsTheFileDistribution) {
    StartClass("8C");
    OrvPreferencesParam preferences;
    preferences.FileCastError = 0;
    work->ApplyPreferences(preferences);
    work->ProcessFunction(fncode::kFileCast, nullptr, 0, 0);
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(TeacherSeesRunning(i, fncode::kFileCast));
    Leave(1);
    EXPECT_FALSE(journal.Has(Left(1)));
    EXPECT_TRUE(journal.Has("filecast.toast Ben 1"));
    EXPECT_EQ(work->State().function, kFunctionNone);
}

TEST_F(MembersLeaveFunctionsTest, ReloginOfAStudentOutsideTheFileDistributionLeavesItAlone) {
    StartClass("8D");
    Observe({"MemberRelogin"});
    for (const int errorRule : {1, 0}) {  // 0: any leaver stops the whole distribution
        SCOPED_TRACE(errorRule);
        OrvPreferencesParam preferences;
        preferences.FileCastError = errorRule;
        work->ApplyPreferences(preferences);
        const uint32_t toAnnaAndBen[] = {Address(0), Address(1)};
        work->ProcessFunction(fncode::kFileCast, toAnnaAndBen, 2, 0);
        ASSERT_EQ(work->State().function, kFunctionFileCast);
        for (size_t i : {0, 1}) ASSERT_TRUE(TeacherSeesRunning(i, fncode::kFileCast));
        journal.Clear();

        // Carla receives nothing; her new login is no news to the distribution.
        const size_t relogins = Count("MemberRelogin");
        groupStudents[2]->LogIn();
        ASSERT_TRUE(Await("MemberRelogin", relogins + 1));
        EXPECT_EQ(work->State().function, kFunctionFileCast);
        EXPECT_TRUE(journal.Lines().empty()) << journal.Lines().front();
        for (size_t i : {0, 1}) EXPECT_NE(Member(i).appliedState & fncode::kFileCast, 0u);

        work->ProcessFunction(fncode::kFileCast, nullptr, 0, 0);  // the next case starts anew
        ASSERT_EQ(work->State().function, kFunctionNone);
        for (size_t i : {0, 1})
            ASSERT_TRUE(waitFor([&] { return (Member(i).nState & fncode::kFileCast) == 0; },
                                kPatienceSeconds));
    }
}

// A student who joins the class while a function runs for the whole class (started, as the
// console does, naming every member) is taken in at its first login: it runs the function, or
// takes the last place in monitoring's turn.
TEST_F(MembersLeaveFunctionsTest, AStudentWhoJoinsWhileAFunctionRunsForTheClassIsTakenIn) {
    static constexpr const char* kNewcomers[] = {"Dora", "Emil", "Fay", "Gus", "Hana"};
    StartClass("8J", std::size(kNewcomers));
    work->Functions().SetMachinery({&screen, &monitor, &fileCast, nullptr});
    const std::vector<uint8_t> rollCall(MemberActions::kGetNamesParamsSize, 0);
    struct Case {
        const char* name;
        uint64_t code;  // 0: the roll call
        uint64_t bit;   // the bit the newcomer reports running; 0: monitoring's turn
    };
    const Case cases[] = {
        {"screen broadcast", fncode::kBroadcast, fncode::kBroadcast},
        {"silence", fncode::kSilence, fncode::kSilence},
        {"roll call", 0, fncode::kRegister},
        {"file collection", fncode::kFileCollect, fncode::kFileCollect},
        {"monitoring in turn", fncode::kMonitor, 0},
    };
    const auto everyone = [&] {
        std::vector<uint32_t> addresses;
        for (const auto& m : work->Members().All()) addresses.push_back(m->ipAddress);
        return addresses;
    };
    size_t next = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> before = everyone();
        if (c.code == 0)
            work->Actions().StartGetNames({}, rollCall);
        else
            work->ProcessFunction(c.code, before.data(), static_cast<int>(before.size()),
                                  Address(0));

        const size_t i = next++;
        const size_t logins = Count("MemberLogin");
        AddGroupStudent(i, kNewcomers[i - 3]).LogIn();
        ASSERT_TRUE(Await("MemberLogin", logins + 1));
        if (c.bit != 0) {
            EXPECT_TRUE(TeacherSeesRunning(i, c.bit));
            EXPECT_TRUE(TeacherSeesRunning(0, c.bit));
        } else {
            ASSERT_EQ(monitor.watched.size(), before.size() + 1);
            EXPECT_EQ(monitor.watched.back(), Address(i));
        }

        if (c.code == 0)
            work->Actions().StopGetNames();
        else if (c.code == fncode::kSilence) {
            const std::vector<uint32_t> now = everyone();
            work->ProcessFunction(c.code | fncode::kStopRequest, now.data(),
                                  static_cast<int>(now.size()), 0);
        } else
            work->ProcessFunction(c.code, nullptr, 0, 0);
        ASSERT_EQ(work->State().function, kFunctionNone);
        if (c.bit != 0)
            ASSERT_TRUE(waitFor([&] { return (Member(i).nState & c.bit) == 0; }, kPatienceSeconds));
    }
}

}  // namespace
}  // namespace session_e2e

namespace session_e2e {
namespace {

class DemonstrationMembersTest : public MembersLeaveFunctionsTest {
protected:
    static constexpr uint64_t kShareStart = cmdword::kStart | fncode::kMonitor;

    // Anna's screen shown to Ben and Carla, and Anna sharing it.
    void StartDemonstration(const std::string& className) {
        StartClass(className);
        Observe({"MemberRelogin", "MemberLogout", "demoMemberLeft"});
        work->ProcessFunction(fncode::kDemo, nullptr, 0, Address(0));
        ASSERT_EQ(work->State().function, kFunctionDemo);
        ASSERT_TRUE(TeacherSeesRunning(0, fncode::kMonitor));
    }
    // Anna's program is killed and, a moment later, runs again and logs in.
    void RestartAnna() {
        groupStudents[0]->Vanish();
        const size_t relogins = Count("MemberRelogin");
        groupStudents[0] =
            std::make_unique<SimGroupStudent>(StudentHost(0), work->State().channel, kNames[0]);
        ASSERT_TRUE(groupStudents[0]->Joined());
        groupStudents[0]->LogIn();
        ASSERT_TRUE(Await("MemberRelogin", relogins + 1));
    }
};

TEST_F(DemonstrationMembersTest,
       ItsStudentsRestartedProgramIsAskedToShareAndItsPictureReceivedAgain) {
    StartDemonstration("8E");
    journal.Clear();

    RestartAnna();
    // The new program is asked to share, with the demonstration's record, and does.
    ASSERT_TRUE(
        waitFor([&] { return groupStudents[0]->Received(kShareStart) > 0; }, kPatienceSeconds));
    const auto record = groupStudents[0]->LastCommand(kShareStart);
    ASSERT_EQ(record.size(), kMonitorCommandLength);
    uint32_t source = 0, demonstration = 0;
    CByteReader(std::span(record).subspan(12 + 68)).ReadU32(source);
    CByteReader(std::span(record).subspan(12 + 600)).ReadU32(demonstration);
    EXPECT_EQ(source, Address(0));
    EXPECT_EQ(demonstration, 1u);
    EXPECT_TRUE(TeacherSeesRunning(0, fncode::kMonitor));
    // The teacher's view of it starts again, quietly: the console keeps its screen.
    const auto lines = journal.Lines();
    const auto destroyed = std::find(lines.begin(), lines.end(), "passive.destroy");
    ASSERT_NE(destroyed, lines.end());
    EXPECT_NE(std::find(destroyed, lines.end(), "receiver.run"), lines.end());
    EXPECT_EQ(work->State().function, kFunctionDemo);
    EXPECT_TRUE(work->Functions().PassiveRunning());
    runUntilIdle();
    EXPECT_EQ(Count("demoMemberLeft"), 0u);

    // Ben, who only watches, logs in again: nothing of the demonstration moves.
    journal.Clear();
    const size_t relogins = Count("MemberRelogin");
    groupStudents[1]->LogIn();
    ASSERT_TRUE(Await("MemberRelogin", relogins + 1));
    EXPECT_TRUE(journal.Lines().empty()) << journal.Lines().front();
    EXPECT_EQ(groupStudents[1]->Received(kShareStart), 0u);
}

TEST_F(DemonstrationMembersTest, ItsStudentLeavingEndsItAndTheTeacherIsToldWho) {
    StartDemonstration("8F");
    struct Case {
        const char* name;
        bool timesOut;      // else logs out
        bool lastLoggedIn;  // Ben and Carla left before
    };
    const Case cases[] = {
        {"Anna logs out while the class watches", false, false},
        {"Anna's device dies, the last one logged in, and times out", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (work->State().function != kFunctionDemo)
            work->ProcessFunction(fncode::kDemo, nullptr, 0, Address(0));
        ASSERT_EQ(work->State().function, kFunctionDemo);
        if (c.lastLoggedIn) {
            Leave(1);
            Leave(2);
            ASSERT_EQ(work->State().function, kFunctionDemo) << "watchers leaving end nothing";
        }
        const size_t told = Count("demoMemberLeft");
        if (c.timesOut) {
            const size_t before = Count("MemberLogout");
            groupStudents[0]->Vanish();
            clockOffsetMs += CGroupMember::kMemberTimeoutMs + 1000;
            ASSERT_TRUE(Await("MemberLogout", before + 1));
        } else {
            Leave(0);
        }
        EXPECT_EQ(work->State().function, kFunctionNone);
        ASSERT_TRUE(Await("demoMemberLeft", told + 1));
        auto* left = ParamOf<MemberInfo>("demoMemberLeft", told, "MemberInfo");
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->defaultName(), "Anna");
        runUntilIdle();
        EXPECT_EQ(Count("demoMemberLeft"), told + 1);

        for (size_t i = 0; i < 3; ++i)
            if (!Member(i).bLoggedIn) Return(i);
    }
    // Stopped by the teacher, it tells nothing.
    work->ProcessFunction(fncode::kDemo, nullptr, 0, Address(0));
    ASSERT_EQ(work->State().function, kFunctionDemo);
    const size_t told = Count("demoMemberLeft");
    work->ProcessFunction(fncode::kDemo, nullptr, 0, 0);  // a second request stops it
    EXPECT_EQ(work->State().function, kFunctionNone);
    Leave(0);
    runUntilIdle();
    EXPECT_EQ(Count("demoMemberLeft"), told);
}

}  // namespace
}  // namespace session_e2e
