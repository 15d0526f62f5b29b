// A real peer in the network sandbox: a simulated student's whiteboard client draws a rectangle
// on the shared board; what the teacher's server posts for its canvas ("whiteboardputframe")
// gives the teacher's canvas the same page as the same stroke fed to a canvas directly.
#include <gtest/gtest.h>

#include "tests/LibWhiteboard/WhiteboardSandboxFixture.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

class CanvasSandboxTest : public wbsandbox::WhiteboardSandboxFixture<CanvasTest> {};

TEST_F(CanvasSandboxTest, AStudentsStrokeDrawsOnTheTeachersCanvasAsItDrawsDirectly) {
    ASSERT_TRUE(StartSharing({0, 1}));
    ASSERT_EQ(core.joined, 2);
    // The students take the session's stamp from the teacher's first bundle.
    TeacherDrawsOneGraph();
    ASSERT_TRUE(Pump([&] { return clients[0]->SessionStamp() != 0; }))
        << "the teacher's bundle reaching the student";
    const uint32_t drawer = Address(0);
    server->SetStusCodraw(&drawer, 1, true);
    ASSERT_TRUE(Pump([&] { return students[0]->Whiteboard().AppliedCodraw() == 1; }))
        << "the co-draw grant reaching the student";
    clients[0]->SetAnnouncedState(1, 0, true);

    const std::vector<wb::WbPoint> drag{{100, 100}, {150, 140}, {200, 180}};
    wbsession::Drawer student(drawer);
    const std::vector<Packet> drawn = Rectangle(student, {0, 0}, drag);
    ASSERT_TRUE(clients[0]->Draw(drawn));
    const auto fromDrawer = [&] {
        std::vector<const Frame*> out;
        for (const Frame& f : frames)
            if (f.dataType == WBServerMainWork::kDataTypeClassBoard &&
                f.header.dwIpAddress == drawer)
                out.push_back(&f);
        return out;
    };
    ASSERT_TRUE(Pump([&] { return fromDrawer().size() == drawn.size(); }))
        << "the student's packets posted for the teacher's canvas";

    // Both canvases start at the stroke's finish number: the teacher's own graph came first.
    const wb::ORVSB_PACKET finish = fromDrawer().back()->header;
    auto viaServer = fnd::make<SbCanvas>();
    viaServer->initWithFrame(CGRectMake(0, 0, 600, 480));
    viaServer->setFinishNo(finish.nFinishNo);
    Render(viaServer.get());
    for (const Frame* f : fromDrawer()) {
        viaServer->putFrameFrameSize(f->packet);
        viaServer->flushDraw();
    }
    Render(viaServer.get());

    // The same stroke under the numbers the class gave it, straight into a canvas.
    wbsession::Drawer direct(drawer);
    auto directly = fnd::make<SbCanvas>();
    directly->initWithFrame(CGRectMake(0, 0, 600, 480));
    directly->setFinishNo(finish.nFinishNo);
    Render(directly.get());
    for (const Packet& p : Rectangle(direct, {finish.nGraphID, finish.nFinishNo}, drag)) {
        directly->putFrameFrameSize(p);
        directly->flushDraw();
    }
    Render(directly.get());

    EXPECT_EQ(Fixed(viaServer.get(), 100, 140), kRed);
    EXPECT_EQ(Fixed(viaServer.get(), 150, 140), kWhite);
    const auto picture = [](const SbCanvas* c) {
        return gfx::imageData(gfx::imageFromLayer(c->layers().fixed()).get(),
                              PixelFormat::RGBA8888);
    };
    EXPECT_TRUE(picture(viaServer.get()) == picture(directly.get())) << "the fixed layers differ";
}

}  // namespace
}  // namespace wbtest
