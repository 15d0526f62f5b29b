// Fixture of the canvas suites: a canvas in the test window, pictures encoded as the other
// side encodes them, option packets built with the codec, and the canvas rendered through its
// own drawRect into a bitmap whose pixels the tests probe. A delegate records what is sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibWhiteboard/Compress.h"
#include "Library/LibWhiteboard/WhiteboardCommand.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/Whiteboard/SbCanvas.h"
#include "tests/LibShGraphics/WhiteboardSession.h"
#include "tests/Whiteboard/OverlayHostTest.h"

namespace wbtest {

using wbsession::Packet;

class RecordingCanvasDelegate : public NSObject, public CanvasDelegate {
public:
    void SendDataSize(const uint8_t* data, size_t size) override {
        sentData.emplace_back(data, data + size);
    }
    void SendCommandSize(const uint8_t* data, size_t size) override {
        commands.emplace_back(data, data + size);
    }
    void canvasHasReady(int id) override { readyIds.push_back(id); }
    int saveCanvasWithRcordForeImageBkImage(int record, UIImage*, UIImage*) override {
        savedRecords.push_back(record);
        return record;
    }
    void resetGlobalPacketNo() override { ++packetNoResets; }
    void restore2NormalPen() override { ++penRestores; }

    std::vector<Packet> sentData, commands;
    std::vector<int> readyIds, savedRecords;
    int packetNoResets = 0;
    int penRestores = 0;
};

inline constexpr uint32_t kWhite = gfx::test::rgba(255, 255, 255);
inline constexpr uint32_t kGrey = gfx::test::rgba(128, 128, 128);
inline constexpr uint32_t kRed = gfx::test::rgba(255, 0, 0);
inline constexpr uint32_t kGreen = gfx::test::rgba(0, 255, 0);
inline constexpr uint32_t kBlue = gfx::test::rgba(0, 0, 255);
inline constexpr uint32_t kBlack = gfx::test::rgba(0, 0, 0);

// A picture of one colour (none: transparent), with an optional mark of another.
inline fnd::Ref<UIImage> Picture(int w, int h, UIColor* fill, UIColor* mark = nullptr,
                                 CGRect markRect = CGRectZero) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(w, h), false, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    if (fill) {
        c->setFillColorWithColor(fill);
        c->fillRect(CGRectMake(0, 0, w, h));
    }
    if (mark) {
        c->setFillColorWithColor(mark);
        c->fillRect(markRect);
    }
    fnd::Ref<UIImage> out = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return out;
}

inline std::vector<uint8_t> Png(const UIImage* image) {
    const fnd::Data d = UIImagePNGRepresentation(image);
    return {d.begin(), d.end()};
}

// A PNG stored for the wire (compressed when shorter); `stored` keeps the bytes.
struct WirePicture {
    explicit WirePicture(const UIImage* image) : png(Png(image)) {
        picture = wb::StorePicture(png, stored);
    }
    std::vector<uint8_t> png, stored;
    wb::WbPicture picture;
};

inline wb::ORVSB_PACKET OptionHeader(uint32_t from = wbsession::kTeacher) {
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_OPTION;
    h.dwCanvasId = wb::ORV_CANVAS_ID_CODRAW;
    h.dwIpAddress = from;
    h.bNumbered = 1;
    return h;
}

inline Packet BackgroundPicturePacket(const UIImage* image, uint32_t mode) {
    WirePicture wire(image);
    return wb::MakeBackgroundPicture(OptionHeader(), {mode, wire.picture});
}

inline Packet CanvasFilePacket(const UIImage* back, const UIImage* fore, uint32_t commandNo,
                               uint32_t finishNo = 0) {
    WirePicture b(back), f(fore);
    wb::WbCanvasFile file;
    file.commandNo = commandNo;
    file.finishNo = finishNo;
    file.background = b.picture;
    file.foreground = f.picture;
    return wb::MakeCanvasFile(OptionHeader(), file);
}

// A red rectangle outline 3 wide: dragged, lifted, then finished as the drawer's finish
// button sends it.
inline std::vector<Packet> Rectangle(wbsession::Drawer& drawer, wbsession::Ids ids,
                                     const std::vector<wb::WbPoint>& drag) {
    std::vector<Packet> packets = drawer.Stroke(ids, 15, wbsession::kRedWord, 3, drag);
    wb::ORVSB_PACKET h = wbsession::HeaderOf(packets.back());
    h.bFinish = 0;
    h.nFinishNo = 0;
    packets.back() = wb::MakeMiddle(h, {drag.back(), 2});
    h.nPacketOrder += 1;
    h.bFinish = 1;
    h.nFinishNo = ids.finishNo;
    packets.push_back(wb::MakeFinish(h));
    return packets;
}

class CanvasTest : public OverlayHostTest {
protected:
    // A canvas of the view size given, in the window, laid out.
    fnd::Ref<SbCanvas> MakeCanvas(CGSize view, int id = 1) {
        auto canvas = fnd::make<SbCanvas>();
        canvas->initWithFrame(CGRectMake(0, 0, view.width, view.height));
        canvas->setCanvasId(id);
        canvas->setLocalInterface(wbsession::kTeacher);
        canvas->setCanvasDelegate(delegate.get());
        window()->addSubview(canvas.get());
        canvas->layoutIfNeeded();
        canvas->layoutSubviews();
        return canvas;
    }

    // The view as its drawRect paints it over a black backdrop.
    fnd::Ref<CGContext> Render(SbCanvas* canvas) {
        const CGSize s = canvas->bounds().size;
        auto out = this->canvas(size_t(s.width), size_t(s.height), kBlack);
        UIGraphicsPushContext(out.get());
        canvas->drawRect(canvas->bounds());
        UIGraphicsPopContext();
        return out;
    }

    static void Feed(SbCanvas* canvas, const std::vector<Packet>& packets) {
        for (const Packet& p : packets) canvas->putFrameFrameSize(p);
        canvas->flushDraw();
    }
    static void Feed(SbCanvas* canvas, const Packet& packet) {
        Feed(canvas, std::vector<Packet>{packet});
    }

    static uint32_t Fixed(const SbCanvas* canvas, int x, int y) {
        return pixel(canvas->layers().fixed(), x, y);
    }

    fnd::Ref<RecordingCanvasDelegate> delegate = fnd::make<RecordingCanvasDelegate>();
};

}  // namespace wbtest
