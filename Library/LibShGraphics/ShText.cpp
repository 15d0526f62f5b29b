#include "Library/LibShGraphics/ShText.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Bundle.h"

namespace {
// The box gets a move tab below it and a resize square in its bottom-right corner.
constexpr CGFloat kTabHeight = 24, kTabWidth = 45, kTabLeftOfMiddle = 22;
constexpr CGFloat kSquareSide = 16;
constexpr CGFloat kTextBottomStrip = 16;
// A local touch this close around the square still resizes.
constexpr CGFloat kSquareReach = 15;
// A local drag this short or this thin is taken for a tap.
constexpr float kTapGap = 20, kThinSide = 10;
// A replayed drag this short is dropped.
constexpr float kReplayMinGap = 2;
// A resize must leave the box wider and taller than these.
constexpr CGFloat kMinResizeWidth = 55, kMinResizeHeight = 60;
constexpr CGFloat kLayoutHeight = 1000;
constexpr CGFloat kHintFontSize = 16;
constexpr CGFloat kHintLift = 8;
constexpr CGFloat kHandleSide = 10, kRotateRadius = 10;

CGRect squareAround(CGPoint p, CGFloat half) {
    return {{p.x - half, p.y - half}, {2 * half, 2 * half}};
}

// Widens the span a..b to `minimum` about its middle, each end keeping its side.
void widenAboutMiddle(CGFloat& a, CGFloat& b, CGFloat minimum) {
    if (std::fabs(b - a) > minimum) return;
    const CGFloat mid = (a + b) / 2;
    if (a <= b)
        a = mid - minimum / 2, b = mid + minimum / 2;
    else
        a = mid + minimum / 2, b = mid - minimum / 2;
}

// Widens the span a..b to `minimum` about its middle, a becoming the smaller end.
void widenInOrder(CGFloat& a, CGFloat& b, CGFloat minimum) {
    if (std::fabs(b - a) > minimum) return;
    const CGFloat mid = (a + b) / 2;
    a = mid - minimum / 2, b = mid + minimum / 2;
}

// How many of the first lines fit whole in a frame `height` high, as the frame setter keeps
// them: a line fits when its descent ends within the frame.
size_t linesFitting(const gfx::TextLayout& layout, CGFloat height) {
    size_t n = 0;
    while (n < layout.lineCount() && layout.lineBaseline(n) + layout.lineDescent(n) <= height) ++n;
    return n;
}

// Lays the text out in the frame (r.x, r.y, r.width, bound - r.y), top-aligned, and draws the
// lines that fit whole, clipped to r.
void drawTextContext(CGContext* c, const NSAttributedString& text, CGRect r, CGFloat bound) {
    if (!c) return;
    const size_t fit = linesFitting(gfx::TextLayout(text, r.size.width), bound - r.origin.y);
    if (fit == 0) return;
    const gfx::TextLayout layout(text, r.size.width, static_cast<int>(fit));
    c->saveGState();
    c->clipToRect(r);
    layout.drawAtPoint(c, r.origin);
    c->restoreGState();
}
}  // namespace

void ShText::initCanvasWidthCanvasHeight(int width, int height) {
    ShGraph::initCanvasWidthCanvasHeight(width, height);
    mrcAll = mrcText = mrcMove = mrcStretch = CGRectZero;
    mAttrstrText = nullptr;
    mbFromSelf = true;
    mptArray.clear();
    initHintString();
}

void ShText::initHintString() {
    auto style = fnd::make<NSMutableParagraphStyle>();
    style->setAlignment(NSTextAlignmentCenter);
    const NSAttributes attrs{
        {NSFontAttributeName, fnd::Value(UIFont::fontWithNameSize("Georgia", kHintFontSize))},
        {NSForegroundColorAttributeName, fnd::Value(UIColor::grayColor())},
        {NSParagraphStyleAttributeName, fnd::Value(fnd::Ref<NSParagraphStyle>(style))}};
    // A missing key comes back unchanged; the hint is then empty rather than the key.
    constexpr const char* kHintKey = "frm_whiteboard_texthint";
    std::string hint = NSLocalizedString(kHintKey);
    if (hint == kHintKey) hint.clear();
    mAttrTextHint = fnd::make<NSAttributedString>();
    mAttrTextHint->initWithStringAttributes(hint, attrs);
}

