// The teacher's screen broadcast end to end in the network sandbox: the synthetic screen is
// mirrored, decoded, captured, encoded and sent over each carrier, wired as the teacher core
// wires a broadcast; simulated students on their own hosts receive it through the product's
// receivers and renderer. Each student's pictures are compared with the source picture, a
// full-screen request must bring the parameters and a key frame within one frame, and a pure
// red screen must show red after the stream's red/blue swap and the renderer's swap back.
#include <gtest/gtest.h>

#include "Library/LibDeskMonitor/DesktopCapture.h"
#include "Library/LibDeskMonitor/ScreenSenderRM.h"
#include "Library/LibDeskMonitor/ScreenSenderTCP.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "Platform/Media/ScreenGrabber.h"
#include "tests/LibDeskMonitor/ScreenStreamCases.h"
#include "tests/LibScreenVideo/VideoTestSupport.h"
#include "tests/platform/media/XvfbDisplay.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/ScreenViewer.h"

namespace {

using namespace std::chrono_literals;

using namespace screentest;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr double kScale = 0.75;  // quality 2
constexpr int kStudents = 2;
constexpr auto kBound = 30s;  // only a broken run gets near this

enum class Carrier { Multicast, Tcp };

class ScreenBroadcastSandbox : public sandbox::NetTest {
protected:
    // Hosts first: the sandbox is made before any thread starts.
    // grabber null: the synthetic screen.
    void MakeClass(std::unique_ptr<media::IScreenGrabber> grabber = nullptr) {
        teacher = &net.AddHost();
        for (int i = 0; i < kStudents; ++i) {
            students.push_back(std::make_unique<CScreenViewer>(net.AddHost()));
        }
        if (!grabber) {
            auto screen = std::make_unique<media::SyntheticScreen>(kScreenWidth, kScreenHeight);
            synthetic = screen.get();
            grabber = std::move(screen);
        }
        screenSource = std::make_unique<QZScreenCapture>(
            std::make_unique<CScreenMirroring>(std::move(grabber)), true);
        capture = std::make_unique<CDesktopCapture>(screenSource.get());
        capture->Create();
        capture->SetFps(10);  // the console's frame rate at this quality
        capture->SetBitrateKbps(2048);
    }

    void StartBroadcast(Carrier carrier) {
        if (carrier == Carrier::Multicast) {
            for (auto& s : students) {
                ASSERT_TRUE(s->JoinMulticast(kGroup, kPort, kRateKbps, 5, kPayloadSize, kGroupSize,
                                             teacher->addressNetOrder));
            }
            {
                sandbox::ScopedHostNetns inside(*teacher);
                ASSERT_EQ(rmSender.Create(teacher->address.c_str(), kGroup, kPort, kRateKbps, 5,
                                          1.2f, kPayloadSize, kGroupSize),
                          1);
            }
            capture->RegisterDataSink(&rmSender);
            rmSender.Run();
        } else {
            {
                sandbox::ScopedHostNetns inside(*teacher);
                server.reset(CreateMiniMediaServer(&noRequests));
                ASSERT_TRUE(server->Startup(0, 0));
            }
            ASSERT_EQ(tcpSender.Create(server.get(), CDesktopTCPSender::kMediaChannel), 1);
            tcpSender.SetFullScreenRequester(capture.get());
            for (auto& s : students) {
                ASSERT_TRUE(s->ConnectTcp(teacher->addressNetOrder, server->GetListenPort()));
            }
            capture->RegisterDataSink(&tcpSender);
            ASSERT_EQ(tcpSender.Run(), 1);
        }
        capture->RegisterDataSink(&pushed);
        ASSERT_EQ(capture->Run(), 1);
    }

    void TearDown() override {
        if (capture) capture->Destroy();
        rmSender.Destroy();
        tcpSender.Destroy();
        for (auto& s : students) s->Stop();
        if (server) server->Shutdown();
    }

    // Every student's last pictures match the source picture they show.
    void ExpectPicturesMatchTheSource() {
        videotest::ExpectPicturesMatchTheSyntheticSource(students, screenSource->width(),
                                                         screenSource->height(), kScale,
                                                         kScreenWidth, kScreenHeight);
    }

