// The student screen view in the console over a live class: simulated students share their
// (synthetic) screens when monitored or demonstrated, the teacher's real screen machinery and
// monitor control receive them, and the view shows each student's picture as its source drew
// it; the toolbar steps and switches between students; under remote control taps and drags
// reach the student as 28-byte mouse datagrams; a demonstration shows the option buttons and
// stops cleanly; a student still sending after a step does not disturb the next student's
// picture; a demonstrating student whose program restarts is shown again, to the class and the
// teacher, and its leaving ends the demonstration with a notice. In TCP mode the teacher takes
// each stream from the student's media server, and one it joined late shows its picture after
// the next refresh. Run inside tools/netns.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibDeskMonitor/DesktopRenderer.h"
#include "Library/LibDeskMonitor/MonitorControl.h"
#include "Library/LibDeskMonitor/ScreenReceiverTCP.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibMachinery/ConsoleMachinery.h"
#include "Library/LibNET/RmHeader.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "Platform/Foundation/Clock.h"
#include "View/MainView/MainViewController.h"
#include "tests/LibScreenVideo/VideoTestSupport.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomUITest.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/MonitorPeerModule.h"
#include "tools/student-sim/ScreenShareModule.h"
#include "tools/student-sim/ScreenViewer.h"

namespace {

using FD = FunctionDispatcher;
using screen::RenderDrop;
using namespace std::chrono_literals;

// Each student's screen has its own size, so the picture tells whose it is.
constexpr CGSize kScreens[] = {{640, 480}, {800, 600}, {720, 400}};
constexpr uint32_t kSettledFrame = 6;

// The students' capture clock: real time plus however far the test moved its virtual clock, so
// the seconds a test drives on the teacher's side also pass for a student's once-a-second limit
// on full-screen requests.
class StudentCaptureClock final : public ICaptureClock {
public:
    int64_t NowUs() override {
        const auto real = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        return real.count() + fnd::Clock::current().monoNow() / 1000;
    }
};

class StudentScreenLiveTest : public classroom_ui::ClassroomUITest {
protected:
    void SetUp() override {
        ClassroomUITest::SetUp();
        TopView::setSuperView(window());
    }
    void TearDown() override {
        if (m_console) m_console->view()->removeFromSuperview();
        m_console = nullptr;
        for (size_t k = 0; k < m_shares.size(); ++k)
            live().group(k).ServeMonitoring(nullptr, nullptr);
        m_shares.clear();
        m_peers.clear();
        TopView::setSuperView(nullptr);
        ClassroomUITest::TearDown();
    }

    // A class of `students` sharing their screens, the console over it with the real machinery.
    // `tcp`: the teacher's preferences choose TCP, so each student serves its screen on its own
    // media server.
    void openClass(
        size_t students, bool tcp = false,
        CScreenShareModule::ServerStart serverStart = CScreenShareModule::ServerStart::AtOnce) {
        startClass(students);
        {
            sandbox::ScopedHostNetns inside(live().teacherHost());
            ASSERT_TRUE(classroom().UseScreenMachinery(""));
        }
        if (tcp) {
            OrvPreferencesParam preferences;
            preferences.TcpComMode = 1;
            CoreOf(classroom()).ApplyPreferences(preferences);
        }
        m_console = fnd::make<MainViewController>(&classroom());
        setRoot(m_console.get());
        runUntilIdle();
        ASSERT_TRUE(waitForMembers(students));
        ASSERT_TRUE(logInStudents(students));
        const uint16_t deskPort =
            ChannelPlan{classroom().channel(), false}.Port(ChannelPlan::kDeskPort);
        const uint16_t mediaPort = CoreOf(classroom()).Settings().mediaServerPort;
        for (size_t k = 0; k < students; ++k) {
            m_shares.push_back(std::make_unique<CScreenShareModule>(
                live().studentHost(k), static_cast<int>(kScreens[k].width),
                static_cast<int>(kScreens[k].height), mediaPort, serverStart, &m_clock));
            m_peers.push_back(std::make_unique<CMonitorPeerModule>(live().studentHost(k)));
            ASSERT_TRUE(m_peers.back()->Start(deskPort));
            live().group(k).ServeMonitoring(m_shares.back().get(), m_peers.back().get());
        }
    }

