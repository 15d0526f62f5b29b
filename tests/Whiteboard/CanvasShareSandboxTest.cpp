// End to end in the network sandbox: the teacher draws on a real canvas whose delegate sends
// through the whiteboard server; a canvas fed what each simulated student received ends with
// the teacher's page: its strokes, fill and cut, and also after a new page and a history page
// within one second.
#include <gtest/gtest.h>

#include "tests/LibWhiteboard/WhiteboardSandboxFixture.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

// The teacher's canvas owner: packets and commands go to the class through the server.
class ServerCanvasDelegate : public NSObject, public CanvasDelegate {
public:
    explicit ServerCanvasDelegate(WBServerMainWork* server) : m_server(server) {}
    void SendDataSize(const uint8_t* data, size_t size) override {
        m_server->SendWhiteBoardData({data, size});
    }
    void SendCommandSize(const uint8_t* data, size_t size) override {
        m_server->SendReliableCommand(data, static_cast<uint32_t>(size));
    }

private:
    WBServerMainWork* m_server;
};

class CanvasShareSandboxTest : public wbsandbox::WhiteboardSandboxFixture<CanvasTest> {
protected:
    static fnd::Data FixedPixels(const SbCanvas* c) {
        return gfx::imageData(gfx::imageFromLayer(c->layers().fixed()).get(),
                              PixelFormat::RGBA8888);
    }
    // A canvas fed every packet the client received, in arrival order.
    fnd::Ref<SbCanvas> StudentCanvas(size_t client) {
        auto student = fnd::make<SbCanvas>();
        student->initWithFrame(CGRectMake(0, 0, 600, 480));
        student->setLocalInterface(Address(client));
        Render(student.get());
        for (const auto& r : clients[client]->Journal()) {
            student->putFrameFrameSize(r.packet);
            student->flushDraw();
        }
        Render(student.get());
        return student;
    }
    // The packets of that kind and type that reached the client.
    size_t PacketsAt(size_t client, uint32_t kind, uint32_t type) {
        size_t n = 0;
        for (const auto& r : clients[client]->Journal()) {
            wb::ORVSB_PACKET h;
            n += wb::ReadHeader(r.packet, h) && h.dwKind == kind && h.dwType == type ? 1 : 0;
        }
        return n;
    }
    size_t CanvasFilesAt(size_t client) {
        return PacketsAt(client, wb::PT_OPTION, wb::ORVSB_SETCANVASFILE_PACKET);
    }
    // Shapes finished by the canvas (the server may leave out spare points on the way).
    size_t FinishesAt(size_t client) {
        return PacketsAt(client, wb::PT_GRAPH, wb::ORVSB_FINISH_PACKET);
    }
    // The teacher's canvas sending through the server, shared with students 0 and 1; true once
    // both hold its first page.
    bool ShareTeacherCanvas(SbCanvas* teacher, ServerCanvasDelegate* through) {
        if (!StartSharing({0, 1})) return false;
        teacher->setCanvasDelegate(through);
        Render(teacher);
        teacher->setShareState(true);
        teacher->startShare(true);
        for (size_t c = 0; c < 2; ++c)
            if (!Pump([&] { return CanvasFilesAt(c) == 1; })) return false;
        return true;
    }
    // Waits for `count` own finished packets to have come back and hands the teacher's canvas
    // those it has not seen, as its owner does.
    bool CommitOwnPackets(SbCanvas* teacher, size_t count) {
        const size_t seen = frames.size();
        if (!Pump([&] { return frames.size() == count; })) return false;
        for (size_t i = seen; i < frames.size(); ++i) {
            teacher->putFrameFrameSize(frames[i].packet);
            teacher->flushDraw();
        }
        Render(teacher);
        return true;
    }
    // Both students' boards show the teacher's page, `colour` at (x, y).
    void ExpectStudentsMatch(const SbCanvas* teacher, int x, int y, uint32_t colour) {
        for (size_t c = 0; c < 2; ++c) {
            auto student = StudentCanvas(c);
            EXPECT_EQ(Fixed(student.get(), x, y), colour) << "student " << c;
            EXPECT_TRUE(FixedPixels(student.get()) == FixedPixels(teacher)) << "student " << c;
        }
    }
};

