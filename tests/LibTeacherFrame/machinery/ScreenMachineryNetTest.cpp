// The class functions driving the real screen machinery through the facade, in the network
// sandbox: a screen broadcast started with function 0x1 mirrors the synthetic screen, captures,
// encodes and sends it; simulated students on their own hosts receive the HHRF records with the
// product's receivers and renderer and show pictures matching the source; stopping the function
// ends the capture and the sender. The passive view the monitor control starts connects to a
// student's media server and shows that student's screen through the real renderer. Each
// function, once stopped, leaves none of the captures, encoders, threads and sockets it started.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Library/LibComm/WorkCount.h"
#include "Library/LibDeskMonitor/DesktopCapture.h"
#include "Library/LibDeskMonitor/ScreenSenderTCP.h"
#include "Library/LibMachinery/ScreenMachinery.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "Platform/Media/ScreenGrabber.h"
#include "View/Classroom/Classroom.h"
#include "tests/LibScreenVideo/VideoTestSupport.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomStart.h"
#include "tests/support/NetSandbox.h"
#include "tests/support/ProcessWorkers.h"
#include "tools/student-sim/ScreenViewer.h"

namespace {

using namespace std::chrono_literals;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kStudents = 2;
constexpr auto kBound = 30s;  // only a broken run gets near this
constexpr double kBoundSeconds = 30;

// Sockets open on a sandbox host: its own network namespace holds no other host's. A closed TCP
// connection waiting out its time has no descriptor (inode 0) and is not counted.
int SocketsOn(const sandbox::SandboxHost& host) {
    sandbox::ScopedHostNetns inside(host);
    int n = 0;
    for (const char* table : {"/proc/thread-self/net/udp", "/proc/thread-self/net/tcp"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string field;
            for (int i = 0; i < 10; ++i) fields >> field;  // the inode is the tenth
            if (fields && field != "0") ++n;
        }
    }
    return n;
}

// What of the screen work runs: the media parts counted by themselves, and the teacher host's
// sockets.
struct Work {
    int captures, encoders, threads, sockets;
    bool operator==(const Work&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Work& w) {
    return out << "captures " << w.captures << ", encoders " << w.encoders << ", threads "
               << w.threads << ", sockets " << w.sockets;
}

class ScreenMachineryNetTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        if (!sandbox::InsidePrivateNetns()) GTEST_FAIL() << "run under tools/netns";
        // An earlier case's reachability watch, left in its sandbox, would see that sandbox go
        // and restart this case's class outside the teacher's host.
        classroom_test::StartProcessWideWorkers();
        network = std::make_unique<sandbox::SandboxNetwork>();
    }
    void TearDown() override {
        if (classroom) {
            {
                sandbox::ScopedHostNetns inside(*teacherHost);
                CoreOf(*classroom).StopNetWork();
            }
            CoreOf(*classroom).Functions().SetMachinery({});
        }
        for (auto& s : students) s->Stop();
        if (studentCapture) studentCapture->Destroy();
        studentSender.Destroy();
        if (studentServer) studentServer->Shutdown();
        tokens.clear();
        MainLoopTest::TearDown();
    }

    // The sandbox hosts first, before any thread starts; then the class with the machinery.
    void MakeClass() {
        teacherHost = &network->AddHost();
        for (int i = 0; i < kStudents; ++i)
            students.push_back(std::make_unique<CScreenViewer>(network->AddHost()));
        sharingHost = &network->AddHost();
        source = MakeScreenSource("", kScreenWidth, kScreenHeight);
        ASSERT_NE(source, nullptr);
        classroom = Classroom::create(tempRoot());
        machinery = std::make_unique<CScreenMachinery>(
            *source, [this] { return CoreOf(*classroom).MediaServer(); });
        CoreOf(*classroom).Functions().SetMachinery({machinery.get(), nullptr, nullptr, nullptr});
        classroom_test::StartOnHost(*classroom, *teacherHost);
        ASSERT_TRUE(CoreOf(*classroom).State().started);
    }