    // Everything the teacher's side opens belongs to the teacher's host.
    template <class F>
    auto asTeacher(F&& f) {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        return f();
    }
    bool waitAsTeacher(const std::function<bool()>& done) {
        return asTeacher([&] { return waitUntil(done); });
    }
    void press(NSInteger item) {
        asTeacher([&] {
            tap(m_console->broadcastView()->toolbarItem(item));
            runUntilIdle();
            return 0;
        });
    }
    // The teacher picks monitoring in the left menu.
    void openMonitoring() {
        asTeacher([&] {
            m_console->leftMenu()->menuPressedWithType(FD::kMonitor);
            runUntilIdle();
            return 0;
        });
    }
    size_t shownStudent() {
        const uint32_t address = classroom().getDeskMonitorMemberIp();
        for (size_t k = 0; k < live().studentCount(); ++k)
            if (live().group(k).Address() == address) return k;
        return SIZE_MAX;
    }
    // The stream's frame: the capture's size (which scales the screen) raised to whole
    // macroblocks; the picture sits in its top left corner.
    static CGFloat coded(int side) { return static_cast<CGFloat>((side + 15) / 16 * 16); }
    // The view shows a whole frame of student k's screen, a few frames in: the encoder's first
    // pictures are rough.
    // The teacher demonstrates the first student's screen to the class.
    void demonstrateFirstStudent() {
        member(0)->setBSelected(true);
        asTeacher([&] {
            m_console->leftMenu()->menuPressedWithType(FD::kDemo);
            runUntilIdle();
            m_console->demoSelectMemberView()->clickedItem(DemoSelectMemberView::kOk);
            runUntilIdle();
            return 0;
        });
    }
    bool showsStudent(size_t k) {
        const auto index = shownFrame(k);
        return index && *index >= kSettledFrame;
    }
    // The frame of student k's synthetic screen the view shows; none while it shows no whole
    // frame of it.
    std::optional<uint32_t> shownFrame(size_t k) {
        BroadcastView* view = m_console->broadcastView();
        QZScreenCapture& source = m_shares[k]->Source();
        const CGSize size{coded(source.width()), coded(source.height())};
        if (!view || !view->isFullScreenReady() || !view->broadcastImageView()->image() ||
            view->imageSizeInit() != size)
            return std::nullopt;
        const CGImage* picture = view->broadcastImageView()->image()->CGImage();
        return media::SyntheticScreen::ReadIndex(picture->bytes(), source.width(), source.height(),
                                                 static_cast<int>(picture->bytesPerRow()),
                                                 double(source.width()) / m_shares[k]->Width());
    }
    // The shown picture is a frame of student k's synthetic screen.
    void expectPictureOfStudent(size_t k) {
        SCOPED_TRACE("student " + std::to_string(k));
        UIImage* image = m_console->broadcastView()->broadcastImageView()->image();
        ASSERT_NE(image, nullptr);
        const CGImage* picture = image->CGImage();
        // The capture scales the student's screen to its own size; the rows below it that fill
        // the last macroblocks are not part of the picture.
        const int width = m_shares[k]->Source().width();
        const int height = m_shares[k]->Source().height();
        std::vector<uint8_t> pixels;
        for (int row = 0; row < height; ++row) {
            const uint8_t* from = picture->bytes() + size_t(row) * picture->bytesPerRow();
            pixels.insert(pixels.end(), from, from + size_t(width) * 4);
        }
        const double scale = double(width) / m_shares[k]->Width();
        const auto index =
            media::SyntheticScreen::ReadIndex(pixels.data(), width, height, width * 4, scale);
        ASSERT_TRUE(index);
        const auto drawn = videotest::SyntheticSourcePicture(*index, m_shares[k]->Width(),
                                                             m_shares[k]->Height(), width, height);
        EXPECT_GT(videotest::Psnr(pixels, drawn), 30.0) << "frame " << *index;
    }

    fnd::Ref<MainViewController> m_console;
    StudentCaptureClock m_clock;
    std::vector<std::unique_ptr<CScreenShareModule>> m_shares;
    std::vector<std::unique_ptr<CMonitorPeerModule>> m_peers;
};

std::vector<uint8_t> Mouse(uint32_t event, int32_t x, int32_t y) {
    const auto d = monitor::MouseDatagram(event, x, y);
    return {d.begin(), d.end()};
}

}  // namespace