void ShText::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) {
    const CGRect before = getUpdateRect();
    if (!mbDataFormed) {
        formGraphDataPointFrom(action, point, from);
    } else if (action == kShTouchDown) {
        mnModifyType = decideModifyTypeFrom(from, point);
        if (mnModifyType == kShModifyMove) {
            mptModifyOrg = {std::trunc(point.x), std::trunc(point.y)};
        } else if (mnModifyType == kShModifyNone) {
            mbFinish = mbHalfFinish = true;
            formTextImage();
        }
    } else if (action == kShTouchMove) {
        if (from) {
            mptMove.x += std::trunc(point.x) - mptModifyOrg.x;
            mptMove.y += std::trunc(point.y) - mptModifyOrg.y;
        }
        modifyGraphModifyType(mnModifyType, point);
    } else if (action == kShTouchUp) {
        mnModifyType = kShModifyNone;
    }
    if (clip) *clip = gfx::unionIgnoringZero(before, getUpdateRect());
}

void ShText::formGraphDataPointFrom(int action, CGPoint point, int from) {
    mbFromSelf = from != 0;
    if (action == kShTouchDown) {
        mptArray.assign(2, point);
        mnAddPoints = 1;
        return;
    }
    if (mnAddPoints < 1 || mptArray.size() < 2) return;
    if (action == kShTouchMove) {
        mptArray[1] = point;
        mnAddPoints = 2;
        return;
    }
    if (action != kShTouchUp) return;
    mptArray[1] = point;
    mnAddPoints = 2;
    CGPoint& p1 = mptArray[0];
    CGPoint& p2 = mptArray[1];
    const float gap = calcGapOfpointsSecondPoint(p1, p2);
    const float dx = static_cast<float>(p1.x - p2.x), dy = static_cast<float>(p2.y - p1.y);
    if (from) {
        if (gap <= kTapGap || std::fabs(dx) <= kThinSide || std::fabs(dy) <= kThinSide) {
            p2 = {p1.x + kTapWidth, p1.y + kTapHeight};
        } else {
            widenAboutMiddle(p1.x, p2.x, kMinWidth);
            widenAboutMiddle(p1.y, p2.y, kMinHeight);
        }
    } else {
        if (dy == 0 || gap <= kReplayMinGap || dx == 0) {
            mbFinish = mbHalfFinish = true;
            return;
        }
        // Only a replayed box that is widened or heightened is put left to right or top down.
        widenInOrder(p1.x, p2.x, kMinWidth);
        widenInOrder(p1.y, p2.y, kMinHeight);
    }
    mbDataFormed = true;
    setHotData();
}

void ShText::placeTabAndSquare() {
    const CGFloat right = maxX(mrcHot), bottom = maxY(mrcHot);
    mrcStretch = {{right - kSquareSide, bottom - kSquareSide}, {kSquareSide, kSquareSide}};
    mrcMove = {{midX(mrcHot) - kTabLeftOfMiddle, bottom}, {kTabWidth, kTabHeight}};
    mrcAll = {mrcHot.origin, {mrcHot.size.width, mrcHot.size.height + kTabHeight}};
}

CGRect ShText::clampedToCanvas(CGRect r) const {
    if (mbFromSelf) return r;
    const CGFloat w = std::max(CGFloat(mnCanvasWidth), kTapWidth);
    const CGFloat h = std::max(CGFloat(mnCanvasHeight), kTapHeight);
    r.size = {std::clamp(r.size.width, CGFloat(0), w), std::clamp(r.size.height, CGFloat(0), h)};
    return r;
}

void ShText::setHotData() {
    mrcHot = clampedToCanvas(makeCGRectSecondPoint(mptArray[0], mptArray[1]));
    placeTabAndSquare();
    mrcText = {mrcHot.origin, {mrcHot.size.width, mrcHot.size.height - kTextBottomStrip}};
    setTheHotPoints();
}

void ShText::setTheHotPoints() {
    mHotpoints.placeOnRect(mrcHot);
    mptCenter = {midX(mrcHot), midY(mrcHot)};
}