    // Every student's last pictures match the source picture they show.
    void ExpectPicturesMatchTheSource() {
        videotest::ExpectPicturesMatchTheSyntheticSource(students, source->width(),
                                                         source->height(), source->scale(),
                                                         kScreenWidth, kScreenHeight);
    }

    // A student's media server, listening as a student's does from the start.
    void StartStudentServer() {
        sandbox::ScopedHostNetns inside(*sharingHost);
        studentServer.reset(CreateMiniMediaServer(&noRequests));
        ASSERT_TRUE(studentServer->Startup(0, CoreOf(*classroom).Settings().mediaServerPort));
    }
    // The student shares its own (synthetic) screen on the server's channel 10 once the teacher
    // is connected, as a monitored student does on the start command that follows the
    // teacher's view: the stream's parameters go out first and once, so a viewer that came
    // later could decode nothing until a refresh.
    void ShareStudentScreenWithTheTeacher() {
        ASSERT_TRUE(waitFor([&] { return studentServer->GetStats().channelConnections > 0; }, 30))
            << "the teacher's view never reached the student's media server";
        studentSource = MakeScreenSource("", 800, 600);
        studentCapture = std::make_unique<CDesktopCapture>(studentSource.get());
        ASSERT_EQ(studentCapture->Create(), 1);
        studentCapture->SetFps(20);
        ASSERT_EQ(studentSender.Create(studentServer.get(), CDesktopTCPSender::kMediaChannel), 1);
        studentSender.SetFullScreenRequester(studentCapture.get());
        studentCapture->RegisterDataSink(&studentSender);
        ASSERT_EQ(studentSender.Run(), 1);
        ASSERT_EQ(studentCapture->Run(), 1);
    }

    Work Running() const {
        return {work::Running(work::Part::Capture), work::Running(work::Part::Encoder),
                work::Running(work::Part::Thread), SocketsOn(*teacherHost)};
    }

    void Count(const char* name, std::atomic<int>& counter) {
        tokens.push_back(
            NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                name, nullptr, nullptr, [&counter](NSNotification*) { ++counter; }));
    }

    std::unique_ptr<sandbox::SandboxNetwork> network;
    const sandbox::SandboxHost* teacherHost = nullptr;
    const sandbox::SandboxHost* sharingHost = nullptr;
    std::unique_ptr<QZScreenCapture> studentSource;
    std::unique_ptr<CDesktopCapture> studentCapture;
    CDesktopTCPSender studentSender;
    struct NoRequests final : IMiniMediaServerCallback {
        int OnRequest(MM_REQUEST, void*) override { return 0; }
        void OnDisconnect(const char*) override {}
    } noRequests;
    MiniMediaServerPtr studentServer;
    std::vector<fnd::ObserverToken> tokens;
    std::vector<std::unique_ptr<CScreenViewer>> students;
    std::unique_ptr<QZScreenCapture> source;
    std::unique_ptr<CScreenMachinery> machinery;
    fnd::Ref<Classroom> classroom;
};

TEST_F(ScreenMachineryNetTest, BroadcastFunctionShowsTheTeachersScreenAtEveryStudent) {
    MakeClass();
    const uint32_t teacher = teacherHost->addressNetOrder;
    const BroadcastParams params = BroadcastColumn(
        CoreOf(*classroom).Settings(), {CoreOf(*classroom).State().channel, false}, teacher);
    const bool tcp = params.tcpMode != 0;
    if (!tcp) {
        for (auto& s : students) {
            ASSERT_TRUE(s->JoinMulticast(DottedAddress(params.screenGroup).c_str(),
                                         params.screenPort, static_cast<float>(params.maxRate),
                                         static_cast<float>(params.windowSeconds),
                                         static_cast<uint16_t>(params.packetSize),
                                         static_cast<uint16_t>(params.groupSize), teacher));
        }
    }

    {
        // The sender's sockets belong to the teacher's host, as the session's do.
        sandbox::ScopedHostNetns inside(*teacherHost);
        classroom->setMembersBroadcast({}, true);
    }
    ASSERT_EQ(CoreOf(*classroom).State().function, kFunctionBroadcast);
    ASSERT_TRUE(machinery->Broadcasting());
    if (tcp) {
        for (auto& s : students)
            ASSERT_TRUE(s->ConnectTcp(teacher, CoreOf(*classroom).State().mediaPort));
    }
    for (auto& s : students) ASSERT_TRUE(s->WaitForPictures(8, kBound));
    ExpectPicturesMatchTheSource();

    classroom->setMembersBroadcast({}, false);
    EXPECT_EQ(CoreOf(*classroom).State().function, kFunctionNone);
    EXPECT_FALSE(machinery->Broadcasting());  // capture and sender joined and gone
}

