// The packets the canvas sends while drawing: one per touch step, the shape's attribute
// changes, pictures stored for the wire, and the undo command.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibShGraphics/ShText.h"
#include "Library/LibWhiteboard/Compress.h"
#include "Library/LibWhiteboard/WhiteboardCommand.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/Whiteboard/SbCanvas.h"

namespace {

constexpr uint32_t kMaxBackgroundPacket = 0x200000;

std::vector<uint8_t> PngOf(const UIImage* image) {
    if (!image) return {};
    const fnd::Data d = UIImagePNGRepresentation(image);
    return {d.begin(), d.end()};
}

wb::WbPoint WholePoint(CGPoint p) { return {shg::toInt(p.x), shg::toInt(p.y)}; }

}  // namespace

uint32_t SbCanvas::ColorWord(const UIColor* color) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    if (!color || !color->getRedGreenBlueAlpha(&r, &g, &b, &a)) return 0;
    const auto part = [](CGFloat v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255);
    };
    return part(r) + part(g) * 256 + part(b) * 65536;
}

wb::ORVSB_PACKET SbCanvas::graphHeader() const {
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_GRAPH;
    h.dwCanvasId = static_cast<uint32_t>(mnCanvasId);
    h.nGraphNo = static_cast<uint32_t>(mnGraphNo);
    h.bFinish = mgraph && mgraph->isFinished() ? 1 : 0;
    return h;
}

void SbCanvas::send(std::span<const uint8_t> packet) {
    if (CanvasDelegate* d = mpDelegate_.get(); d && !packet.empty())
        d->SendDataSize(packet.data(), packet.size());
}

void SbCanvas::sendCommand(std::span<const uint8_t> command) {
    if (CanvasDelegate* d = mpDelegate_.get(); d && !command.empty())
        d->SendCommandSize(command.data(), command.size());
}

void SbCanvas::sendMouseGraphDataPoint(int action, CGPoint point) {
    if (!mgraph) return;
    if (mnType == 3 && mgraph->isFinished()) {
        sendTextGraphData();
        return;
    }
    if (action == kShTouchDown && mgraph->getPointCount() == 1) {
        sendBeginGraphDataPoint(action, point);
        if (mnType == 49) startSprayTimer();
        return;
    }
    sendMiddleGraphDataPoint(action, point);
}

void SbCanvas::sendBeginGraphDataPoint(int action, CGPoint point) {
    const bool floodFillEx = mnType == kShTypeFloodFillEx;
    wb::WbBegin begin;
    begin.graphType = static_cast<uint32_t>(floodFillEx ? kShTypeFloodFill : mnType);
    begin.action = static_cast<uint32_t>(action);
    begin.width = floodFillEx ? kShFloodFillExWidthWord : mnWidth;
    begin.color = ColorWord(mColor.get());
    begin.point = WholePoint(point);
    send(wb::MakeBegin(graphHeader(), begin));
}

void SbCanvas::sendMiddleGraphDataPoint(int action, CGPoint point) {
    wb::ORVSB_PACKET h = graphHeader();
    h.bSparePoint = mgraph && mgraph->isSparePoint() ? 1 : 0;
    send(wb::MakeMiddle(h, {WholePoint(point), static_cast<uint32_t>(action)}));
}

void SbCanvas::sendMultiTouchConvertPoints(CGPoint pt1, CGPoint pt2, CGPoint ptRB1, CGPoint ptRB2) {
    // Replayed on the other side as two handle drags: top-left, then bottom-right.
    sendMiddleGraphDataPoint(kShTouchDown, pt1);
    sendMiddleGraphDataPoint(kShTouchUp, pt2);
    sendMiddleGraphDataPoint(kShTouchDown, ptRB1);
    sendMiddleGraphDataPoint(kShTouchUp, ptRB2);
}

void SbCanvas::sendSetColorPacket() {
    send(wb::MakeSetColor(graphHeader(), ColorWord(mColor.get())));
}

void SbCanvas::sendSetWidthPacket() { send(wb::MakeSetWidth(graphHeader(), mnWidth)); }

void SbCanvas::sendFinishGraphPacket() { send(wb::MakeFinish(graphHeader())); }

void SbCanvas::sendTextGraphData() {
    if (mnType != 3 || !mgraph) return;
    const auto* text = dynamic_cast<const ShText*>(mgraph.get());
    if (!text || !text->getTextImage()) return;
    const std::vector<uint8_t> png = PngOf(text->getTextImage());
    if (png.empty()) return;
    send(wb::MakeFillText(graphHeader(), png));
}

void SbCanvas::sendExpandTextRectPacket(CGRect rect) {
    const int left = shg::toInt(rect.origin.x), top = shg::toInt(rect.origin.y);
    send(wb::MakeExpandRect(graphHeader(), {left, top, left + shg::toInt(rect.size.width),
                                            top + shg::toInt(rect.size.height)}));
}

void SbCanvas::sendInsetPicturePacketPoint(UIImage* image, CGPoint point) {
    const std::vector<uint8_t> png = PngOf(image);
    if (png.empty()) return;
    std::vector<uint8_t> stored;
    wb::WbInsertPicture insert;
    insert.origin = WholePoint(point);
    insert.picture = wb::StorePicture(png, stored);
    send(wb::MakeInsertPicture(graphHeader(), insert));
}

void SbCanvas::sendFloodFillExBitmapGraphNo(UIImage* image, int graphNo) {
    const std::vector<uint8_t> png = PngOf(image);
    std::vector<uint8_t> stored;
    wb::ORVSB_PACKET h = graphHeader();
    h.nGraphNo = static_cast<uint32_t>(graphNo);
    const wb::WbPicture picture = png.empty() ? wb::WbPicture{} : wb::StorePicture(png, stored);
    send(wb::MakeFloodFillBitmap(h, picture));
}

void SbCanvas::sendSetBkColorPacket(UIColor* color) {
    CGFloat r = 0, g = 0, b = 0, a = 1;
    if (color) color->getRedGreenBlueAlpha(&r, &g, &b, &a);
    wb::ORVSB_PACKET h = graphHeader();
    h.bFinish = 1;
    send(wb::MakeBackgroundColor(h, {ColorWord(color), static_cast<uint32_t>(a * 255)}));
}

void SbCanvas::sendSetBkPicPacket() {
    if (!mLayers.exists()) return;
    const fnd::Ref<UIImage> back = gfx::imageFromLayer(mLayers.back());
    const std::vector<uint8_t> png = PngOf(back.get());
    if (png.empty()) return;
    if (png.size() + wb::kSetBkPicBase > kMaxBackgroundPacket) {
        EventMessageView::shareInstance()->showMessageWithType(
            NSLocalizedString("frm_whiteboard_loadimagefile_fail"), 3);
        return;
    }
    std::vector<uint8_t> stored;
    wb::ORVSB_PACKET h = graphHeader();
    h.bFinish = 1;
    send(wb::MakeBackgroundPicture(
        h, {static_cast<uint32_t>(mnBkMode), wb::StorePicture(png, stored)}));
}

void SbCanvas::sendUndoCmd() { sendCommand(wb::MakeUndoCommand()); }