TEST_F(StudentScreenLiveTest, MonitoringShowsEachStudentsScreenStepsAndControlsIt) {
    openClass(3);
    openMonitoring();
    ASSERT_NE(m_console->broadcastView(), nullptr);
    BroadcastView& view = *m_console->broadcastView();
    EXPECT_TRUE(view.isMonitorView());
    size_t k = shownStudent();
    ASSERT_LT(k, 3u);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(k); }));
    expectPictureOfStudent(k);
    EXPECT_EQ(view.monitorMemberLabel()->text(),
              "Monitoring " + textmarks::Isolated(classroom_ui::LiveClass::studentName(k)));

    // Next round the class shows every student's picture (the third one's height is no
    // whole number of macroblocks), previous steps back.
    const size_t next = (k + 1) % 3;
    for (size_t step = 1; step < 3; ++step) {
        press(BroadcastView::kNextItem);
        const size_t shown = (k + step) % 3;
        ASSERT_EQ(shownStudent(), shown);
        ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(shown); }));
        expectPictureOfStudent(shown);
    }
    press(BroadcastView::kPrevItem);
    ASSERT_EQ(shownStudent(), next);
    press(BroadcastView::kPrevItem);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(k); }));
    expectPictureOfStudent(k);

    // Automatic switching every 6 seconds of the virtual clock.
    press(BroadcastView::kIntervalItem);
    tap(view.switchingPopup()->dataListView()->cellForRowAtIndexPath({0, 0}));
    press(BroadcastView::kPlayItem);
    asTeacher([&] {
        advance(6.1);
        return 0;
    });
    ASSERT_EQ(shownStudent(), next);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(next); }));
    press(BroadcastView::kPlayItem);  // off again

    // Remote control: a tap and a drag reach the student's desk port byte for byte.
    k = next;
    press(BroadcastView::kControlItem);
    ASSERT_TRUE(view.isMonitorOnControl());
    CMonitorPeerModule& peer = *m_peers[k];
    const size_t before = peer.Datagrams().size();
    const CGRect picture = frameInWindow(view.broadcastImageView());
    const CGPoint centre{CGRectGetMidX(picture), CGRectGetMidY(picture)};
    asTeacher([&] {
        tap(view.broadcastImageView());
        touches().down(1, centre).move(1, picture.origin).up(1).run();
        return 0;
    });
    ASSERT_TRUE(peer.WaitForDatagrams(before + 7, 10s));
    const auto datagrams = peer.Datagrams();
    const std::vector<std::vector<uint8_t>> sent(datagrams.begin() + before, datagrams.end());
    using namespace monitor;
    EXPECT_EQ(sent, (std::vector<std::vector<uint8_t>>{
                        Mouse(kMouseMove, 32767, 32767), Mouse(kMouseDown, 32767, 32767),
                        Mouse(kMouseUp, 32767, 32767), Mouse(kMouseMove, 32767, 32767),
                        Mouse(kMouseDown, 32767, 32767), Mouse(kMouseMove, 0, 0),
                        Mouse(kMouseUp, 0, 0)}));

    // Stop from the toolbar: the core ends monitoring and the console drops the view.
    press(BroadcastView::kStopItem);
    EXPECT_TRUE(waitAsTeacher([&] { return m_console->broadcastView() == nullptr; }));
}

// Every student shares on the class's one group: a student whose stop comes late (here never)
// goes on sending after the step, and the view of the next student takes only that student's
// packets.
TEST_F(StudentScreenLiveTest, AStudentStillSendingAfterTheStepLeavesTheNextPictureAlone) {
    openClass(2);
    openMonitoring();
    ASSERT_NE(m_console->broadcastView(), nullptr);
    const size_t k = shownStudent();
    ASSERT_LT(k, 2u);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(k); }));
    live().group(k).ServeMonitoring(nullptr, nullptr);
    press(BroadcastView::kNextItem);
    ASSERT_EQ(shownStudent(), 1 - k);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(1 - k); }));
    expectPictureOfStudent(1 - k);
    EXPECT_TRUE(m_shares[k]->Sharing()) << "the first student went on sending";
}

