// SbCanvas: touches into the current shape, the tools and their shapes, the spray gun, picture
// placement and the finish button.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "Library/LibShGraphics/ShGraphFactory.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Date.h"
#include "View/Whiteboard/SbCanvas.h"

namespace {

constexpr int kPicture = 12;
constexpr int kText = 3;
constexpr int kPolygon = 14;
constexpr int kBezier = 46;
constexpr int kSprayGun = 49;
constexpr int kEraser = 52;
constexpr int kSprayPoints = 100;
constexpr double kSprayInterval = 0.05;

bool IsOneOf(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

void SbCanvas::touchesBeganWithEvent(const UITouchList& touches, UIEvent*) {
    for (const auto& t : touches)
        if (std::find(mFingers.begin(), mFingers.end(), t) == mFingers.end()) mFingers.push_back(t);
    processTouchsWithTouchType(touches, 0);
}

void SbCanvas::touchesMovedWithEvent(const UITouchList& touches, UIEvent*) {
    processTouchsWithTouchType(touches, 1);
}

void SbCanvas::touchesEndedWithEvent(const UITouchList& touches, UIEvent*) {
    processTouchsWithTouchType(touches, 2);
    touchesCancelledWithEvent(touches, nullptr);
}

// A cancelled touch is not handled: the shape stays as the last press or move left it.
void SbCanvas::touchesCancelledWithEvent(const UITouchList& touches, UIEvent*) {
    std::erase_if(mFingers, [&touches](const fnd::Ref<UITouch>& f) {
        return std::find(touches.begin(), touches.end(), f) != touches.end();
    });
}

void SbCanvas::processTouchsWithTouchType(const UITouchList& touches, int phase) {
    if (!touches.empty()) dispatchTouch(touches.front().get(), phase, true);
}

bool SbCanvas::dragTouch(int phase, CGPoint p) {
    if (phase == 1)
        moveCanvasOffsetY(static_cast<int>(p.x - mptDragOrg.x),
                          static_cast<int>(p.y - mptDragOrg.y));
    mptDragOrg = p;
    return true;
}

void SbCanvas::dispatchTouch(const UITouch* touch, int phase, bool mayReplay) {
    if (!mbEnable) return;
    const CGPoint viewPoint = touch->locationInView(this);
    if (mbCanStretch && processStretchTouch(phase, viewPoint)) return;
    CGPoint p = adjustNormalPoint(viewPoint);
    if (mbDragCanvas || !mbCanShare) {
        dragTouch(phase, p);
        return;
    }
    if (mbPickClolor || !mgraph || mgraph->isFinished()) return;
    const bool onPage = p.x > 0 && p.x < mnCanvasWidth && p.y > 0 && p.y < mnCanvasHeight;
    if (!onPage && mgraph->getPointCount() == 0) {
        // A stroke pressed on the grey around the page starts at the page's edge, where the
        // teacher sees it begin; the text, fill and picture tools answer only on the page.
        if (phase != 0 || mFingers.size() >= 2 ||
            IsOneOf(mnType, {kText, kPicture, kShTypeFloodFill, kShTypeFloodFillEx}))
            return;
        p = {std::clamp<CGFloat>(p.x, 1, std::max(1, mnCanvasWidth - 1)),
             std::clamp<CGFloat>(p.y, 1, std::max(1, mnCanvasHeight - 1))};
    }

    mrcUpdate = CGRectZero;
    if (mFingers.size() >= 2 && mgraph->isDataFormed()) {
        const int code = phase == 0   ? kShTwoFingersDown
                         : phase == 1 ? kShTouchMove
                                      : kShTwoFingersUp;
        mgraph->addTwoPointsFirstPointSecondPointClipRect(
            code, adjustNormalPoint(mFingers[0]->locationInView(this)),
            adjustNormalPoint(mFingers[1]->locationInView(this)), &mrcUpdate);
    } else if (mnType == kShTypeFloodFillEx) {
        floodFillHandler(phase, viewPoint, p);
    } else if (mnType == kText) {
        textHandler(phase, viewPoint, p);
    } else {
        normalHandler(phase, p);
    }

    bool finishedByPress = false;
    if (mgraph && (mgraph->isFinished() || mnType == kShTypeFloodFillEx)) {
        finishedByPress = phase == 0 && mgraph->isFinished();
        doWidthFinishGraph(false);
        if (mnType == kShTypeFloodFillEx)
            setNeedsDisplay();
        else if (mnType != kRegionSelect)
            startNextGraph();
    } else {
        setNeedsDisplayInRect(adjustUpdateRect(mrcUpdate));
    }
    // A shape completed by a press leaves that press to start its successor.
    if (mayReplay && finishedByPress &&
        !IsOneOf(mnType, {kText, kShTypeFloodFill, kShTypeFloodFillEx}))
        dispatchTouch(touch, 0, false);
}

void SbCanvas::normalHandler(int phase, CGPoint p) {
    mCurPos = p;
    const int pointCount = mgraph->getPointCount();
    const int modify = mgraph->getModifyType();
    if (phase == 0) {
        mgraph->addPointPointClipRectFrom(kShTouchDown, p, &mrcUpdate, kShFromLocal);
        if (mgraph->getModifyType() == kShModifyOutside) return;
        const CGPoint m = mgraph->getModifyPoint();
        sendMouseGraphDataPoint(kShTouchDown, m.x != 0 && m.y != 0 ? m : p);
    } else if (phase == 1) {
        if (pointCount == 0 || modify == kShModifyScale || modify == kShModifyOutside) return;
        mgraph->addPointPointClipRectFrom(kShTouchMove, p, &mrcUpdate, kShFromLocal);
        sendMouseGraphDataPoint(kShTouchMove, p);
    } else {
        if (pointCount == 0 || modify == kShModifyOutside) return;
        if (modify == kShModifyScale) {
            if (mgraph->isStartMultiScaleState()) {
                mgraph->stopMultiScale();
                mgraph->setSparePoint(false);
                CGPoint corners[] = {mgraph->getOriginHotLTpoint(), mgraph->getHotLTpoint(),
                                     mgraph->getOriginHotRBpoint(), mgraph->getHotRBpoint()};
                for (CGPoint& c : corners) mgraph->transformPoint(&c);
                sendMultiTouchConvertPoints(corners[0], corners[1], corners[2], corners[3]);
            }
        } else {
            mgraph->addPointPointClipRectFrom(kShTouchUp, p, &mrcUpdate, kShFromLocal);
            sendMouseGraphDataPoint(kShTouchUp, p);
        }
        if (mgraph->isDataFormed() && !mgraph->isFinished()) showFinishOperationView();
    }
}

void SbCanvas::floodFillHandler(int phase, CGPoint viewPoint, CGPoint p) {
    const bool inside = p.x >= 0 && p.x < mnCanvasWidth && p.y >= 0 && p.y < mnCanvasHeight;
    if (phase == 0) {
        mPreView->setPreViewImage(getCanvasImage());
        mPreView->setMRtIcon(UIImage::imageNamed("wb_floodfill.png"));
    } else if (phase == 1) {
        if (!inside) return;
        const CGSize s = mPreView->frame().size;
        mPreView->setFrame(
            CGRectMake(viewPoint.x - s.width / 2, viewPoint.y - s.height, s.width, s.height));
        mPreView->setHidden(false);
        mPreView->updatePreViewWithPoint(p);
    } else {
        mPreView->setHidden(true);
        if (!inside) return;
        mgraph->addPointPointClipRectFrom(kShTouchDown, p, &mrcUpdate, kShFromLocal);
        sendMouseGraphDataPoint(kShTouchDown, p);
    }
}

void SbCanvas::setDrawType(int type) {
    finishGraph(true);
    setGraphType(type);
}

void SbCanvas::setGraphType(int type) {
    freeSelfPackets();
    std::unique_ptr<ShGraph> shape;
    int width = 1;
    if (type == kPicture) {
        if (mnType != kNoTool && mnType != kPicture) mnOldType = mnType;
        if (mBmpInsert)
            shape = mShapes.makePicture(mnCanvasWidth, mnCanvasHeight, mBmpInsert, mptInsertBmp);
    } else if (const std::optional<ShGraphTypeInfo> row = ShGraphFactory::info(type)) {
        switch (row->width) {
            case ShWidthKind::Shape:
                width = mnShapeWidth;
                break;
            case ShWidthKind::Pencil:
                width = mnPencilWidth;
                break;
            case ShWidthKind::Brush:
                width = mnBrushWidth;
                break;
            case ShWidthKind::Eraser:
                width = mnEraserWidth;
                break;
            case ShWidthKind::One:
                width = 1;
                break;
        }
        shape = mShapes.makeForTool(type, mnCanvasWidth, mnCanvasHeight);
    }
    if (shape) {
        shape->setWidth(width);
        shape->setColor(mColor);
        shape->setOwnerIP(mdwLocalInterface);
        shape->setDrawerIP(mdwLocalInterface);
    }
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mnWidth = width;
    mnType = type;
    mgraph = std::move(shape);
    // The shape before it is finished or given up: its button goes with it.
    mFinishOperareView->setHidden(true);
}

void SbCanvas::finishGraph(bool redraw) {
    if (mgraph && mgraph->finishGraph()) {
        const CGRect area = mgraph->getUpdateRect();
        if (mnType == kText)
            sendTextGraphData();
        else
            sendFinishGraphPacket();
        doWidthFinishGraph(false);
        if (redraw) setNeedsDisplayInRect(adjustUpdateRect(area));
    }
    dropCurrentShape();
    mbCutBefore = false;
    parkSprayTimer();
}

void SbCanvas::doWidthFinishGraph(bool deleted) {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (!mgraph || mgraph->getPointCount() < 1) return;
    mGraphManager.InsertSelfGraph2GraphList(std::move(mgraph), mnType,
                                            static_cast<uint32_t>(mnGraphNo), deleted);
    ++mnGraphNo;
    SetCanvasHasDraw();
}

void SbCanvas::startNextGraph() {
    if (mnType == kPicture) {
        if (mbCutBefore) {
            setGraphType(kRegionSelect);
        } else if (CanvasDelegate* d = mpDelegate_.get()) {
            d->restore2NormalPen();
        }
    } else {
        setGraphType(mnType);
    }
    mbCutBefore = false;
    setNeedsDisplay();
}

void SbCanvas::undo() {
    if (!mgraph || !(mgraph->isDataFormed() || mnType == kPolygon || mnType == kBezier)) return;
    mgraph->setFinish(true);
    send(wb::MakeDelete(graphHeader()));
    if (mgraph->isFinished()) {
        doWidthFinishGraph(true);
        startNextGraph();
    }
    setNeedsDisplay();
}

void SbCanvas::setColor(fnd::Ref<UIColor> color) {
    mColor = std::move(color);
    if (!mgraph) return;
    mgraph->setColor(mColor);
    if (mgraph->getPointCount() > 0) sendSetColorPacket();
}

void SbCanvas::setWidth(int width) {
    mnWidth = width;
    if (mnType != kEraser && mgraph) {
        mgraph->setWidth(width);
        if (mgraph->getPointCount() > 0) sendSetWidthPacket();
    }
    // The next shape of the tool's family starts with this width.
    if (IsOneOf(mnType, {17, kRegionSelect, 59})) {
        mnPencilWidth = width;
    } else if (IsOneOf(mnType, {32, kShTypeFloodFill, kSprayGun, 50, 54, kShTypeFloodFillEx})) {
        mnBrushWidth = width;
    } else if (const auto row = ShGraphFactory::info(mnType);
               row && row->width == ShWidthKind::Shape) {
        mnShapeWidth = width;
    }
}

void SbCanvas::setEraseWidth(int width) {
    mnEraserWidth = mnWidth = width;
    if (!mgraph) return;
    mgraph->setWidth(width);
    if (mgraph->getPointCount() > 0) sendSetWidthPacket();
}

void SbCanvas::setPicColorState(bool on) {
    if (!on) {
        mbPickClolor = false;
        return;
    }
    mnOldType = mnType;
    mbPickClolor = true;
    setDrawType(kNoTool);
}

void SbCanvas::setDragCanvasState(bool on) {
    mbDragCanvas = on;
    if (on) setDrawType(kNoTool);
}

void SbCanvas::insertPic(fnd::Ref<UIImage> image) {
    if (!image) return;
    mptInsertBmp = CGPointMake(std::max(0, mnScrollPosX - mnCanvasMarginX),
                               std::max(0, mnScrollPosY - mnCanvasMarginY));
    mBmpInsert = image;
    setDrawType(kPicture);
    if (mgraph) {
        setNeedsDisplayInRect(adjustUpdateRect(mgraph->getUpdateRect()));
        if (mgraph->isDataFormed()) showFinishOperationView();
    }
    sendInsetPicturePacketPoint(image.get(), mptInsertBmp);
}

void SbCanvas::InsertPicturePosition(UIImage* image, CGPoint position) {
    if (!image) return;
    mptInsertBmp = position;
    mBmpInsert = fnd::Ref<UIImage>(image);
    finishGraph(false);
    setGraphType(kPicture);
    mbCutBefore = true;  // the region selection resumes after the picture
    sendInsetPicturePacketPoint(image, position);
}

// The spray gun.

int SbCanvas::SprayRadius(unsigned random, int brushWidth) {
    // A brush narrower than 2 has no room to scatter: the points fall on the touch.
    const int half = brushWidth / 2;
    return half > 0 ? static_cast<int>(random % static_cast<unsigned>(half)) : 0;
}

void SbCanvas::startSprayTimer() {
    if (!mSprayTimer || !mSprayTimer->isValid())
        mSprayTimer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
            kSprayInterval, this, &SbCanvas::sprayTick, fnd::Value(), true);
    mSprayTimer->setFireDate(NSDate::date());
}

void SbCanvas::parkSprayTimer() {
    if (mSprayTimer) mSprayTimer->setFireDate(NSDate::distantFuture());
}

bool SbCanvas::isSprayRunning() const {
    return mSprayTimer && mSprayTimer->isValid() &&
           mSprayTimer->fireDate() < NSDate::distantFuture();
}

void SbCanvas::sprayTick(NSTimer*) { formAndSendSprayPointPacket(); }

void SbCanvas::formAndSendSprayPointPacket() {
    if (!mgraph || mnType != kSprayGun || mgraph->getPointCount() < 1) return;
    wb::WbPointBurst burst;
    burst.action = kShTouchMove;
    CGRect united = CGRectZero;
    for (int i = 0; i < kSprayPoints; ++i) {
        const int r = SprayRadius(static_cast<unsigned>(mSprayRandom()), mnBrushWidth);
        const double angle = static_cast<double>(mSprayRandom() % 360);
        const CGPoint p = CGPointMake(shg::toInt(mCurPos.x + std::cos(angle) * r),
                                      shg::toInt(mCurPos.y + std::sin(angle) * r));
        CGRect area = CGRectZero;
        mgraph->addPointPointClipRectFrom(kShTouchMove, p, &area, kShFromLocal);
        united = CGRectIsEmpty(united) ? area : CGRectUnion(united, area);
        burst.points[static_cast<size_t>(i)] = {shg::toInt(p.x), shg::toInt(p.y)};
    }
    setNeedsDisplayInRect(adjustUpdateRect(united));
    send(wb::MakePointBurst(graphHeader(), burst));
}

// The finish button.

void SbCanvas::setUpFinishButton() {
    UIButton* b = mFinishOperareView.get();
    b->setTitleForState(NSLocalizedString("shareboard_finish_graph"), UIControlStateNormal);
    b->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    // A padding around the title: title insets would cut into the title's own fitted width.
    b->setContentEdgeInsets(UIEdgeInsetsMake(10, 10, 10, 10));
    const std::pair<const char*, unsigned> backgrounds[] = {
        {"button_style1_normal.png", UIControlStateNormal},
        {"button_style1_pressed.png", UIControlStateHighlighted}};
    for (const auto& [name, state] : backgrounds)
        if (fnd::Ref<UIImage> image = UIImage::imageNamed(name))
            b->setBackgroundImageForState(
                image->stretchableImageWithLeftCapWidthTopCapHeight(12, 12), state);
    b->addTargetActionForControlEvents(this, &SbCanvas::hideFinishOperationView,
                                       UIControlEventTouchUpInside);
    const CGSize text = b->titleLabel()->sizeThatFits(CGSizeMake(200, 100));
    b->setFrame(CGRectMake(0, 0, std::min<CGFloat>(text.width, 200) + 20, text.height + 20));
}

void SbCanvas::showFinishOperationView() {
    // A shape not begun has nothing to finish: the button would sit at the page's corner.
    if (!mgraph || mgraph->getPointCount() < 1) {
        mFinishOperareView->setHidden(true);
        return;
    }
    UIButton* b = mFinishOperareView.get();
    const CGSize size = b->frame().size;
    const CGPoint corner = mgraph->getLeftBottomBorder();
    const CGRect at = adjustUpdateRect(CGRectMake(corner.x, corner.y, 0, 0));
    // Kept inside the view, never left of its edge.
    const CGSize room = bounds().size;
    const CGFloat x = std::max<CGFloat>(0, std::min(at.origin.x - 1, room.width - size.width));
    const CGFloat y = std::max<CGFloat>(0, std::min(at.origin.y - 1, room.height - size.height));
    b->setFrame(CGRectMake(x, y, size.width, size.height));
    b->setHidden(false);
}

void SbCanvas::hideFinishOperationView() {
    mFinishOperareView->setHidden(true);
    // Finishing forgets the cut, yet the next shape must know the picture came from one.
    const bool cutBefore = mbCutBefore;
    finishGraph(true);
    mbCutBefore = cutBefore;
    startNextGraph();
}
