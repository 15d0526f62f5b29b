// Fixture of the student frame suites: a student frame in the test window with a registered
// client that records the bundles it would send, and helpers that hand the frame the client's
// notification codes, command records and notices as the student's core does.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "Library/LibWhiteboard/WBClientMainWork.h"
#include "View/Whiteboard/WBStudentFrameView.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {

class RecordingClient : public WBClientMainWork {
public:
    std::vector<std::vector<uint8_t>> bundles;

protected:
    void SendBundle(const uint8_t* bundle, int length, uint32_t) override {
        bundles.emplace_back(bundle, bundle + length);
    }
};

inline std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> out;
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(w) >> (8 * i)));
    return out;
}

// The frame side of the client's notifications, as the facade is for its own frame.
class FrameSink : public IWbClientFrameSink {
public:
    void nativeNotifySyncBufSizeBuffer(int code, int size, const uint8_t* buffer) override {
        if (frame) frame->nativeNotifySyncBufSizeBuffer(code, size, buffer);
    }
    WBStudentFrameView* frame = nullptr;
};

class StudentFrameTest : public CanvasTest {
protected:
    static constexpr CGRect kFrameRect{{0, 0}, {1024, 708}};

    void SetUp() override {
        CanvasTest::SetUp();
        client.SetLocalAddress(wbsession::kStudentA);
        client.SetNumbering(true);
        g_pWhiteboardCient = &client;
        frame = fnd::make<WBStudentFrameView>();
        frame->initWithFrame(kFrameRect);
        window()->addSubview(frame.get());
        frame->layoutIfNeeded();
        codraw()->layoutSubviews();
        demo()->layoutSubviews();
        Render(codraw());
        Render(demo());
        codraw()->layoutSubviews();
        demo()->layoutSubviews();
        frame->setLocalInterface(wbsession::kStudentA);
        sink.frame = frame.get();
        WBClientMainWork::SetFrameSink(&sink);
    }
    void TearDown() override {
        frame->dismissAllDlg();
        WBClientMainWork::SetFrameSink(nullptr);
        g_pWhiteboardCient = nullptr;
        CanvasTest::TearDown();
    }

    SbCanvas* codraw() const { return frame->getCordrawCanvas(); }
    SbCanvas* demo() const { return frame->demoCanvas(); }

    void Notify(int code, const std::vector<uint8_t>& bytes = {}) {
        frame->nativeNotifySyncBufSizeBuffer(code, static_cast<int>(bytes.size()),
                                             bytes.empty() ? nullptr : bytes.data());
    }
    void Command(std::initializer_list<int32_t> words) { Notify(wb::kClientCommand, Words(words)); }

    // A client notice posted as the event centre posts it.
    void PostNotice(int type, const std::vector<uint8_t>& bytes = {},
                    const std::function<void(WhiteboardClientNotice*)>& fill = {}) {
        auto notice = fnd::make<WhiteboardClientNotice>();
        notice->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
        notice->setNNoticeType(type);
        if (fill) fill(notice.get());
        fnd::Dictionary info;
        info[WBStudentFrameView::kNoticeKey] = fnd::Value(fnd::Ref<NSObject>(notice));
        NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
            WBStudentFrameView::kNoticeName, nullptr, info);
    }
    void BecomeOperator(bool on) {
        PostNotice(WBStudentFrameView::kNoticeShare, {},
                   [on](WhiteboardClientNotice* n) { n->setNDrawer(on ? 1 : 0); });
        frame->layoutIfNeeded();
        codraw()->layoutSubviews();
    }

    // The teacher's red rectangle on the co-draw canvas.
    void TeacherDraws(int code = wb::kClientCodrawPacket) {
        wbsession::Drawer drawer(wbsession::kTeacher);
        for (const Packet& p : Rectangle(drawer, {1, 0}, {{100, 100}, {300, 200}, {500, 300}}))
            Notify(code, p);
    }

    RecordingClient client;
    FrameSink sink;
    fnd::Ref<WBStudentFrameView> frame;
};

}  // namespace wbtest