TEST_F(ScreenMachineryNetTest, PassiveViewShowsAStudentsScreenThroughTheRenderer) {
    MakeClass();
    ASSERT_NO_FATAL_FAILURE(StartStudentServer());
    std::atomic<int> sizes{0}, pictures{0};
    Count("boradcastScreenSize", sizes);
    Count("broadcastUpdateH264", pictures);
    BroadcastParams params;
    params.tcpMode = 1;
    params.source = sharingHost->addressNetOrder;
    const auto record = params.Write();
    IMonitorJNIBinderSendCallback& core = CoreOf(*classroom).Functions();
    {
        sandbox::ScopedHostNetns inside(*teacherHost);
        ASSERT_EQ(core.StartBroadcastPassiveCallback(record, 1), 1);
    }
    ASSERT_TRUE(machinery->Viewing());
    ASSERT_NO_FATAL_FAILURE(ShareStudentScreenWithTheTeacher());
    ASSERT_TRUE(waitFor([&] { return sizes > 0 && pictures >= 5; }, 30));

    core.StopScreenBroadcastPassiveCallback(1);
    EXPECT_FALSE(machinery->Viewing());  // receiver and renderer gone, callback cleared
}

// The broadcast runs the screen source's grab and encoding, the capture's grab and encoding, the
// sender's threads and sockets; the passive view that monitoring and demonstration start runs a
// receiver with its connection and threads. Once each stops, all of it has stopped, the source
// too, and a broadcast started again runs as the first did.
TEST_F(ScreenMachineryNetTest, EachScreenFunctionStopsWhatItStarted) {
    MakeClass();
    const Work before = Running();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "broadcast " << round);
        {
            sandbox::ScopedHostNetns inside(*teacherHost);
            classroom->setMembersBroadcast({}, true);
        }
        ASSERT_EQ(CoreOf(*classroom).State().function, kFunctionBroadcast);
        // The source's and the capture's grab and encoder each, and their threads.
        EXPECT_TRUE(waitFor(
            [&] {
                const Work now = Running();
                return now.captures == before.captures + 2 && now.encoders == before.encoders + 2 &&
                       now.threads >= before.threads + 2;
            },
            kBoundSeconds))
            << Running();
        classroom->setMembersBroadcast({}, false);
        ASSERT_EQ(CoreOf(*classroom).State().function, kFunctionNone);
        EXPECT_TRUE(waitFor([&] { return Running() == before; }, kBoundSeconds))
            << "before: " << before << "; after: " << Running();
    }

    ASSERT_NO_FATAL_FAILURE(StartStudentServer());
    BroadcastParams params;
    params.tcpMode = 1;
    params.source = sharingHost->addressNetOrder;
    IMonitorJNIBinderSendCallback& core = CoreOf(*classroom).Functions();
    {
        sandbox::ScopedHostNetns inside(*teacherHost);
        ASSERT_EQ(core.StartBroadcastPassiveCallback(params.Write(), 1), 1);
    }
    EXPECT_TRUE(waitFor(
        [&] {
            const Work now = Running();
            return now.threads > before.threads && now.sockets > before.sockets;
        },
        kBoundSeconds))
        << Running();
    core.StopScreenBroadcastPassiveCallback(1);
    EXPECT_TRUE(waitFor([&] { return Running() == before; }, kBoundSeconds))
        << "before: " << before << "; after: " << Running();
}

}  // namespace
