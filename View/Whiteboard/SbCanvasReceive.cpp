// SbCanvas: packets from the other side and the page contents they carry.
#include <algorithm>
#include <vector>

#include "Library/LibWhiteboard/Compress.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/Whiteboard/PagePictures.h"
#include "View/Whiteboard/SbCanvas.h"

using namespace wbcanvas;

namespace {

enum class Inflated { Failed, Absent, Decoded };

// A stored page picture: a failed decompression ends the option's handling; a picture that
// does not decode, or is larger than a page, counts as absent.
Inflated InflatePagePicture(const wb::WbPicture& picture, fnd::Ref<UIImage>& out) {
    std::vector<uint8_t> png;
    if (wb::InflatePicture(picture, png) != wb::PictureCheck::Ok) return Inflated::Failed;
    out = DecodePicture(png, kPagePictureLimit);
    return out ? Inflated::Decoded : Inflated::Absent;
}

}  // namespace

void SbCanvas::putFrameFrameSize(std::span<const uint8_t> packet) {
    wb::ORVSB_PACKET h;
    if (!wb::ReadHeader(packet, h)) return;
    if (h.dwKind == wb::PT_OPTION) {
        processCanvasOptionPackets(packet);
    } else if (h.dwKind == wb::PT_GRAPH) {
        mGraphManager.PutFrame(packet);
        const CGRect changed = mGraphManager.GetUpdateRect();
        mGraphManager.ResetUpdateRect();
        SetCanvasHasDraw();
        uniteUpdate(changed);
    }
}

void SbCanvas::uniteUpdate(CGRect canvasRect) {
    if (CGRectIsEmpty(canvasRect)) return;
    const CGRect inView = adjustUpdateRect(canvasRect);
    mrcUpdate = CGRectIsEmpty(mrcUpdate) ? inView : CGRectUnion(mrcUpdate, inView);
}

void SbCanvas::flushDraw() {
    if (!CGRectIsEmpty(mrcUpdate)) setNeedsDisplayInRect(mrcUpdate);
    mrcUpdate = CGRectZero;
}

void SbCanvas::processCanvasOptionPackets(std::span<const uint8_t> packet) {
    wb::ORVSB_PACKET h;
    if (wb::CheckPacket(packet, &h) != wb::PacketCheck::Ok) return;
    const std::span<const uint8_t> payload = packet.subspan(wb::kHeaderSize);
    switch (h.dwType) {
        case wb::ORVSB_SETBKPIC_PACKET:
            SetBkPicByPacket(payload);
            break;
        case wb::ORVSB_SETBKCLR_PACKET:
            SetBkColorByPacket(payload);
            break;
        case wb::ORVSB_SETFOREPIC_PACKET:
            setForePicByPacket(packet);
            break;
        case wb::ORVSB_SETCANVASFILE_PACKET:
            setCanvasFileByPacket(packet);
            break;
        case wb::ORVSB_FEEDBACK_PACKET:
            if (mbHasProcessFeedBack) break;
            mbHasProcessFeedBack = true;
            dealFeedBackPacket(packet);
            break;
        default:
            break;
    }
}

void SbCanvas::SetBkPicByPacket(std::span<const uint8_t> payload) {
    wb::WbBackgroundPicture picture;
    if (!wb::ReadBackgroundPicturePayload(payload, picture)) return;
    const fnd::Ref<UIImage> image = DecodeStoredPicture(picture.picture, kBackgroundPictureLimit);
    if (!image) return;
    ensureLayers();
    if (!mLayers.exists()) return;
    DrawBackground(mLayers.back()->getContext(), image.get(), picture.mode, pageSize());
    mLayers.composeFixed();
    showFixedLayer();
}

void SbCanvas::SetBkColorByPacket(std::span<const uint8_t> payload) {
    wb::WbBackgroundColor color;
    if (!wb::ReadBackgroundColorPayload(payload, color)) return;
    ensureLayers();
    if (!mLayers.exists()) return;
    CGContext* c = mLayers.back()->getContext();
    const CGRect page = CGRectMake(0, 0, mnCanvasWidth, mnCanvasHeight);
    c->clearRect(page);
    c->setRGBFillColor((color.color & 0xFF) / 255.0, ((color.color >> 8) & 0xFF) / 255.0,
                       ((color.color >> 16) & 0xFF) / 255.0, 1);
    c->fillRect(page);
    mLayers.composeFixed();
    showFixedLayer();
}

