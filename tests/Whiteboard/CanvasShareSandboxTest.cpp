// End to end in the network sandbox: the teacher draws on a real canvas whose delegate sends
// through the whiteboard server; a canvas fed what each simulated student received ends with
// the teacher's page, also after a new page and a history page within one second.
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
        ++sent;
    }
    void SendCommandSize(const uint8_t* data, size_t size) override {
        m_server->SendReliableCommand(data, static_cast<uint32_t>(size));
    }
    size_t sent = 0;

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
    size_t CanvasFilesAt(size_t client) {
        size_t n = 0;
        for (const auto& r : clients[client]->Journal()) {
            wb::ORVSB_PACKET h;
            n += wb::ReadHeader(r.packet, h) && h.dwType == wb::ORVSB_SETCANVASFILE_PACKET &&
                         h.dwKind == wb::PT_OPTION
                     ? 1
                     : 0;
        }
        return n;
    }
};

TEST_F(CanvasShareSandboxTest, StudentsFollowTheTeachersPagesThroughTheServer) {
    ASSERT_TRUE(StartSharing({0, 1}));
    auto serverDelegate = fnd::make<ServerCanvasDelegate>(server.get());
    auto teacher = MakeCanvas({600, 480});
    teacher->setCanvasDelegate(serverDelegate.get());
    Render(teacher.get());
    teacher->setShareState(true);
    teacher->startShare(true);
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE(Pump([&] { return CanvasFilesAt(c) == 1; })) << "the first page at " << c;

    // A page drawn elsewhere, shown from the history.
    const auto back = Picture(600, 480, UIColor::whiteColor().get());
    const auto fore =
        Picture(600, 480, nullptr, UIColor::blueColor().get(), CGRectMake(50, 60, 100, 80));
    teacher->setCanvasWithForeImageBkImageRecord(fore.get(), back.get(), 2);
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE(Pump([&] { return CanvasFilesAt(c) == 2; })) << "the history page at " << c;
    for (size_t c = 0; c < 2; ++c) {
        auto student = StudentCanvas(c);
        EXPECT_EQ(Fixed(student.get(), 70, 80), kBlue) << "student " << c;
        EXPECT_TRUE(FixedPixels(student.get()) == FixedPixels(teacher.get())) << "student " << c;
    }
    // The same page again and at once a new one: both announced in the same second, the
    // students must end on the new page.
    teacher->setCanvasWithForeImageBkImageRecord(fore.get(), back.get(), 2);
    teacher->setEmptyCanvas();
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE(Pump([&] { return CanvasFilesAt(c) == 4; })) << "the new page at " << c;
    for (size_t c = 0; c < 2; ++c) {
        auto student = StudentCanvas(c);
        EXPECT_EQ(Fixed(student.get(), 70, 80), kWhite) << "student " << c;
        EXPECT_TRUE(FixedPixels(student.get()) == FixedPixels(teacher.get())) << "student " << c;
    }
}

}  // namespace
}  // namespace wbtest