    // A full-screen request: at every student the next parameter record comes at most one
    // frame after the last record pushed before the request and is followed at once by a key
    // frame. Students hear the stream from its first record, so their arrivals count as the
    // capture's pushes do.
    void ExpectKeyFrameOnRequest() {
        const size_t mark = pushed.Count();
        capture->RequestFullScreen();
        for (size_t i = 0; i < students.size(); ++i) {
            // The record before the parameters, the parameters and the key frame.
            ASSERT_TRUE(students[i]->WaitForArrivals(mark + 3, kBound)) << "student " << i;
            const auto arrivals = students[i]->Arrivals();
            ASSERT_EQ(arrivals[0].kind, screen::FrameKind::Parameters);
            size_t param = mark;
            if (arrivals[param].kind != screen::FrameKind::Parameters) ++param;
            EXPECT_EQ(arrivals[param].kind, screen::FrameKind::Parameters)
                << "student " << i << ": at most one frame between the request and them";
            EXPECT_EQ(arrivals[param + 1].kind, screen::FrameKind::Key) << "student " << i;
        }
    }

    // Counts the records the capture pushes.
    class PushCounter final : public CDataSink {
    public:
        void XferData(const void*, int) override { ++m_count; }
        void Flush() override {}
        size_t Count() const { return m_count.load(); }

    private:
        std::atomic<size_t> m_count{0};
    };

    sandbox::SandboxNetwork net;
    const sandbox::SandboxHost* teacher = nullptr;
    PushCounter pushed;
    std::vector<std::unique_ptr<CScreenViewer>> students;
    media::SyntheticScreen* synthetic = nullptr;  // owned by the mirroring component
    std::unique_ptr<QZScreenCapture> screenSource;
    std::unique_ptr<CDesktopCapture> capture;
    CDesktopRMSender rmSender;
    struct NoRequests final : IMiniMediaServerCallback {
        int OnRequest(MM_REQUEST, void*) override { return 0; }
        void OnDisconnect(const char*) override {}
    } noRequests;
    MiniMediaServerPtr server;
    CDesktopTCPSender tcpSender;
};

TEST_F(ScreenBroadcastSandbox, StudentsSeeTheScreenOverMulticast) {
    MakeClass();
    StartBroadcast(Carrier::Multicast);
    for (auto& s : students) ASSERT_TRUE(s->WaitForPictures(12, kBound));
    ExpectPicturesMatchTheSource();
    ExpectKeyFrameOnRequest();
}

TEST_F(ScreenBroadcastSandbox, StudentsSeeTheScreenOverTheMediaChannel) {
    MakeClass();
    StartBroadcast(Carrier::Tcp);
    for (auto& s : students) ASSERT_TRUE(s->WaitForPictures(12, kBound));
    ExpectPicturesMatchTheSource();
    ExpectKeyFrameOnRequest();
}

TEST_F(ScreenBroadcastSandbox, PureRedScreenShowsRedAtEveryStudent) {
    MakeClass();
    synthetic->setSolidColour(255, 0, 0);
    StartBroadcast(Carrier::Multicast);
    for (size_t i = 0; i < students.size(); ++i) {
        ASSERT_TRUE(students[i]->WaitForPictures(3, kBound));
        const auto p = students[i]->LastPictures().back();
        const uint8_t* px = p.rgba.data() + (size_t(p.height / 2) * p.width + p.width / 2) * 4;
        EXPECT_GT(px[0], 235) << "student " << i << ": red";
        EXPECT_LT(px[1], 20);
        EXPECT_LT(px[2], 20);
    }
}

TEST_F(ScreenBroadcastSandbox, StudentsSeeWhatIsDrawnOnTheTeachersX11Display) {
    mediatest::XvfbDisplay display(kScreenWidth, kScreenHeight);
    if (!display.Available()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    ASSERT_TRUE(display.Paint(0xFF0000, 100, 50, 300, 200, 0x0000FF));  // red, a blue box
    MakeClass(media::MakeX11ScreenGrabber(display.Name()));
    StartBroadcast(Carrier::Tcp);
    for (size_t i = 0; i < students.size(); ++i) {
        ASSERT_TRUE(students[i]->WaitForPictures(3, kBound));
        const auto p = students[i]->LastPictures().back();
        ASSERT_EQ(p.width, 768);
        auto at = [&](int x, int y) { return p.rgba.data() + (size_t(y) * p.width + x) * 4; };
        EXPECT_GT(at(600, 450)[0], 235) << "student " << i << ": red outside the box";
        EXPECT_LT(at(600, 450)[2], 20);
        EXPECT_LT(at(150, 100)[0], 20) << "student " << i << ": blue inside it";
        EXPECT_GT(at(150, 100)[2], 235);
    }
}

}  // namespace