void SbCanvas::setForePicByPacket(std::span<const uint8_t> packet) {
    wb::WbPicture picture;
    if (!wb::ReadForegroundPicture(packet, picture)) return;
    fnd::Ref<UIImage> image;
    if (InflatePagePicture(picture, image) != Inflated::Decoded) return;
    mpForeImg = std::move(image);
    // The picture already shows the finished shapes that the layers never got.
    if (!mLayers.exists()) mGraphManager.DiscardFinishedItems();
    drawCanvasFileWidthHeight(mnCanvasWidth, mnCanvasHeight);
    setNeedsDisplay();
}

void SbCanvas::setCanvasFileByPacket(std::span<const uint8_t> packet) {
    wb::WbCanvasFile file;
    if (!wb::ReadCanvasFile(packet, file)) return;
    if (file.commandNo <= mnCommandNo) return;
    mnCommandNo = file.commandNo;
    // A shape with points is deleted where it was seen and dropped here, where no echo of it
    // is awaited any more: the new page replaces it. The tool's next shape takes the next
    // number; an untouched shape stays ready for the next stroke.
    if (mgraph && mgraph->getPointCount() > 0) {
        send(wb::MakeDelete(graphHeader()));
        dropCurrentShape();
        ++mnGraphNo;
        startNextGraph();
    }
    mGraphManager.SetFinishNo(file.finishNo);
    fnd::Ref<UIImage> back, fore;
    const Inflated b = InflatePagePicture(file.background, back);
    if (b == Inflated::Failed) return;
    const Inflated f = InflatePagePicture(file.foreground, fore);
    if (f == Inflated::Failed) return;
    // Neither picture gives the page a size: the page stays as it is.
    if (!back && !fore) return;
    mpBkImg = std::move(back);
    mpForeImg = std::move(fore);
    const PageSize b1 = PictureSize(mpBkImg.get()), f1 = PictureSize(mpForeImg.get());
    const PageSize size{std::max(b1.width, f1.width), std::max(b1.height, f1.height)};
    resizePage(size, kStretchNone);
    drawCanvasFileWidthHeight(size.width, size.height);
    mbBkAndForeImgFormed = true;
    mbCanvasResized = true;
    setNeedsDisplay();
    if (CanvasDelegate* d = mpDelegate_.get()) d->canvasHasReady(mnCanvasId);
}

void SbCanvas::dealFeedBackPacket(std::span<const uint8_t> packet) {
    std::vector<std::span<const uint8_t>> entries;
    if (!wb::ReadFeedback(packet, entries)) return;
    for (const auto& entry : entries) {
        wb::ORVSB_PACKET h;
        if (!wb::ReadHeader(entry, h) || h.dwIpAddress == mdwLocalInterface) continue;
        mGraphManager.PutFrame(entry);
        uniteUpdate(mGraphManager.GetUpdateRect());
        mGraphManager.ResetUpdateRect();
    }
}

void SbCanvas::drawCanvasFileWidthHeight(int width, int height) {
    if (!mLayers.exists()) return;
    if (mpBkImg) {
        CGContext* c = mLayers.back()->getContext();
        c->setRGBFillColor(1, 1, 1, 1);
        c->fillRect(CGRectMake(0, 0, width, height));
        gfx::drawImageInContext(c, mpBkImg.get(),
                                CGRectMake(0, 0, mpBkImg->size().width, mpBkImg->size().height));
        mpBkImg = nullptr;
    }
    if (mpForeImg) {
        CGContext* c = mLayers.fore()->getContext();
        const CGRect own = CGRectMake(0, 0, mpForeImg->size().width, mpForeImg->size().height);
        c->clearRect(own);
        gfx::drawImageInContext(c, mpForeImg.get(), own);
        mpForeImg = nullptr;
    }
    mLayers.composeFixed();
}