// In TCP mode the teacher reaches each student's media server and joins the stream the
// student runs; the view shows every student's picture, stepping on and back.
TEST_F(StudentScreenLiveTest, MonitoringInTcpModeShowsEachStudentsScreenAndSteps) {
    openClass(2, true);
    openMonitoring();
    ASSERT_NE(m_console->broadcastView(), nullptr);
    const size_t k = shownStudent();
    ASSERT_LT(k, 2u);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(k); }));
    expectPictureOfStudent(k);
    const CScreenMachinery& machinery = classroom().screenMachinery()->Screen();
    EXPECT_EQ(machinery.RendererDrops(RenderDrop::NoDecoder), 0u)
        << "the teacher took the stream from its parameters on";

    press(BroadcastView::kNextItem);
    ASSERT_EQ(shownStudent(), 1 - k);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(1 - k); }));
    expectPictureOfStudent(1 - k);
    press(BroadcastView::kPrevItem);
    ASSERT_EQ(shownStudent(), k);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(k); }));
    expectPictureOfStudent(k);

    press(BroadcastView::kStopItem);
    EXPECT_TRUE(waitAsTeacher([&] { return m_console->broadcastView() == nullptr; }));
}

// A teacher that joins a stream already running misses its parameters: here the student's
// media server listens only once the first frame has gone out, so the teacher's connect is
// refused and retried a second later, or lands after that frame. The size arrives but nothing can
// be decoded until the refresh, which the core sends every 2 s until a whole screen arrives, makes
// the student send parameters and a key frame again.
TEST_F(StudentScreenLiveTest, TcpMonitoringJoinedLateShowsThePictureAfterTheNextRefresh) {
    openClass(1, true, CScreenShareModule::ServerStart::AfterFirstFrame);
    openMonitoring();
    ASSERT_NE(m_console->broadcastView(), nullptr);
    BroadcastView& view = *m_console->broadcastView();
    const CScreenMachinery& machinery = classroom().screenMachinery()->Screen();
    ASSERT_TRUE(waitAsTeacher([&] { return machinery.RendererDrops(RenderDrop::NoDecoder) >= 2; }))
        << "waited for two frames the teacher could not decode without the parameters";
    EXPECT_GE(machinery.TcpReceiverStats().records, 2u);
    EXPECT_GT(view.imageSizeInit().width, 0) << "the size comes with every frame";
    EXPECT_FALSE(view.isFullScreenReady());

    asTeacher([&] {
        advance(2.0);  // the refresh period
        return 0;
    });
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(0); }))
        << "waited for the student's picture after the refresh";
    expectPictureOfStudent(0);
}

TEST_F(StudentScreenLiveTest, DemonstrationShowsTheOptionButtonsAndStopsCleanly) {
    openClass(2);
    demonstrateFirstStudent();
    ASSERT_NE(m_console->broadcastView(), nullptr);
    BroadcastView& view = *m_console->broadcastView();
    EXPECT_FALSE(view.isMonitorView());
    EXPECT_EQ(view.monitorToolbar(), nullptr);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(0); }));
    expectPictureOfStudent(0);

    tap(view.imageScrollView());
    EXPECT_FALSE(view.captureButton()->isHidden());
    asTeacher([&] {
        tap(view.captureButton());
        runUntilIdle();
        return 0;
    });
    EXPECT_TRUE(waitAsTeacher([&] { return m_console->broadcastView() == nullptr; }));
    EXPECT_EQ(classroom().function(), kFunctionNone);
    EXPECT_TRUE(waitUntil([&] { return !m_shares[0]->Sharing(); })) << "the student stopped";
}

