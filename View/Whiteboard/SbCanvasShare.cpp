// SbCanvas: whole-page operations: sharing start, the feedback bundle and canvas file that
// bring a student up to date, the own echoed packets, clear, history pages and thumbnails.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Library/LibWhiteboard/Compress.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/Layer.h"
#include "View/Whiteboard/AlbumSaveResult.h"
#include "View/Whiteboard/PagePictures.h"
#include "View/Whiteboard/SbCanvas.h"

using namespace wbcanvas;

namespace {

constexpr double kForePictureDelay = 0.5;
constexpr double kFeedbackDelay = 0.5;
constexpr double kCanvasFileDelay = 1.0;

std::vector<uint8_t> LayerPng(const CGLayer* layer) {
    if (!layer) return {};
    const fnd::Ref<UIImage> image = gfx::imageFromLayer(layer);
    if (!image) return {};
    const fnd::Data d = UIImagePNGRepresentation(image.get());
    return {d.begin(), d.end()};
}

}  // namespace

uint32_t SbCanvas::nextCommandNo() const {
    // Receivers take only a greater number: two announcements within one second still differ.
    const auto now = static_cast<uint32_t>(NSDate::date().timeIntervalSince1970());
    return std::max(now, mnCommandNo + 1);
}

void SbCanvas::startShare(bool newNumber) {
    sendFeedBackData();
    sendSetCanvasFilePacket(newNumber);
}

void SbCanvas::sendSetCanvasFilePacket(bool newNumber) {
    sendCanvasFileWhenSettled(newNumber, kSnapshotWaitSeconds);
}

// A receiver restarts its finish sequence at the file's number and never takes a graph below
// it again: the picture must hold every graph the class numbered before the file.
void SbCanvas::sendCanvasFileWhenSettled(bool newNumber, double waitLeft) {
    if (mGraphManager.HasFinishesInFlight() && waitLeft > 0) {
        performAfterDelay(kSnapshotPollSeconds, [this, newNumber, waitLeft] {
            sendCanvasFileWhenSettled(newNumber, waitLeft - kSnapshotPollSeconds);
        });
        return;
    }
    sendCanvasFileNow(newNumber);
}

void SbCanvas::commitFinishedShapes() {
    if (!mLayers.exists()) return;
    CGLayer* fixed = mLayers.fixed();
    CGLayer* fore = mLayers.fore();
    CGLayer* back = mLayers.back();
    mGraphManager.CommitFinished(fixed->getContext(), fore->getContext(), back->getContext(), fixed,
                                 fore, back, CGRectMake(0, 0, mnCanvasWidth, mnCanvasHeight));
    setNeedsDisplay();
}

void SbCanvas::sendCanvasFileNow(bool newNumber) {
    // A page not drawn yet (its screen not shown since it opened) is still sent: the students
    // learn the session from it, and send nothing of their own before.
    ensureLayers();
    commitFinishedShapes();
    if (!mLayers.exists()) return;
    const std::vector<uint8_t> backPng = LayerPng(mLayers.back());
    const std::vector<uint8_t> forePng = LayerPng(mLayers.fore());
    if (backPng.empty() || forePng.empty()) return;
    if (newNumber) mnCommandNo = nextCommandNo();
    std::vector<uint8_t> backStored, foreStored;
    wb::WbCanvasFile file;
    file.finishNo = mGraphManager.GetFinishNo();
    file.commandNo = mnCommandNo;
    file.background = wb::StorePicture(backPng, backStored);
    file.foreground = wb::StorePicture(forePng, foreStored);
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_OPTION;
    h.dwCanvasId = static_cast<uint32_t>(mnCanvasId);
    h.nGraphNo = static_cast<uint32_t>(mnGraphNo);
    send(wb::MakeCanvasFile(h, file));
}

void SbCanvas::sendFeedBackData() {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    std::vector<std::span<const uint8_t>> graphs;
    for (Packet_Info& own : mSelfPacketArray) {
        wb::PutWord(own.MutableBytes(), wb::kOffFinish, 0);
        graphs.push_back(own.Bytes());
    }
    for (const Packet_Info* kept : mGraphManager.GetFeedBackPacketArray())
        if (kept) graphs.push_back(kept->Bytes());
    if (graphs.empty()) return;
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_OPTION;
    h.dwCanvasId = static_cast<uint32_t>(mnCanvasId);
    send(wb::MakeFeedback(h, graphs));
}

void SbCanvas::sendFeedBackPacket2Student() {
    performAfterDelay(kFeedbackDelay, [this] { sendFeedBackData(); });
    // Under a new number: a student that took the page before and has since missed graphs
    // (its link was cut, or it asks after a gap it cannot repair) takes it again.
    performAfterDelay(kFeedbackDelay * 2, [this] { sendSetCanvasFilePacket(true); });
}

