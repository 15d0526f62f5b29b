// The student frame end to end in the network sandbox: the registered client sends its bundles
// through a simulated student's whiteboard client, and what that client receives reaches the
// frame as the client's notification codes. Joined to the teacher's real server, the frame
// shows the teacher's board, and once co-drawing is granted the student's stroke reaches the
// teacher's canvas.
#include <gtest/gtest.h>

#include <atomic>
#include <span>
#include <vector>

#include "Library/LibWhiteboard/WBClientMainWork.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardClientRecords.h"
#include "Platform/Foundation/Dispatch.h"
#include "tests/LibWhiteboard/WhiteboardSandboxFixture.h"
#include "tests/Whiteboard/StudentFrameFixture.h"

namespace wbtest {
namespace {

// The student's core over the simulated client: its own packets leave through the network
// end, which numbers them, and every packet received becomes code 4 (the co-draw canvas) or
// 3 (the demonstration canvas) on the main thread, as the frame expects it.
class NetworkClient : public WBClientMainWork {
public:
    explicit NetworkClient(CWhiteboardClient& network) : m_network(network) {
        network.SetListener([](CWhiteboardClient::Origin, std::span<const uint8_t> packet) {
            wb::ORVSB_PACKET h;
            if (!wb::ReadHeader(packet, h)) return;
            const int code = h.dwCanvasId == wb::ORV_CANVAS_ID_CODRAW ? wb::kClientCodrawPacket
                                                                      : wb::kClientDemoPacket;
            DispatchQueue::main().async(
                [code, copy = std::vector<uint8_t>(packet.begin(), packet.end())] {
                    WBClientMainWork::nativeNotifySync(code, static_cast<int>(copy.size()),
                                                       copy.data());
                });
        });
    }
    ~NetworkClient() override {
        StopSendThread();
        m_network.SetListener(nullptr);
    }
    std::atomic<int> bundlesRefused{0};

protected:
    void SendBundle(const uint8_t* bundle, int length, uint32_t) override {
        wb::WbBundleView view;
        if (wb::ParseBundle({bundle, static_cast<size_t>(length)}, view) != wb::BundleCheck::Ok) {
            ++bundlesRefused;
            return;
        }
        std::vector<std::vector<uint8_t>> packets;
        for (std::span<const uint8_t> p : view.packets) packets.emplace_back(p.begin(), p.end());
        if (!m_network.Draw(std::move(packets))) ++bundlesRefused;
    }

private:
    CWhiteboardClient& m_network;
};

class StudentFrameSandboxTest : public wbsandbox::WhiteboardSandboxFixture<StudentFrameTest> {
protected:
    void SetUp() override {
        WhiteboardSandboxFixture::SetUp();
        if (HasFatalFailure()) return;
        student = std::make_unique<NetworkClient>(*clients[0]);
        student->SetLocalAddress(Address(0));
        ASSERT_TRUE(student->StartSendThread());
        g_pWhiteboardCient = student.get();
        const uint32_t local = Address(0);
        WBClientMainWork::nativeNotifySync(wb::kClientLocalAddress, 4,
                                           reinterpret_cast<const uint8_t*>(&local));
    }
    void TearDown() override {
        g_pWhiteboardCient = &client;
        student.reset();
        WhiteboardSandboxFixture::TearDown();
    }

    // The packets the teacher's server posted for its canvas from the student.
    std::vector<const Frame*> FromStudent() const {
        std::vector<const Frame*> out;
        for (const Frame& f : frames)
            if (f.dataType == WBServerMainWork::kDataTypeClassBoard &&
                f.header.dwIpAddress == Address(0))
                out.push_back(&f);
        return out;
    }

    std::unique_ptr<NetworkClient> student;
};

TEST_F(StudentFrameSandboxTest, TheFrameShowsTheTeachersBoardAndCoDrawsWhenGranted) {
    ASSERT_TRUE(StartSharing({0}));
    ASSERT_EQ(core.joined, 1);

    wbsession::Drawer teacher(s_network->Host(0).addressNetOrder);
    for (const Packet& p : Rectangle(teacher, {0, 0}, {{100, 100}, {300, 200}, {500, 300}}))
        server->SendWhiteBoardData(p);
    ASSERT_TRUE(Pump([&] {
        Render(codraw());
        return Fixed(codraw(), 100, 200) == kRed;
    })) << "the teacher's rectangle on the student's co-draw canvas";
    EXPECT_NE(Fixed(demo(), 100, 200), kRed);

    const uint32_t drawer = Address(0);
    server->SetStusCodraw(&drawer, 1, true);
    ASSERT_TRUE(Pump([&] { return students[0]->Whiteboard().AppliedCodraw() == 1; }))
        << "the grant reaching the student";
    // The student's core turns the grant into the share notice and the route of its bundles.
    clients[0]->SetAnnouncedState(1, 0, true);
    BecomeOperator(true);
    ASSERT_TRUE(frame->isToolbarVisible());

    auto script = touches();
    const CGPoint a = codraw()->convertPointToView(
        codraw()->adjustUpdateRect(CGRectMake(150, 400, 0, 0)).origin, nullptr);
    script.down(1, a).move(1, CGPointMake(a.x + 100, a.y)).move(1, CGPointMake(a.x + 200, a.y));
    script.up(1).run();
    ASSERT_TRUE(Pump([&] {
        const auto got = FromStudent();
        return !got.empty() && got.back()->header.bFinish == 1;
    })) << "the student's stroke reaching the teacher's server";
    EXPECT_EQ(student->bundlesRefused, 0);
    EXPECT_EQ(student->DroppedSends(), 0u);
    Render(codraw());
    EXPECT_EQ(Fixed(codraw(), 100, 200), kRed) << "the teacher's board stays";

    // The teacher's canvas draws the stroke where the student drew it.
    const auto got = FromStudent();
    EXPECT_EQ(got.front()->header.dwType, static_cast<uint32_t>(wb::DATA_BEGIN));
    auto teachers = fnd::make<SbCanvas>();
    teachers->initWithFrame(CGRectMake(0, 0, 600, 480));
    teachers->setFinishNo(got.back()->header.nFinishNo);
    Render(teachers.get());
    for (const Frame* f : got) {
        teachers->putFrameFrameSize(f->packet);
        teachers->flushDraw();
    }
    Render(teachers.get());
    EXPECT_EQ(Fixed(teachers.get(), 250, 400), kRed);
    EXPECT_EQ(Fixed(teachers.get(), 250, 300), kWhite);
}

}  // namespace
}  // namespace wbtest
