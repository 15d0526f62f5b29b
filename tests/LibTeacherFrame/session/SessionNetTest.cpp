// The headless teacher session on its own sandbox host, driven by hand-made students on
// theirs: a stranger's login raises a connection request, the accepted student logs in and is
// greeted on the wire, and a network stop logs everybody out.
#include <arpa/inet.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>

#include "Library/LibNET/UdpSocket.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibTeacherFrame/session/SessionFixture.h"
#include "tests/support/NetSandbox.h"
#include "tests/support/SandboxClaim.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

constexpr double kPatienceSeconds = 30;  // bound on waiting, never a measurement

// One student's sockets on its own host: it sends to the class group and reads what the
// teacher sends to the session port.
struct HandStudent {
    HandStudent(const sandbox::SandboxHost& host, uint32_t group, uint16_t port) : host(host) {
        sandbox::ScopedHostNetns inside(host);
        EXPECT_TRUE(sender.CreateSender(CIpAddress::FromHostPort(host.addressNetOrder, 0),
                                        CIpAddress::FromHostPort(group, port)));
        EXPECT_TRUE(receiver.Create(CIpAddress::FromHostPort(host.addressNetOrder, port),
                                    CIpAddress::FromHostPort(group, port)));
    }
    tagMEMBERINFO Record(const std::string& name) const {
        tagMEMBERINFO r;
        r.ipAddress = host.addressNetOrder;
        std::copy(host.mac.begin(), host.mac.end(), r.macAddress.begin());
        StoreMemberName(r.defaultName, name);
        return r;
    }
    void Send(uint32_t tag, std::span<const uint8_t> payload) {
        const auto datagram = BuildGroupDatagram(tag, 1, payload);
        sender.Send(datagram.data(), datagram.size());
    }
    // Commands received so far (without waiting).
    void Poll() {
        for (;;) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(receiver.GetDescriptor(), &readable);
            timeval none{0, 0};
            if (select(receiver.GetDescriptor() + 1, &readable, nullptr, nullptr, &none) <= 0)
                return;
            uint8_t buffer[1500];
            unsigned received = 0, source = 0;
            if (!receiver.ReceiveFrom(buffer, sizeof buffer, received, source)) return;
            GroupMessView mess;
            if (ReadGroupMess({buffer, received}, mess) == MessParse::kOk &&
                mess.Addresses(host.addressNetOrder))
                words.push_back(ReadCommandHead(mess.message).word);
        }
    }
    const sandbox::SandboxHost& host;
    CUdpSocket sender, receiver;
    std::vector<uint64_t> words;
};

class SessionNetTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        if (!sandbox::InsidePrivateNetns()) GTEST_FAIL() << "run under tools/netns";
        for (const char* name : {"ReqConnect", "MemberAdd", "MemberLogin", "MemberLogout"})
            tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this](NSNotification* n) { ++seen[n->name()]; }));
    }
    void TearDown() override {
        tokens.clear();
        MainLoopTest::TearDown();
    }
    bool Await(const std::string& name, int count) {
        return waitFor([&] { return seen[name] >= count; }, kPatienceSeconds);
    }
    std::map<std::string, int> seen;
    std::vector<fnd::ObserverToken> tokens;
};

TEST_F(SessionNetTest, StrangerIsAcceptedLogsInIsGreetedAndLeavesAtNetworkStop) {
    sandbox::SandboxNetwork network;
    const auto& teacherHost = network.AddHost();
    const auto& studentHost = network.AddHost();
    CTeacherMainWork work;
    ASSERT_EQ(work.Init(tempRoot(), "teacher", "7A", 0x00010000), 1);
    EXPECT_EQ(work.Init(tempRoot(), "teacher", "7A", 0x00010000), 1);  // no second set-up
    work.SetMediaServerPort(0);
    sandbox::ShortenChannelClaims();
    {
        sandbox::ScopedHostNetns inside(teacherHost);
        work.StartNetWork(teacherHost.addressNetOrder, 0);
    }
    ASSERT_TRUE(work.State().started);
    const uint32_t channel = work.State().channel;
    const uint32_t group = inet_addr(("225.2." + std::to_string(channel + 1) + ".1").c_str());
    HandStudent student(studentHost, group, static_cast<uint16_t>(5000 + 512 * channel));

    const auto record = WriteMemberInfo(student.Record("Anna"));
    student.Send(kGroupTagLogin, record);
    ASSERT_TRUE(Await("ReqConnect", 1));
    tagMEMBERINFO request;
    ASSERT_TRUE(ReadMemberInfo(record, request));
    work.Actions().AcceptClientConnect(request);
    ASSERT_TRUE(Await("MemberAdd", 1));

    student.Send(kGroupTagLogin, record);
    ASSERT_TRUE(Await("MemberLogin", 1));
    EXPECT_EQ(work.Members().loggedIn, 1);
    ASSERT_TRUE(waitFor(
        [&] {
            student.Poll();
            return std::find(student.words.begin(), student.words.end(), cmdword::kGreeting) !=
                   student.words.end();
        },
        kPatienceSeconds));

    // A record claiming the accepted student's address from another host is not trusted.
    {
        const auto& impostorHost = network.AddHost();
        HandStudent impostor(impostorHost, group, static_cast<uint16_t>(5000 + 512 * channel));
        impostor.Send(kGroupTagLogin, record);
        ASSERT_TRUE(waitFor([&] { return work.Actions().Drops().loginAddressMismatch == 1; },
                            kPatienceSeconds));
    }

    {
        sandbox::ScopedHostNetns inside(teacherHost);
        work.StopNetWork();
    }
    EXPECT_FALSE(work.State().started);
    ASSERT_TRUE(Await("MemberLogout", 1));
    EXPECT_EQ(work.Members().loggedIn, 0);
}

