// SbCanvas: the text tool: touches on the text shape, the text panel, and fitting the text's
// rectangle to the visible part of the page.
#include <algorithm>
#include <cmath>

#include "Library/LibShGraphics/ShText.h"
#include "View/Whiteboard/SbCanvas.h"

namespace {

constexpr double kTapTravel = 5;
constexpr int kMinTextWidth = 120;
constexpr int kMinTextHeight = 90;
// The text's right edge may pass the view's by this much.
constexpr int kRightSlack = 16;

}  // namespace

void SbCanvas::textHandler(int phase, CGPoint viewPoint, CGPoint p) {
    const int pointCount = mgraph->getPointCount();
    const int modify = mgraph->getModifyType();
    if (phase == 0) {
        mptActionDown = p;
        mgraph->addPointPointClipRectFrom(kShTouchDown, p, &mrcUpdate, kShFromLocal);
        const int now = mgraph->getModifyType();
        if (now == kShModifyOutside) return;
        const CGPoint m = mgraph->getModifyPoint();
        sendMouseGraphDataPoint(kShTouchDown, now != kShModifyNone && m.x != 0 && m.y != 0 ? m : p);
    } else if (phase == 1) {
        if (pointCount == 0 || modify == kShModifyScale || modify == kShModifyOutside) return;
        mgraph->addPointPointClipRectFrom(kShTouchMove, p, &mrcUpdate, kShFromLocal);
        const auto* text = dynamic_cast<const ShText*>(mgraph.get());
        sendMouseGraphDataPoint(kShTouchMove, text && mgraph->getModifyType() == kShModifyMove
                                                  ? text->getMovePoint()
                                                  : p);
    } else {
        if (pointCount == 0 || modify == kShModifyOutside) return;
        const bool formedBefore = mgraph->isDataFormed();
        mgraph->addPointPointClipRectFrom(kShTouchUp, p, &mrcUpdate, kShFromLocal);
        const auto* text = dynamic_cast<const ShText*>(mgraph.get());
        if (text && text->getPointCount() >= 2)
            sendMouseGraphDataPoint(kShTouchUp, text->getTheFormedPoint());
        else
            sendMouseGraphDataPoint(kShTouchUp, p);
        if (!mgraph->isDataFormed()) return;
        const bool tap = std::abs(p.x - mptActionDown.x) < kTapTravel &&
                         std::abs(p.y - mptActionDown.y) < kTapTravel;
        if (formedBefore && tap) {
            fontSetView_->setText(text ? text->getText() : std::string());
            fontSetView_->setFontColor(mColor);
            fontSetView_->showFontSetView(this, viewPoint);
        } else if (!formedBefore) {
            fontSetView_->setFontColor(mColor);
            fontSetView_->showFontSetView(this, viewPoint);
        }
        showFinishOperationView();
    }
}

void SbCanvas::textFontSetViewSetText(TextFontSetView*, NSAttributedString* text) {
    if (mnType != 3 || !mgraph || !text || text->length() == 0) return;
    auto* shape = dynamic_cast<ShText*>(mgraph.get());
    if (!shape) return;
    const auto copyOf = [text] {
        auto copy = fnd::make<NSAttributedString>();
        copy->initWithString("");
        copy->appendAttributedString(*text);
        return copy;
    };
    shape->setText(copyOf());

    const CGRect all = shape->getTextAllRect();
    int left = shg::toInt(all.origin.x), top = shg::toInt(all.origin.y);
    int right = left + shg::toInt(all.size.width), bottom = top + shg::toInt(all.size.height);
    const CGSize view = bounds().size;
    const int maxRight = mnScrollPosX + static_cast<int>(view.width) + kRightSlack;
    const int maxBottom = mnScrollPosY + static_cast<int>(view.height);
    bool corrected = false;
    const auto fit = [&corrected](int& v, int limit, bool raise) {
        if (raise ? v < limit : v > limit) {
            v = limit;
            corrected = true;
        }
    };
    fit(left, mnScrollPosX, true);
    fit(top, mnScrollPosY, true);
    fit(right, maxRight, false);
    fit(bottom, maxBottom, false);
    // Too small a box grows outward from its right and bottom edges.
    fit(left, right - kMinTextWidth, false);
    fit(top, bottom - kMinTextHeight, false);
    shape->resetHotData(left, top, right - left, bottom - top);
    if (corrected) shape->setText(copyOf());
    setNeedsDisplay();
    if (shape->isDataFormed()) showFinishOperationView();
    sendExpandTextRectPacket(CGRectMake(left, top, right - left, bottom - top));
}
