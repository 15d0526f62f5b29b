// The facade driving simulated students on sandbox hosts: each class function's start and stop
// reaches the chosen students byte for byte with the function events in order, the toggle
// rules between functions, member commands, the member list following the core, and a member
// that logs in late being brought into the running broadcast. The screen, file and whiteboard
// machinery are the recording stand-ins; the commands, sockets and students are real.
#include <gmock/gmock.h>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/ThumbnailPackets.h"
#include "Library/LibOcUtils/NetReachabilityCheck.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "View/Classroom/Classroom.h"
#include "tests/LibTeacherFrame/functions/FakeMachinery.h"
#include "tests/LibTeacherFrame/session/SessionFixture.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomStart.h"
#include "tests/support/NetSandbox.h"
#include "tests/support/ProcessWorkers.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"
#include "tools/student-sim/TeacherMessage.h"

namespace {

using session_test::Command;
using ::testing::ElementsAre;

constexpr double kPatienceSeconds = 30;  // bound on waiting, never a measurement
constexpr uint64_t kStart = 1ull << 63;
constexpr uint64_t kStop = 1ull << 60;

tagMEMBERINFO Known(const sandbox::SandboxHost& host, const std::string& name) {
    tagMEMBERINFO known;
    known.ipAddress = host.addressNetOrder;
    std::copy(host.mac.begin(), host.mac.end(), known.macAddress.begin());
    StoreMemberName(known.defaultName, name);
    return known;
}

struct Student {
    Student(const sandbox::SandboxHost& host, uint32_t channel, uint32_t teacher, std::string name)
        : host(host), name(name), group(host, channel, name), channelSide(host, teacher) {}
    const sandbox::SandboxHost& host;
    std::string name;
    SimGroupStudent group;
    SimStudent channelSide;
};

class ClassroomNetTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        if (!sandbox::InsidePrivateNetns()) GTEST_FAIL() << "run under tools/netns";
        classroom_test::StartProcessWideWorkers();  // outside this test's namespace
        for (const char* name : {"functionExecStart", "functionExecStop"})
            tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this](NSNotification* n) {
                        const auto& info = n->userInfo();
                        auto it = info.find("IntObject");
                        const int64_t value =
                            it == info.end() ? -1 : it->second.object<IntObject>()->value();
                        events.push_back(
                            std::string(n->name() == "functionExecStart" ? "start:" : "stop:") +
                            std::to_string(value));
                    }));
        for (const char* name : {"MemberAdd", "MemberLogin"})
            tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this](NSNotification* n) { ++seen[n->name()]; }));
    }
    void TearDown() override {
        tokens.clear();
        MainLoopTest::TearDown();
    }
    bool Await(const std::function<bool()>& done) { return waitFor(done, kPatienceSeconds); }
    bool Received(Student& s, uint64_t word, size_t count = 1) {
        return Await([&] { return s.group.Received(word) >= count; });
    }
    fnd::Ref<MemberInfo> Info(const Student& s) {
        MemberInfo* m = classroom->FinderMemberByIp(s.host.addressNetOrder);
        return fnd::Ref<MemberInfo>(m);
    }
    ChannelPlan Plan() { return {CoreOf(*classroom).State().channel, false}; }
    const TeacherCoreSettings& Settings() { return CoreOf(*classroom).Settings(); }

    std::vector<std::string> events;
    std::map<std::string, int> seen;
    std::vector<fnd::ObserverToken> tokens;
    fnd::Ref<Classroom> classroom;
};