// The demonstrating student's program is killed and starts again: the class and the teacher
// see its screen move again. When it then logs out, the demonstration ends and the teacher is
// told who left.
TEST_F(StudentScreenLiveTest,
       ADemonstrationTakesItsRestartedStudentBackAndEndsWithANoticeAsItLeaves) {
    openClass(2);
    demonstrateFirstStudent();
    ASSERT_EQ(classroom().function(), kFunctionDemo);
    ASSERT_TRUE(waitAsTeacher([&] { return showsStudent(0); }));

    // Student 2 watches with a student's receiver, as its start command says.
    constexpr uint64_t kWatch = cmdword::kStart | fncode::kBroadcast;
    ASSERT_TRUE(waitUntil([&] { return !live().group(1).LastCommand(kWatch).empty(); }));
    const auto start = live().group(1).LastCommand(kWatch);
    BroadcastParams params;
    ASSERT_TRUE(BroadcastParams::Read(std::span(start).subspan(12), params));
    ASSERT_EQ(params.source, live().group(0).Address());
    ASSERT_EQ(params.tcpMode, 0u);
    CScreenViewer watcher(live().studentHost(1));
    ASSERT_TRUE(watcher.JoinMulticast(DottedAddress(params.screenGroup).c_str(), params.screenPort,
                                      static_cast<float>(params.maxRate),
                                      static_cast<float>(params.windowSeconds),
                                      static_cast<uint16_t>(params.packetSize),
                                      static_cast<uint16_t>(params.groupSize), params.source));
    // Joined mid-stream, it asks for a whole screen, as a student does, and again while it
    // has none: on a busy machine the first answer may pass before its receiver is ready.
    const auto showsPictures = [&](uint64_t wanted) {
        auto asked = std::chrono::steady_clock::time_point();
        return waitAsTeacher([&] {
            if (watcher.PicturesShown() >= wanted) return true;
            if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(2)) {
                live().group(1).RequestFullScreen();
                asked = std::chrono::steady_clock::now();
            }
            return false;
        });
    };
    ASSERT_TRUE(showsPictures(3));

    // Killed: its share ends with it. A new program starts on the same host and logs in.
    m_shares[0]->Stop();
    live().restartStudent(0);
    live().group(0).ServeMonitoring(m_shares[0].get(), m_peers[0].get());
    const auto frozen = shownFrame(0);
    live().group(0).LogIn();
    ASSERT_TRUE(waitAsTeacher([&] { return m_shares[0]->Sharing(); }))
        << "the restarted student was asked to share again";
    const uint64_t seen = watcher.PicturesShown();
    EXPECT_TRUE(showsPictures(seen + 10)) << "the watcher's picture moves again";
    std::set<uint32_t> frames;
    EXPECT_TRUE(waitAsTeacher([&] {
        const auto now = shownFrame(0);
        if (now && now != frozen && *now >= kSettledFrame) frames.insert(*now);
        return frames.size() >= 2;
    })) << "the teacher's picture moves again";
    expectPictureOfStudent(0);
    EXPECT_EQ(classroom().function(), kFunctionDemo);

    // It logs out: the demonstration ends, and the teacher reads who left.
    live().group(0).LogOut();
    ASSERT_TRUE(waitAsTeacher([&] {
        return classroom().function() == kFunctionNone && m_console->broadcastView() == nullptr;
    }));
    EXPECT_TRUE(waitUntil([&] {
        return EventMessageView::shareInstance()->message() ==
               "The demonstration ended: \u2068Student 1\u2069 left the class.";
    })) << EventMessageView::shareInstance()->message();
    watcher.Stop();
}

// The student sends its screen with the redundancy the monitor record asks for, in tenths:
// 2.0 over groups of 16 follows each group with 16 parity packets.
TEST(StudentScreenShareTest, SendsWithTheRedundancyTheRecordAsks) {
    ASSERT_TRUE(sandbox::InsidePrivateNetns());
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& student = network.AddHost();
    const sandbox::SandboxHost& teacher = network.AddHost();
    const ChannelPlan plan{3, false};
    const TeacherCoreSettings settings;
    const auto record =
        BuildMonitorRecord(settings, plan, "Teacher", student.addressNetOrder, false);
    std::vector<uint8_t> command(12, 0);
    const uint64_t start = (1ull << 63) | 0x8;
    for (int i = 0; i < 8; ++i) command[4 + i] = static_cast<uint8_t>(start >> (8 * i));
    command.insert(command.end(), record.begin(), record.end());
    ASSERT_EQ(bc_nGroupSize, 16u);
    command[12 + 76] = 20;

    int listener = -1;
    {
        sandbox::ScopedHostNetns inside(teacher);
        listener = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(listener, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(plan.Port(ChannelPlan::kStudentScreenPort));
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
        ip_mreq join{};
        join.imr_multiaddr.s_addr = plan.Group(ChannelPlan::kStudentScreen);
        join.imr_interface.s_addr = teacher.addressNetOrder;
        ASSERT_EQ(setsockopt(listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join), 0);
    }
    CScreenShareModule share(student, 1024, 768, settings.mediaServerPort);
    share.TakeCommand(command);
    ASSERT_TRUE(share.Sharing());

    int highestIndex = -1;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::array<uint8_t, 2048> datagram{};
    while (highestIndex < 31 && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 200) != 1) continue;
        const ssize_t n = recv(listener, datagram.data(), datagram.size(), 0);
        _ADAPTIVE_FEC_PACKET header;
        if (n > 0 && rm::ReadFecHeader({datagram.data(), static_cast<size_t>(n)}, header))
            highestIndex = std::max<int>(highestIndex, header.byIndexInGroup);
    }
    share.Stop();
    close(listener);
    EXPECT_EQ(highestIndex, 31) << "16 data and 16 parity packets per group";
}
