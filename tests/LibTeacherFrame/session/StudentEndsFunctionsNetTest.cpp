// The simulated student as a faithful peer of the session: "stop everything" ends all its
// functions but silence and roll call, and the teacher's logout or member time-out ends every
// function of the class on it. The teacher is the real core; the students' sessions run on
// virtual clocks of their own, so a time-out costs no waiting.
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibTeacherFrame/CommandSender.h"
#include "tests/LibTeacherFrame/session/SessionSandbox.h"

namespace session_e2e {
namespace {

constexpr uint64_t kRunning =
    fncode::kBroadcast | fncode::kSilence | fncode::kRegister | fncode::kFileCollect;
constexpr uint64_t kKeptByStopEverything = fncode::kSilence | fncode::kRegister;

class StudentEndsFunctionsTest : public SessionSandboxTest {
protected:
    void TearDown() override {
        if (network)
            for (size_t i = 0; i < 2; ++i) SetLinkUp(StudentHost(i), true);
        SessionSandboxTest::TearDown();
    }
    // Student i, timing its peers by its own clock.
    SimGroupStudent& Join(size_t i, const std::string& name) {
        tagMEMBERINFO record;
        record.ipAddress = StudentHost(i).addressNetOrder;
        std::copy(StudentHost(i).mac.begin(), StudentHost(i).mac.end(), record.macAddress.begin());
        StoreMemberName(record.defaultName, name);
        work->Actions().AcceptClientConnect(record);
        std::atomic<uint32_t>& offset = studentClockMs[i];
        groupStudents.push_back(std::make_unique<SimGroupStudent>(
            StudentHost(i), work->State().channel, name,
            [&offset] { return CGroupSocketTransport::NowMs() + offset.load(); }));
        return *groupStudents.back();
    }
    // The host's cable pulled or plugged back: its bridge port goes down or up.
    static bool SetLinkUp(const sandbox::SandboxHost& host, bool up) {
        const std::string port = "sbv" + host.name;
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        ifreq request{};
        std::strncpy(request.ifr_name, port.c_str(), IFNAMSIZ - 1);
        bool done = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
        if (done) {
            request.ifr_flags = static_cast<short>(up ? (request.ifr_flags | IFF_UP)
                                                      : (request.ifr_flags & ~IFF_UP));
            done = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
        }
        close(fd);
        return done;
    }
    void StartAll(uint64_t functions) {
        for (uint64_t bit = 1; bit != 0 && bit <= functions; bit <<= 1)
            if (functions & bit)
                ASSERT_TRUE(work->Commands().SendCommandAll(
                    true, work->Commands().Build(cmdword::kStart | bit, {}, 13)));
    }
    bool Runs(const SimGroupStudent& s, uint64_t functions) {
        return waitFor([&] { return (s.State() & 0xFFFFFFFFull) == functions; }, kPatienceSeconds);
    }

    std::atomic<uint32_t> studentClockMs[2] = {0, 0};
};

TEST_F(StudentEndsFunctionsTest, StopEverythingKeepsSilenceAndRollCallTheTeachersEndEndsAll) {
    MakeHosts(2);
    Observe({"MemberLogin"});
    StartTeacher("7E");
    SimGroupStudent& anna = Join(0, "Anna");
    SimGroupStudent& ben = Join(1, "Ben");
    anna.LogIn();
    ben.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 2));
    // The teacher's announcement heard: its leaving is known only to those that heard it.
    ASSERT_TRUE(
        waitFor([&] { return anna.TeacherAnnouncements() > 0 && ben.TeacherAnnouncements() > 0; },
                kPatienceSeconds));

    ASSERT_NO_FATAL_FAILURE(StartAll(kRunning));
    ASSERT_TRUE(Runs(anna, kRunning) && Runs(ben, kRunning));
    ASSERT_TRUE(work->Commands().SendCommandAll(true, work->Commands().Build(0, {}, 13)));
    EXPECT_TRUE(Runs(anna, kKeptByStopEverything)) << std::hex << anna.State();
    EXPECT_TRUE(Runs(ben, kKeptByStopEverything)) << std::hex << ben.State();

    // Ben's cable is pulled: a minute of his session's time later the teacher is gone for him,
    // and with it the class's functions. Anna's clock has not moved: hers go on.
    ASSERT_NO_FATAL_FAILURE(StartAll(fncode::kBroadcast | fncode::kFileCollect));
    ASSERT_TRUE(Runs(anna, kRunning) && Runs(ben, kRunning));
    ASSERT_TRUE(SetLinkUp(StudentHost(1), false));
    // (An announcement still on its way when the clock moves is heard late: move it again.)
    for (int step = 0; step < 3 && ben.TeacherGoneCount() == 0; ++step) {
        studentClockMs[1] += CGroupMember::kMemberTimeoutMs + 1000;
        waitFor([&] { return ben.TeacherGoneCount() > 0; }, 5);
    }
    EXPECT_TRUE(Runs(ben, 0)) << std::hex << ben.State();
    EXPECT_EQ(ben.TeacherGoneCount(), 1u);
    EXPECT_EQ(ben.TeacherAddress(), 0u);
    EXPECT_EQ(anna.TeacherGoneCount(), 0u);
    EXPECT_TRUE(Runs(anna, kRunning));

    // The teacher ends the class with functions running that its stop leaves alone (silence
    // and roll call are no running function of the core): its logout ends them on Anna.
    StopNetwork();
    EXPECT_TRUE(Runs(anna, 0)) << std::hex << anna.State();
    EXPECT_EQ(anna.TeacherGoneCount(), 1u);
    EXPECT_EQ(anna.TeacherAddress(), 0u);
}

}  // namespace
}  // namespace session_e2e