void ShText::resetHotData(int x, int y, int width, int height) {
    mrcAll = clampedToCanvas({{static_cast<CGFloat>(x), static_cast<CGFloat>(y)},
                              {static_cast<CGFloat>(width), static_cast<CGFloat>(height)}});
    mrcHot = {mrcAll.origin, {mrcAll.size.width, mrcAll.size.height - kTabHeight}};
    mrcText = {mrcAll.origin,
               {mrcAll.size.width, mrcAll.size.height - kTabHeight - kTextBottomStrip}};
    placeTabAndSquare();
    setTheHotPoints();
}

void ShText::adjustHotRect(int grow) {
    mrcText.size.height += grow;
    mrcHot.size.height += grow;
    mrcAll.size.height += grow;
    mrcStretch.origin.y += grow;
    mrcMove.origin.y += grow;
    setTheHotPoints();
}

int ShText::getAttributedStringHeightWithStringWidthValue(const NSAttributedString& text,
                                                          int width) {
    const gfx::TextLayout layout(text, width);
    // Only the lines the 1000-point frame holds count.
    const size_t fit = linesFitting(layout, kLayoutHeight);
    if (fit == 0) return 0;
    const size_t last = fit - 1;
    // The frame setter's rule: the last line's origin measured up from the frame's bottom.
    const CGFloat originY = kLayoutHeight - layout.lineBaseline(last);
    return static_cast<int>(kLayoutHeight) + 1 + shg::toInt(layout.lineDescent(last)) -
           shg::toInt(originY);
}

void ShText::setText(fnd::Ref<NSAttributedString> text) {
    mAttrstrText = std::move(text);
    if (!mAttrstrText || mAttrstrText->length() == 0) return;
    const int height = getAttributedStringHeightWithStringWidthValue(
        *mAttrstrText, shg::toInt(mrcText.size.width));
    if (height - mrcText.size.height >= 1) adjustHotRect(shg::toInt(height - mrcText.size.height));
}

void ShText::setColor(fnd::Ref<UIColor> color) {
    ShGraph::setColor(color);
    if (mAttrstrText && mAttrstrText->length() > 0)
        mAttrstrText->addAttributeValueRange(NSForegroundColorAttributeName,
                                             fnd::Value(std::move(color)),
                                             {0, mAttrstrText->length()});
}

void ShText::setTextImage(fnd::Ref<UIImage> image) {
    mbitmap = std::move(image);
    mbFinish = mbHalfFinish = true;
}

bool ShText::finishGraph() {
    if (getPointCount() == 0) return false;
    mbFinish = mbHalfFinish = true;
    mnModifyType = kShModifyNone;
    if (!mbDataFormed) setHotData();
    formTextImage();
    return true;
}

