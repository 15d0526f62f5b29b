// A function whose fixed port another program on the teacher's computer holds takes itself
// back through the facade, with the real screen machinery and file cast on sandbox hosts: the
// function ends at once, its student is told to stop, and the teacher's notice names the
// function, the port and the error. Once the port is free again the same function starts.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "Library/LibTeacherFrame/CommandSender.h"
#include "tests/Classroom/ClassroomNetFixture.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

constexpr uint64_t kStopEverythingWord = 0;

struct HeldPortPupil {
    HeldPortPupil(const sandbox::SandboxHost& host, uint32_t channel, const std::string& name)
        : host(host), group(host, channel, name) {}
    const sandbox::SandboxHost& host;
    SimGroupStudent group;
};

struct HeldPort {
    const char* name;
    const char* function;  // as the notice names it
    uint16_t base;         // the port held is base + 512 × channel
    int32_t running;       // the function's number while it runs
    void (*turn)(Classroom&, bool on);
};
void PrintTo(const HeldPort& held, std::ostream* out) { *out << held.name; }

const HeldPort kHeldPorts[] = {
    // The broadcast's multicast sender hears its receivers' reports on the screen port + 2.
    {"BroadcastReports", "Screen broadcast", 5032, kFunctionBroadcast,
     [](Classroom& c, bool on) { c.setMembersBroadcast({}, on); }},
    {"MonitoredScreen", "Monitoring", 5330, kFunctionMonitor,
     [](Classroom& c, bool on) { c.setMembersMonitor(c.members(), on); }},
    {"FileCastControl", "File distribution", 5030, kFunctionFileCast,
     [](Classroom& c, bool on) { c.setMembersFilecast({}, on); }},
    // The file cast's multicast sender hears its receivers' reports on the data port + 2.
    {"FileCastReports", "File distribution", 5035, kFunctionFileCast,
     [](Classroom& c, bool on) { c.setMembersFilecast({}, on); }},
};

class FunctionRefusedNetTest : public classroom_test::ClassroomNetFixture<HeldPortPupil>,
                               public ::testing::WithParamInterface<HeldPort> {
protected:
    void TearDown() override {
        if (m_holder >= 0) close(m_holder);
        EndClass();
        ClassroomNetFixture::TearDown();
    }

    // The console with its screen machinery and one student, logged in and greeted.
    void StartClass() {
        classroom = Classroom::create(tempRoot());
        ASSERT_TRUE(classroom->UseScreenMachinery(""));
        classroom_test::StartOnHost(*classroom, *teacherHost);
        ASSERT_TRUE(CoreOf(*classroom).State().started);
        const auto& host = network->AddHost();
        pupils.push_back(
            std::make_unique<HeldPortPupil>(host, CoreOf(*classroom).State().channel, "Ida"));
        ASSERT_TRUE(pupils.back()->group.Joined());
        classroom_test::AdmitStudent(*classroom, host, "Ida");
        ASSERT_TRUE(Await([&] { return classroom->members().size() == 1; }));
        pupils.back()->group.LogIn();
        ASSERT_TRUE(Await([&] {
            return Info(*pupils.back()) && Info(*pupils.back())->bLoggedIn() &&
                   pupils.back()->group.Received(cmdword::kGreeting) > 0;
        }));
    }

    // A socket of another program on the teacher's computer, on `port` and not shared.
    void Hold(uint16_t port) {
        sandbox::ScopedHostNetns inside(*teacherHost);
        m_holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        ASSERT_EQ(bind(m_holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << port;
    }
    void Release() {
        close(m_holder);
        m_holder = -1;
    }

    // The function turned on or off as the teacher does, on the teacher's host.
    void Turn(bool on) {
        sandbox::ScopedHostNetns inside(*teacherHost);
        GetParam().turn(*classroom, on);
    }

    int m_holder = -1;
};

TEST_P(FunctionRefusedNetTest, AHeldPortTakesTheFunctionBackSayingWhich) {
    const HeldPort& held = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartClass());
    const auto port = static_cast<uint16_t>(held.base + 512 * CoreOf(*classroom).State().channel);
    ASSERT_NO_FATAL_FAILURE(Hold(port));
    std::vector<std::string> notices;
    const fnd::ObserverToken token =
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            Classroom::kWarningNotification, nullptr, nullptr, [&](NSNotification* n) {
                notices.push_back(n->userInfo().at(Classroom::kWarningText).toString());
            });
    HeldPortPupil& pupil = *pupils.front();
    const size_t stopsBefore = pupil.group.Received(kStopEverythingWord);

    Turn(true);
    EXPECT_EQ(classroom->function(), kFunctionNone);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front(), std::string(held.function) + " could not start: port " +
                                   std::to_string(port) + ": Address already in use");
    EXPECT_TRUE(Await([&] { return pupil.group.Received(kStopEverythingWord) > stopsBefore; }))
        << "the student was not told to stop";

    // Nothing of the refused start stays in the way of the next.
    Release();
    Turn(true);
    EXPECT_EQ(classroom->function(), held.running);
    EXPECT_EQ(notices.size(), 1u) << notices.back();
    Turn(false);
    EXPECT_EQ(classroom->function(), kFunctionNone);
}

INSTANTIATE_TEST_SUITE_P(Functions, FunctionRefusedNetTest, ::testing::ValuesIn(kHeldPorts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