TEST_F(CanvasShareSandboxTest, StudentsFollowTheTeachersPagesThroughTheServer) {
    auto serverDelegate = fnd::make<ServerCanvasDelegate>(server.get());
    auto teacher = MakeCanvas({600, 480});
    ASSERT_TRUE(ShareTeacherCanvas(teacher.get(), serverDelegate.get()));

    // A page drawn elsewhere, shown from the history.
    const auto back = Picture(600, 480, UIColor::whiteColor().get());
    const auto fore =
        Picture(600, 480, nullptr, UIColor::blueColor().get(), CGRectMake(50, 60, 100, 80));
    teacher->setCanvasWithForeImageBkImageRecord(fore.get(), back.get(), 2);
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE(Pump([&] { return CanvasFilesAt(c) == 2; })) << "the history page at " << c;
    ExpectStudentsMatch(teacher.get(), 70, 80, kBlue);
    // The same page again and at once a new one: both announced in the same second, the
    // students must end on the new page.
    teacher->setCanvasWithForeImageBkImageRecord(fore.get(), back.get(), 2);
    teacher->setEmptyCanvas();
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE(Pump([&] { return CanvasFilesAt(c) == 4; })) << "the new page at " << c;
    ExpectStudentsMatch(teacher.get(), 70, 80, kWhite);
}

// The teacher draws with touches: a pen, a rectangle, a fill and a region cut. Its own finished
// packets come back from the server and commit its shapes as they commit everywhere else, so
// every board ends the same.
TEST_F(CanvasShareSandboxTest, TheTeachersDrawingAppearsOnTheStudentsBoards) {
    auto serverDelegate = fnd::make<ServerCanvasDelegate>(server.get());
    auto teacher = MakeCanvas({600, 480});
    ASSERT_TRUE(ShareTeacherCanvas(teacher.get(), serverDelegate.get()));

    teacher->setPencilWidth(5);
    teacher->setShapeWidth(5);
    teacher->setDrawType(17);
    touches().down(1, {100, 100}).move(1, {140, 130}).move(1, {180, 100}).up(1).run();
    teacher->setColor(UIColor::blueColor());
    teacher->setDrawType(15);
    touches().down(1, {250, 200}).move(1, {400, 320}).up(1).run();
    teacher->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(CommitOwnPackets(teacher.get(), 2)) << "both strokes' own finished packets";
    EXPECT_EQ(Fixed(teacher.get(), 250, 260), kBlue) << "the rectangle's left side";
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE(Pump([&] { return FinishesAt(c) == 1; })) << "the strokes at " << c;
    ExpectStudentsMatch(teacher.get(), 250, 260, kBlue);

    // A fill inside the rectangle: once committed on the teacher's board its graph manager
    // computes it and sends the filled picture, which the students paste.
    teacher->setColor(UIColor::greenColor());
    teacher->setDrawType(55);
    touches().down(1, {320, 260}).up(1).run();
    ASSERT_TRUE(CommitOwnPackets(teacher.get(), 3)) << "the fill's own packet";
    EXPECT_EQ(Fixed(teacher.get(), 320, 260), kGreen);
    EXPECT_EQ(Fixed(teacher.get(), 200, 260), kWhite) << "outside the rectangle";
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE(Pump([&] {
            return PacketsAt(c, wb::PT_GRAPH, wb::ORVSB_FLOODFILL_BMP_PACKET) == 1;
        })) << "the filled picture at "
            << c;
    ExpectStudentsMatch(teacher.get(), 320, 260, kGreen);

    // A region around the filled rectangle cut out, dragged right and put down.
    teacher->setDrawType(SbCanvas::kRegionSelect);
    touches().down(1, {240, 190}).move(1, {410, 330}).up(1).run();
    ASSERT_TRUE(CommitOwnPackets(teacher.get(), 4)) << "the selection's own packet";
    ASSERT_EQ(teacher->getType(), 12) << "the cut-out is being placed";
    touches().down(1, {320, 260}).move(1, {420, 260}).up(1).run();
    teacher->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(teacher->getType(), SbCanvas::kRegionSelect);
    ASSERT_TRUE(CommitOwnPackets(teacher.get(), 5)) << "the picture's own packet";
    EXPECT_EQ(Fixed(teacher.get(), 420, 260), kGreen) << "the fill, moved";
    EXPECT_EQ(Fixed(teacher.get(), 300, 260), kWhite) << "where the cut-out was";
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE(Pump([&] { return FinishesAt(c) == 2; })) << "the cut at " << c;
    ExpectStudentsMatch(teacher.get(), 420, 260, kGreen);
}

}  // namespace
}  // namespace wbtest