fnd::Ref<UIImage> ShText::formTextImageInRect(const NSAttributedString* text, CGRect rect) {
    if (rect.size.width <= 0 || rect.size.height <= 0) return nullptr;
    UIGraphicsBeginImageContextWithOptions(rect.size, false, 1);
    if (text && text->length() > 0)
        drawTextContext(UIGraphicsGetCurrentContext(), *text, {{0, 0}, rect.size},
                        rect.size.height);
    fnd::Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

void ShText::formTextImage() { mbitmap = formTextImageInRect(mAttrstrText.get(), mrcText); }

CGRect ShText::getUpdateRect() {
    if (mbDataFormed) {
        // Room for the rotate handle above and the handles at the sides.
        return {{mrcAll.origin.x - 10, mrcAll.origin.y - 50},
                {mrcAll.size.width + 20, mrcAll.size.height + 50}};
    }
    if (mptArray.size() == 2 && mnAddPoints >= 1)
        return CGRectInset(makeCGRectSecondPoint(mptArray[0], mptArray[1]), -40, -40);
    return CGRectZero;
}

int ShText::decideModifyTypeFrom(int from, CGPoint point) {
    if (from) {
        if (CGRectContainsPoint(CGRectInset(mrcStretch, -kSquareReach, -kSquareReach), point))
            return kShModifyRB;
        if (!CGRectContainsPoint(mrcHot, point)) return kShModifyOutside;
        mptMove = {midX(mrcMove), midY(mrcMove)};
        return kShModifyMove;
    }
    if (CGRectContainsPoint(mrcMove, point)) return kShModifyMove;
    if (CGRectContainsPoint(mrcStretch, point)) return kShModifyRB;
    return kShModifyNone;
}

void ShText::stretchGraph(CGPoint point) {
    if (mnModifyType != kShModifyRB) return;
    const CGFloat w = point.x - mrcHot.origin.x, h = point.y - mrcHot.origin.y;
    if (!(w > kMinResizeWidth && h > kMinResizeHeight)) return;
    const CGPoint lt = mrcHot.origin;
    const float sx = static_cast<float>(w / mrcHot.size.width);
    const float sy = static_cast<float>(h / mrcHot.size.height);
    for (CGPoint& p : mptArray) p = {lt.x + (p.x - lt.x) * sx, lt.y + (p.y - lt.y) * sy};
    mrcHot = clampedToCanvas({lt, {w, h}});
    placeTabAndSquare();
    mrcText = mrcHot;
    setTheHotPoints();
}

void ShText::moveGraphOffsetY(int dx, int dy) {
    ShGraph::moveGraphOffsetY(dx, dy);
    mrcAll = CGRectOffset(mrcAll, dx, dy);
    mrcText = CGRectOffset(mrcText, dx, dy);
    mrcMove = CGRectOffset(mrcMove, dx, dy);
    mrcStretch = CGRectOffset(mrcStretch, dx, dy);
}

CGPoint ShText::getModifyPoint() {
    if (mnModifyType == kShModifyMove) return {midX(mrcMove), midY(mrcMove)};
    if (mnModifyType == kShModifyRB) return {midX(mrcStretch), midY(mrcStretch)};
    return CGPointZero;
}

CGPoint ShText::getLeftBottomBorder() { return getLeftBottom(mrcHot); }

void ShText::drawClipRect(CGContext* c, CGRect) {
    if (mnAddPoints == 0 || mptArray.size() < 2) return;
    if (mbFinish) {
        if (mbitmap) gfx::drawImageInContext(c, mbitmap.get(), {mrcText.origin, mbitmap->size()});
        return;
    }
    if (!mbDataFormed) {
        enterRgnFrameDrawContext(c);
        c->strokeRect(makeCGRectSecondPoint(mptArray[0], mptArray[1]));
        leaveDrawContext(c);
        return;
    }
    if (!mbHalfFinish) drawHotShape(c);
    if (mAttrstrText) {
        if (fnd::Ref<UIImage> image = formTextImageInRect(mAttrstrText.get(), mrcText))
            gfx::drawImageInContext(c, image.get(), {mrcText.origin, image->size()});
    } else if (showsHint()) {
        const CGRect hint{{0, 0}, {mrcText.size.width, mrcText.size.height / 2}};
        if (fnd::Ref<UIImage> image = formTextImageInRect(mAttrTextHint.get(), hint))
            gfx::drawImageInContext(
                c, image.get(),
                {{mrcText.origin.x, mrcText.origin.y + mrcText.size.height / 2 - kHintLift},
                 image->size()});
    }
}

void ShText::drawHotShape(CGContext* c) {
    if (!drawHotFrame(c)) return;
    const HotPoints& h = mHotpoints;
    c->saveGState();
    c->setShouldAntialias(true);
    c->setStrokeColorWithColor(UIColor::grayColor().get());
    c->setFillColorWithColor(UIColor::grayColor().get());
    for (CGPoint p : {h.mptBC, h.mptLB, h.mptLC, h.mptLT, h.mptRC, h.mptRT, h.mptTC})
        c->strokeRect(squareAround(p, kHandleSide / 2));
    c->fillEllipseInRect(squareAround(h.mptRotate, kRotateRadius));
    leaveDrawContext(c);
    enterHotStretchDrawContext(c);
    c->strokeRect(squareAround(h.mptRB, kHandleSide / 2));
    leaveDrawContext(c);
    if (mnModifyType == kShModifyRB) {
        enterModifyHotDrawContext(c);
        c->strokeRect(squareAround(h.mptRB, kHandleSide / 2));
        leaveDrawContext(c);
    }
}