TEST_F(ClassroomNetTest, FunctionsMemberCommandsAndALateJoinerThroughTheFacade) {
    sandbox::SandboxNetwork network;
    const auto& teacherHost = network.AddHost();
    std::vector<const sandbox::SandboxHost*> hosts;
    for (int i = 0; i < 4; ++i) hosts.push_back(&network.AddHost());

    functions_test::Journal journal;
    functions_test::FakeScreen screen(journal);
    functions_test::FakeMonitor monitor(journal);
    functions_test::FakeFileCast fileCast(journal);
    functions_test::FakeWhiteboard whiteboard(journal);
    classroom = Classroom::create(tempRoot());
    fnd::Ref<Account> account(new Account());
    account->setName("teacher");
    account->setSelectedClassName("7A");
    classroom->setCurrentAccount(account);
    classroom->setLocalAddressForStart(teacherHost.addressNetOrder);
    CoreOf(*classroom).SetMediaServerPort(0);
    CoreOf(*classroom).Functions().SetMachinery({&screen, &monitor, &fileCast, &whiteboard});
    {
        sandbox::ScopedHostNetns inside(teacherHost);
        classroom->start();
        classroom->start();  // once
        classroom_test::AwaitStartEnded(*classroom);
    }
    ASSERT_TRUE(CoreOf(*classroom).State().started);
    const uint32_t channel = CoreOf(*classroom).State().channel;
    const uint32_t teacher = teacherHost.addressNetOrder;

    // Four known students; three are here now, the fourth comes later.
    std::vector<std::unique_ptr<Student>> s;
    for (int i = 0; i < 3; ++i) {
        s.push_back(
            std::make_unique<Student>(*hosts[i], channel, teacher, "Student " + std::to_string(i)));
        ASSERT_TRUE(s.back()->group.Joined());
        classroom->AcceptClientConnect(Known(*hosts[i], s.back()->name));
    }
    classroom->AcceptClientConnect(Known(*hosts[3], "Student 3"));
    ASSERT_TRUE(Await([&] { return seen["MemberAdd"] >= 4; }));
    ASSERT_EQ(classroom->members().size(), 4u);
    for (int i = 0; i < 3; ++i) s[i]->group.LogIn();
    ASSERT_TRUE(Await([&] { return seen["MemberLogin"] >= 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Info(*s[i])->bLoggedIn());  // the member list follows the core
        ASSERT_TRUE(Received(*s[i], cmdword::kGreeting));
    }
    EXPECT_FALSE(classroom->FinderMemberByIp(hosts[3]->addressNetOrder)->bLoggedIn());
    const Classroom::Members firstTwo = {Info(*s[0]), Info(*s[1])};

    // Screen broadcast to two students, then off: stop everything to all.
    classroom->setMembersBroadcast(firstTwo, true);
    const auto broadcastRecord = BroadcastColumn(Settings(), Plan(), teacher).Write();
    const auto broadcastStart =
        Command(kStart | 0x1, 177, {broadcastRecord.begin(), broadcastRecord.end()});
    for (int i : {0, 1}) {
        ASSERT_TRUE(Received(*s[i], kStart | 0x1));
        EXPECT_EQ(s[i]->group.LastCommand(kStart | 0x1), broadcastStart);
    }
    classroom->setMembersBroadcast(firstTwo, false);
    for (int i : {0, 1, 2}) ASSERT_TRUE(Received(*s[i], 0));
    EXPECT_EQ(s[0]->group.LastCommand(0), Command(0, 13));
    EXPECT_EQ(s[2]->group.Received(kStart | 0x1), 0u);  // not chosen
    EXPECT_TRUE(journal.Has("broadcast.run") && journal.Has("broadcast.stop"));

    // Toggling: file collection runs; a broadcast request does nothing; a monitoring request
    // stops the file collection and starts nothing.
    classroom->setMembersFilecollect({Info(*s[2])}, true);
    ASSERT_TRUE(Received(*s[2], kStart | 0x8000000));
    EXPECT_EQ(s[2]->group.LastCommand(kStart | 0x8000000), Command(kStart | 0x8000000, 13));
    classroom->setMembersBroadcast(firstTwo, true);
    EXPECT_EQ(classroom->function(), kFunctionFileCollect);
    classroom->setMembersMonitor(firstTwo, true);
    EXPECT_EQ(classroom->function(), kFunctionNone);
    EXPECT_FALSE(journal.Has("monitor.start"));
    for (int i : {0, 1, 2}) ASSERT_TRUE(Received(*s[i], 0, 2));

    // Silence (not exclusive) on and off for one student.
    classroom->setMembersSilence({Info(*s[2])}, true);
    const auto silence = BuildSilenceRecord(Settings());
    ASSERT_TRUE(Received(*s[2], kStart | 0x20));
    EXPECT_EQ(s[2]->group.LastCommand(kStart | 0x20),
              Command(kStart | 0x20, silence.length, silence.record));
    classroom->setMembersSilence({Info(*s[2])}, false);
    ASSERT_TRUE(Received(*s[2], kStart | kStop | 0x20));
    EXPECT_EQ(s[2]->group.LastCommand(kStart | kStop | 0x20), Command(kStart | kStop | 0x20, 13));

    // Demonstration of student 0 to everybody else.
    classroom->setMembersDemoFromMember({}, true, Info(*s[0]).get());
    std::array<uint8_t, 64> name{};
    const std::string shown = "Student 0";
    for (size_t i = 0; i < shown.size(); ++i) name[2 * i] = static_cast<uint8_t>(shown[i]);
    const auto demoRecord =
        DemoColumn(Settings(), Plan(), s[0]->host.addressNetOrder, name).Write();
    const auto monitorRecord =
        BuildMonitorRecord(Settings(), Plan(), "teacher", s[0]->host.addressNetOrder, true);
    for (int i : {1, 2}) {
        ASSERT_TRUE(Received(*s[i], kStart | 0x1, 1 + (i == 1 ? 1 : 0)));
        EXPECT_EQ(s[i]->group.LastCommand(kStart | 0x1),
                  Command(kStart | 0x1, 177, {demoRecord.begin(), demoRecord.end()}));
    }
    ASSERT_TRUE(Received(*s[0], kStart | 0x8));
    EXPECT_EQ(s[0]->group.LastCommand(kStart | 0x8),
              Command(kStart | 0x8, 617, {monitorRecord.begin(), monitorRecord.end()}));
    classroom->setMembersDemoFromMember({}, false, Info(*s[0]).get());
    EXPECT_EQ(classroom->function(), kFunctionNone);

    // File distribution to the first two, then off.
    classroom->setMembersFilecast(firstTwo, true);
    const auto castRecord = BuildFileCastRecord(Settings(), Plan(), teacher);
    for (int i : {0, 1}) {
        ASSERT_TRUE(Received(*s[i], kStart | 0x2000));
        EXPECT_EQ(s[i]->group.LastCommand(kStart | 0x2000),
                  Command(kStart | 0x2000, 45, {castRecord.begin(), castRecord.end()}));
    }
    EXPECT_THAT(fileCast.recipients,
                ElementsAre(s[0]->host.addressNetOrder, s[1]->host.addressNetOrder));
    EXPECT_TRUE(classroom->isFileSendRunning());
    classroom->setMembersFilecast(firstTwo, true);  // the second request stops it
    EXPECT_FALSE(classroom->isFileSendRunning());

    // Whiteboard: nothing goes out until the engine shares.
    classroom->setWhiteboard(true);
    const uint32_t drawing[3] = {s[0]->host.addressNetOrder, s[1]->host.addressNetOrder,
                                 s[2]->host.addressNetOrder};
    ClassFunctions::WhiteboardMembers taking{drawing, 3};
    CoreOf(*classroom).Functions().WhiteBoardNotify(1, whiteboard.last.startRecord.data(), &taking);
    const auto wbRecord = BuildWhiteboardRecord(Settings(), Plan());
    for (int i : {0, 1, 2}) {
        ASSERT_TRUE(Received(*s[i], kStart | 0x1000000));
        EXPECT_EQ(s[i]->group.LastCommand(kStart | 0x1000000),
                  Command(kStart | 0x1000000, 53, {wbRecord.begin(), wbRecord.end()}));
    }
    classroom->setWhiteboard(false);
    EXPECT_TRUE(journal.Has("whiteboard.destroy"));

    ASSERT_TRUE(Await([&] { return events.size() >= 11; }));
    EXPECT_THAT(events, ElementsAre("start:0", "stop:0", "start:21", "stop:21", "start:3", "stop:3",
                                    "start:9", "stop:9", "start:27", "start:27", "stop:27"));

    // Member commands: a chat message (acknowledged, over the command channel), ending a
    // process, and the thumbnail size queued for three students, one per tick of timer 3.
    classroom->setMessageToMembers("Hello", {Info(*s[1])});
    ASSERT_TRUE(Await(
        [&] { return s[1]->channelSide.Events().CountOf(event_code::kCommandArrived) >= 1; }));
    const auto chat = s[1]->channelSide.Events().OfKind(event_code::kCommandArrived)[0].bytes;
    ASSERT_GE(chat.size(), 4u + 29);
    EXPECT_EQ(std::vector<uint8_t>(chat.begin() + 4, chat.begin() + 4 + 29),
              Command(0x800, 29, {5, 0, 0, 0, 'H', 0, 'e', 0, 'l', 0, 'l', 0, 'o', 0, 0, 0}));
    EXPECT_EQ(SimTeacherMessage(chat), "Hello");  // as the demo's students read it
    classroom->terminateMemberApplicationForce({Info(*s[2])}, 4242, 1);
    ASSERT_TRUE(Received(*s[2], 0x100000));
    const auto terminate = s[2]->group.LastCommand(0x100000);
    ASSERT_EQ(terminate.size(), 33u);
    EXPECT_EQ(terminate[24] | terminate[25] << 8, 4242);

    classroom->setMembersThumbnailSize({Info(*s[0]), Info(*s[1]), Info(*s[2])},
                                       CGSize{120.9, 90.5});
    ASSERT_TRUE(Await([&] {
        advance(0.3);
        for (int i : {0, 1, 2}) {
            const auto policy = s[i]->channelSide.Thumbnails().Policy();
            if (policy.policy.width != 120 || policy.policy.height != 90) return false;
        }
        return true;
    }));

    // Application policy: the member's sequence moves; the student fetches it on its own.
    const uint32_t before =
        CoreOf(*classroom).Members().FindMemberByIp(s[1]->host.addressNetOrder)->appPolicySequence;
    classroom->updateMemberPolicyType({Info(*s[1])}, 1);
    EXPECT_EQ(
        CoreOf(*classroom).Members().FindMemberByIp(s[1]->host.addressNetOrder)->appPolicySequence,
        before + 1);

    // A broadcast to everybody reaches the known member that logs in afterwards.
    classroom->setMembersBroadcast({}, true);
    for (int i : {0, 1, 2})
        ASSERT_TRUE(Received(*s[i], kStart | 0x1, i == 0 ? 2 : (i == 1 ? 3 : 2)));
    s.push_back(std::make_unique<Student>(*hosts[3], channel, teacher, "Student 3"));
    ASSERT_TRUE(s[3]->group.Joined());
    s[3]->group.LogIn();
    ASSERT_TRUE(Await([&] { return (s[3]->group.State() & 0x1) != 0; }));
    EXPECT_EQ(s[3]->group.LastCommand(kStart | 0x1), s[0]->group.LastCommand(kStart | 0x1));
    EXPECT_TRUE(Info(*s[3])->bLoggedIn());

    // A reachability change restarts the class session: the broadcast ends with the stop.
    {
        sandbox::ScopedHostNetns inside(teacherHost);
        NetworkReachability* watch = NetReachabilityCheck::shareInstance()->monitor();
        ASSERT_NE(watch, nullptr);
        const NetworkStatus now = watch->currentReachabilityStatus();
        watch->setStatusForTesting(now == ReachableViaWiFi ? NotReachable : ReachableViaWiFi);
        classroom_test::AwaitStartEnded(*classroom);
    }
    EXPECT_TRUE(CoreOf(*classroom).State().started);
    EXPECT_EQ(classroom->function(), kFunctionNone);
    ASSERT_TRUE(Await([&] { return events.size() >= 13 && events.back() == "stop:0"; }));

    {
        sandbox::ScopedHostNetns inside(teacherHost);
        classroom->noNetworkConnected();
    }
    EXPECT_FALSE(CoreOf(*classroom).State().started);
}

// The teacher's blocking of messages and raised hands travels in its announcement; a student
// reads each switch on its own, both ways.
TEST_F(ClassroomNetTest, TheBlockingSwitchesReachAStudentThroughTheAnnouncement) {
    sandbox::SandboxNetwork network;
    const auto& teacherHost = network.AddHost();
    const auto& studentHost = network.AddHost();
    classroom = Classroom::create(tempRoot());
    classroom_test::StartOnHost(*classroom, teacherHost);
    ASSERT_TRUE(CoreOf(*classroom).State().started);
    SimGroupStudent student(studentHost, CoreOf(*classroom).State().channel, "Ida");
    ASSERT_TRUE(student.Joined());
    const struct {
        bool messages, hands;
    } steps[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const auto& step : steps) {
        classroom->blockMessage(step.messages);
        classroom->blockHandraise(step.hands);
        ASSERT_TRUE(Await([&] {
            return student.MessagesBlocked() == step.messages &&
                   student.HandsBlocked() == step.hands;
        })) << "messages "
            << step.messages << ", hands " << step.hands;
    }
    sandbox::ScopedHostNetns inside(teacherHost);
    classroom->noNetworkConnected();
}

}  // namespace