void SbCanvas::addSelfPacket(const Packet_Info& packet) {
    // Only whole graphics packets: the bundle copies each as it stands.
    if (packet.length == 0 || packet.packet.size() != packet.length ||
        wb::CheckPacket(packet.Bytes()) != wb::PacketCheck::Ok)
        return;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mSelfPacketArray.push_back(packet);
}

void SbCanvas::freeSelfPackets() {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mSelfPacketArray.clear();
}

void SbCanvas::resetSelPacketArrayNo() {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    uint32_t no = 0;
    for (Packet_Info& own : mSelfPacketArray) {
        wb::PutWord(own.MutableBytes(), wb::kOffGraphID, 0);
        wb::PutWord(own.MutableBytes(), wb::kOffPacketNo, no++);
    }
}

void SbCanvas::setForeGroundImg(UIImage* image) {
    if (!mLayers.exists()) return;
    CGContext* c = mLayers.fore()->getContext();
    const CGRect page = CGRectMake(0, 0, mnCanvasWidth, mnCanvasHeight);
    if (image) {
        gfx::drawImageInContext(c, image, page);
    } else {
        c->clearRect(page);
        mbHasDrawContent = false;
    }
    mLayers.composeFixed();
    setNeedsDisplay();
    performAfterDelay(kForePictureDelay, [this] { sendSetForePicPacket(); });
}

void SbCanvas::sendSetForePicPacket() {
    commitFinishedShapes();
    const std::vector<uint8_t> png = LayerPng(mLayers.fore());
    if (png.empty()) return;
    std::vector<uint8_t> stored;
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_OPTION;
    h.dwCanvasId = static_cast<uint32_t>(mnCanvasId);
    send(wb::MakeForegroundPicture(h, wb::StorePicture(png, stored)));
}

void SbCanvas::setCanvasWithForeImageBkImage(UIImage* fore, UIImage* back) {
    const PageSize b = PictureSize(back), f = PictureSize(fore);
    const PageSize size{std::max(b.width, f.width), std::max(b.height, f.height)};
    if (size.width <= 0 || size.height <= 0) return;
    mpBkImg = fnd::Ref<UIImage>(back);
    mpForeImg = fnd::Ref<UIImage>(fore);
    resizePage(size, kStretchNone);
    drawCanvasFileWidthHeight(size.width, size.height);
    mbBkAndForeImgFormed = true;
    mbCanvasResized = true;
    setNeedsDisplay();
}

void SbCanvas::setCanvasWithForeImageBkImageRecord(UIImage* fore, UIImage* back, int record) {
    saveCanvas();
    clearCurGraphItems();
    mnCanvasRecordIndex = record;
    setCanvasWithForeImageBkImage(fore, back);
    if (mbStartShare) {
        performAfterDelay(kFeedbackDelay, [this] { sendUndoCmd(); });
        performAfterDelay(kCanvasFileDelay, [this] { sendSetCanvasFilePacket(true); });
    }
    setNeedsDisplay();
}

fnd::Ref<UIImage> SbCanvas::getForeImage() const {
    return mLayers.exists() ? gfx::imageFromLayer(mLayers.fore()) : nullptr;
}

fnd::Ref<UIImage> SbCanvas::getBkImage() const {
    return mLayers.exists() ? gfx::imageFromLayer(mLayers.back()) : nullptr;
}

fnd::Ref<UIImage> SbCanvas::getCanvasImage() const {
    return mLayers.exists() ? gfx::imageFromLayer(mLayers.fixed()) : nullptr;
}

void SbCanvas::sendThumbnailWidthHeight(int width, int height) {
    if (!mLayers.exists() || width <= 0 || height <= 0) return;
    const fnd::Ref<UIImage> page = getCanvasImage();
    const fnd::Ref<UIImage> small =
        page ? reSizeImageToSize(page.get(), CGSizeMake(width, height)) : nullptr;
    if (!small) return;
    const fnd::Data d = UIImagePNGRepresentation(small.get());
    const std::vector<uint8_t> png(d.begin(), d.end());
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_THUMBNAIL;
    h.dwCanvasId = static_cast<uint32_t>(mnCanvasId);
    send(wb::MakeThumbnail(h, {static_cast<uint32_t>(width), static_cast<uint32_t>(height), png}));
}

void SbCanvas::imageDidFinishSavingWithErrorContextInfo(UIImage*, NSError* error, void*) {
    ShowAlbumSaveResult(error);
}