// A class whose media port another program holds does not start, and starts once the port is
// free; the leak check at exit sees that the failed try let its server go.
TEST_F(SessionNetTest, AClassWhoseMediaPortIsHeldStartsOnceItIsFree) {
    sandbox::SandboxNetwork network;
    const auto& teacherHost = network.AddHost();
    CTeacherMainWork work;
    ASSERT_EQ(work.Init(tempRoot(), "teacher", "7C", 0x00010000), 1);
    sandbox::ShortenChannelClaims();
    sandbox::ScopedHostNetns inside(teacherHost);
    const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in taken{};
    taken.sin_family = AF_INET;
    taken.sin_addr.s_addr = teacherHost.addressNetOrder;
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&taken), sizeof taken), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    socklen_t length = sizeof taken;
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&taken), &length), 0);
    work.SetMediaServerPort(ntohs(taken.sin_port));
    for (int attempt = 0; attempt < 2; ++attempt) {
        work.StartNetWork(teacherHost.addressNetOrder, 0);
        EXPECT_FALSE(work.State().started);
    }
    close(holder);
    work.StartNetWork(teacherHost.addressNetOrder, 0);
    EXPECT_TRUE(work.State().started);
    work.StopNetWork();
}

}  // namespace

namespace {

// Five simulated students on their own hosts against the headless session.
TEST_F(SessionNetTest, FiveStudentsJoinRaiseHandsFollowCommandsAndLeave) {
    sandbox::SandboxNetwork network;
    const auto& teacherHost = network.AddHost();
    std::vector<const sandbox::SandboxHost*> hosts;
    for (int i = 0; i < 5; ++i) hosts.push_back(&network.AddHost());
    for (const char* name : {"handUp", "MemberStateChanged"})
        tokens.push_back(
            NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                name, nullptr, nullptr, [this](NSNotification* n) { ++seen[n->name()]; }));

    CTeacherMainWork work;
    ASSERT_EQ(work.Init(tempRoot(), "teacher", "7B", 0x00010000), 1);
    work.SetMediaServerPort(0);
    sandbox::ShortenChannelClaims();
    {
        sandbox::ScopedHostNetns inside(teacherHost);
        work.StartNetWork(teacherHost.addressNetOrder, 0);
    }
    ASSERT_TRUE(work.State().started);
    work.UpdateAnnoucement();
    std::vector<std::unique_ptr<SimGroupStudent>> students;
    for (int i = 0; i < 5; ++i) {
        students.push_back(std::make_unique<SimGroupStudent>(*hosts[i], work.State().channel,
                                                             "Student " + std::to_string(i + 1)));
        ASSERT_TRUE(students.back()->Joined());
        // The class knows them already (accepted earlier).
        tagMEMBERINFO known;
        known.ipAddress = hosts[i]->addressNetOrder;
        std::copy(hosts[i]->mac.begin(), hosts[i]->mac.end(), known.macAddress.begin());
        StoreMemberName(known.defaultName, "Student " + std::to_string(i + 1));
        work.Actions().AcceptClientConnect(known);
    }
    for (auto& s : students) s->LogIn();
    ASSERT_TRUE(Await("MemberLogin", 5));
    EXPECT_EQ(work.Members().loggedIn, 5);
    ASSERT_TRUE(waitFor(
        [&] {
            for (auto& s : students)
                if (s->Received(cmdword::kGreeting) == 0 || s->TeacherAddress() == 0) return false;
            return true;
        },
        kPatienceSeconds));

    students[2]->HandUp(true);
    ASSERT_TRUE(Await("handUp", 1));
    EXPECT_TRUE(work.Members().FindMemberByIp(students[2]->Address())->nState & cmdword::kHandUp);

    // A start to all reaches every student, which then reports the function running.
    ASSERT_TRUE(
        work.Commands().SendCommandAll(true, work.Commands().Build(0x8000000000000001, {}, 40)));
    ASSERT_TRUE(waitFor(
        [&] {
            for (auto& s : students)
                if ((s->State() & 1) == 0) return false;
            for (const auto& m : work.Members().All())
                if ((m->nState & 1) == 0) return false;
            return true;
        },
        kPatienceSeconds));

    {
        sandbox::ScopedHostNetns inside(teacherHost);
        work.StopNetWork();
    }
    ASSERT_TRUE(Await("MemberLogout", 5));
    EXPECT_EQ(work.Members().loggedIn, 0);
}

}  // namespace
