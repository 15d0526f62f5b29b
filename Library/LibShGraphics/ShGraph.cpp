#include "Library/LibShGraphics/ShGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Library/LibComm/Log.h"

namespace shg {
int toInt(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(v), lo, hi));
}
}  // namespace shg

namespace {
// The whiteboard's shapes log in module 12; the hit test at level 3.
constexpr unsigned kShapeLogModule = 12;
constexpr unsigned kHitTestLogLevel = 3;
// The name label: the font it is measured with, its box height and its padding.
constexpr CGFloat kLabelFontSize = 16;
constexpr CGFloat kLabelBoxHeight = 200;
constexpr CGFloat kLabelPadWidth = 20;
constexpr CGFloat kLabelPadHeight = 10;
}  // namespace

void ShGraph::initCanvasWidthCanvasHeight(int width, int height) {
    mnWidth = 3;
    mclr = UIColor::blackColor();
    mnCanvasWidth = width;
    mnCanvasHeight = height;
    mnModifyType = kShModifyNone;
    mnOrgTouchGap = 1.0f;
}

void ShGraph::setCanvasSize(CGSize size) {
    mnCanvasWidth = shg::toInt(size.width);
    mnCanvasHeight = shg::toInt(size.height);
}

void ShGraph::setOwnerName(const std::string& name) {
    mszOwnerName = name;
    const NSAttributes attrs{
        {NSFontAttributeName, fnd::Value(UIFont::systemFontOfSize(kLabelFontSize))}};
    const CGRect r = gfx::boundingRectWithSizeOptionsAttributesContext(
        name, {static_cast<CGFloat>(mnCanvasWidth), kLabelBoxHeight},
        NSStringDrawingUsesLineFragmentOrigin, attrs);
    mcsLabel = {r.size.width + kLabelPadWidth, r.size.height + kLabelPadHeight};
}

CGPoint ShGraph::getHotRBpoint() const { return getRightBottom(mrcHot); }

void ShGraph::addPointPointClipRectFrom(int, CGPoint, CGRect*, int) {}

CGRect ShGraph::makeCGRectSecondPoint(CGPoint a, CGPoint b) {
    return CGRectStandardize({a, {b.x - a.x, b.y - a.y}});
}

float ShGraph::calcGapOfpointsSecondPoint(CGPoint a, CGPoint b) {
    return static_cast<float>(std::hypot(b.x - a.x, b.y - a.y));
}

CGPoint ShGraph::getPointFromArrayIndex(const std::vector<CGPoint>* points, int index) {
    if (!points || index < 0 || static_cast<size_t>(index) >= points->size()) return CGPointZero;
    return (*points)[static_cast<size_t>(index)];
}

CGRect ShGraph::boundsOfPoints(const std::vector<CGPoint>& points) {
    if (points.empty()) return CGRectZero;
    CGFloat x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const CGPoint& p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

CGAffineTransform ShGraph::rotation(float angle) const {
    CGAffineTransform t = CGAffineTransformMakeTranslation(-mptCenter.x, -mptCenter.y);
    t = CGAffineTransformConcat(t, CGAffineTransformMakeRotation(angle));
    return CGAffineTransformConcat(t, CGAffineTransformMakeTranslation(mptCenter.x, mptCenter.y));
}

void ShGraph::transformPoint(CGPoint* point) const {
    if (point) *point = CGPointApplyAffineTransform(*point, rotation(mfRotateAngle));
}

float ShGraph::calcRotateAngleRotateCenter(CGPoint point, CGPoint center) {
    using std::numbers::pi;
    const double dx = point.x - center.x, dy = point.y - center.y;
    double angle;
    if (dx > 0 && dy > 0)
        angle = std::fabs(std::atan(dy / dx)) + pi / 2;
    else if (dx <= 0 && dy > 0)
        angle = std::fabs(std::atan(dx / dy)) + pi;
    else if (dx <= 0 && dy == 0)
        angle = 3 * pi / 2;
    else if (dx < 0 && dy < 0)
        angle = std::fabs(std::atan(dy / dx)) + 3 * pi / 2;
    else  // dx >= 0, dy <= 0; straight right (dy = 0) is a quarter turn
        angle = dy == 0 ? pi / 2 : std::fabs(std::atan(dx / dy));
    return static_cast<float>(angle);
}

void ShGraph::setHotDataVerticalGaps(CGFloat horizontal, CGFloat vertical) {
    if (mptArray.empty()) return;
    CGRect r{mptArray.front(), {0, 0}};
    for (const CGPoint& p : mptArray) {
        if (p.x < r.origin.x) {
            r.size.width += r.origin.x - p.x;
            r.origin.x = p.x;
        } else if (p.x > maxX(r)) {
            r.size.width = p.x - r.origin.x;
        }
        if (p.y < r.origin.y) {
            r.size.height += r.origin.y - p.y;
            r.origin.y = p.y;
        } else if (p.y > maxY(r)) {
            r.size.height = p.y - r.origin.y;
        }
    }
    mrcHot = CGRectInset(r, -horizontal, -vertical);
    mptCenter = {midX(mrcHot), midY(mrcHot)};
    mHotpoints.placeOnRect(mrcHot);
}

int ShGraph::decideModifyTypeFrom(int from, CGPoint point) {
    const CGPoint pt = CGPointApplyAffineTransform(point, rotation(-mfRotateAngle));
    const CGFloat tolerance = from ? kLocalHitTolerance : kPacketHitTolerance;
    const HotPoints& h = mHotpoints;
    const struct {
        CGPoint handle;
        int type;
    } order[] = {{h.mptLT, kShModifyLT}, {h.mptTC, kShModifyTC}, {h.mptRT, kShModifyRT},
                 {h.mptLC, kShModifyLC}, {h.mptRC, kShModifyRC}, {h.mptLB, kShModifyLB},
                 {h.mptBC, kShModifyBC}, {h.mptRB, kShModifyRB}, {h.mptRotate, kShModifyRotate}};
    for (const auto& entry : order) {
        if (calcGapOfpointsSecondPoint(pt, entry.handle) <= tolerance) {
            if (entry.type == kShModifyLT) {
                OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
                    kHitTestLogLevel, kShapeLogModule, __FILE__, __func__, __LINE__,
                    "pt.x:%f, pt.y:%f, mptCenter.x:%f, mptCenter.y:%f, nStretchInterval:%f", pt.x,
                    pt.y, mptCenter.x, mptCenter.y, tolerance);
            }
            return entry.type;
        }
    }
    if (CGRectContainsPoint(mrcHot, pt)) return kShModifyMove;
    return from ? kShModifyOutside : kShModifyNone;
}

void ShGraph::modifyGraphModifyType(int modifyType, CGPoint point) {
    switch (modifyType) {
        case kShModifyNone:
        case kShModifyScale:
        case kShModifyOutside:
            return;
        case kShModifyMove: {
            const int dx = shg::toInt(point.x - mptModifyOrg.x);
            const int dy = shg::toInt(point.y - mptModifyOrg.y);
            moveGraphOffsetY(dx, dy);
            moveHotDataOffSetY(dx, dy);
            mptModifyOrg = point;
            return;
        }
        case kShModifyRotate:
            mfRotateAngle = calcRotateAngleRotateCenter(point, mptCenter);
            return;
        default:
            if (modifyType >= kShModifyLT && modifyType <= kShModifyRB) stretchGraph(point);
    }
}

void ShGraph::moveGraphOffsetY(int dx, int dy) {
    for (CGPoint& p : mptArray) {
        p.x += dx;
        p.y += dy;
    }
}

void ShGraph::moveHotDataOffSetY(int dx, int dy) {
    mrcHot = CGRectOffset(mrcHot, dx, dy);
    mptCenter.x += dx;
    mptCenter.y += dy;
    mHotpoints.offsetYOffset(dx, dy);
}

void ShGraph::calcStretchPointRBPtInputPtCtrlPtModifyType(CGPoint* lt, CGPoint* rb, CGPoint in,
                                                          CGPoint* control, int modifyType) const {
    const HotPoints& h = mHotpoints;
    switch (modifyType) {
        case kShModifyLT:
            *lt = in, *control = h.mptRB;
            break;
        case kShModifyTC:
            lt->y = in.y, *control = h.mptBC;
            break;
        case kShModifyRT:
            lt->y = in.y, rb->x = in.x, *control = h.mptLB;
            break;
        case kShModifyLC:
            lt->x = in.x, *control = h.mptRC;
            break;
        case kShModifyRC:
            rb->x = in.x, *control = h.mptLC;
            break;
        case kShModifyLB:
            lt->x = in.x, rb->y = in.y, *control = h.mptRT;
            break;
        case kShModifyBC:
            rb->y = in.y, *control = h.mptTC;
            break;
        case kShModifyRB:
            *rb = in, *control = h.mptLT;
            break;
        default:
            break;
    }
}

void ShGraph::stretchGraph(CGPoint point) {
    const CGPoint pt = CGPointApplyAffineTransform(point, rotation(-mfRotateAngle));
    CGPoint lt = getLeftTop(mrcHot), rb = getRightBottom(mrcHot), control;
    const int type = mnModifyType;
    calcStretchPointRBPtInputPtCtrlPtModifyType(&lt, &rb, pt, &control, type);
    if (rb.x - lt.x <= kMinStretchSide) {
        const bool leftMoves = type == kShModifyLT || type == kShModifyLC || type == kShModifyLB ||
                               type == kShModifyBC;
        if (leftMoves)
            lt.x = rb.x - kMinStretchSide;
        else
            rb.x = lt.x + kMinStretchSide;
    }
    if (rb.y - lt.y <= kMinStretchSide) {
        const bool topMoves = type == kShModifyLT || type == kShModifyTC || type == kShModifyRT ||
                              type == kShModifyLC;
        if (topMoves)
            lt.y = rb.y - kMinStretchSide;
        else
            rb.y = lt.y + kMinStretchSide;
    }
    stretchGraphRightPtCtrlPt(lt, rb, control);
}

void ShGraph::stretchGraphRightPtCtrlPt(CGPoint lt, CGPoint rb, CGPoint control) {
    const CGFloat w = mrcHot.size.width, h = mrcHot.size.height;
    const CGFloat newW = rb.x - lt.x, newH = rb.y - lt.y;
    // A frame with no width or height has nothing to scale along that axis.
    const float sx = w > 0 ? static_cast<float>(std::fabs(newW) / w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(std::fabs(newH) / h) : 1.0f;
    for (CGPoint& p : mptArray) {
        p.x = control.x + sx * (p.x - control.x);
        p.y = control.y + sy * (p.y - control.y);
    }
    mrcHot = CGRectStandardize({lt, {newW, newH}});
    mHotpoints.placeOnRect(mrcHot);  // the centre stays: adjustGraph moves it on the next grab
}

void ShGraph::adjustGraph(float angle) {
    const CGPoint m{midX(mrcHot), midY(mrcHot)};
    const CGPoint c = CGPointApplyAffineTransform(m, rotation(angle));
    mptCenter = c;
    if (c.x - m.x != 0 && c.y - m.y != 0) {
        const int dx = shg::toInt(c.x - m.x), dy = shg::toInt(c.y - m.y);
        moveGraphOffsetY(dx, dy);
        moveHotDataOffSetY(dx, dy);
    }
    mptCenter = {midX(mrcHot), midY(mrcHot)};
}

void ShGraph::storeOriginLTAndRBPoints() {
    mptOriginLT = getLeftTop(mrcHot);
    mprOriginRB = getRightBottom(mrcHot);
}

void ShGraph::scaleGraph(float scale) {
    const CGPoint m{midX(mrcHot), midY(mrcHot)};
    const int hw = shg::toInt(mrcHot.size.width * scale + 0.5) / 2;
    const int hh = shg::toInt(mrcHot.size.height * scale + 0.5) / 2;
    stretchGraphRightPtCtrlPt({m.x - hw, m.y - hh}, {m.x + hw, m.y + hh}, m);
}

void ShGraph::addTwoPointsFirstPointSecondPointClipRect(int action, CGPoint first, CGPoint second,
                                                        CGRect* clip) {
    if (clip) *clip = getUpdateRect();
    if (mnModifyType == kShModifyMove || mnModifyType == kShModifyOutside)
        mnModifyType = kShModifyScale;
    if (mnModifyType != kShModifyScale) return;
    if (action != kShTouchMove) return;
    const float distance = calcGapOfpointsSecondPoint(first, second);
    if (!mbStartMultiScale) {
        mbStartMultiScale = true;
        storeOriginLTAndRBPoints();
        mnOrgTouchGap = distance;
    } else {
        const float gap = static_cast<float>(shg::toInt(distance));
        if (mnOrgTouchGap <= 0) {  // fingers began on one spot: measure from here on
            mnOrgTouchGap = gap;
            return;
        }
        const float s = gap / mnOrgTouchGap;
        const int w = shg::toInt(mrcHot.size.width * s + 0.5);
        const int h = shg::toInt(mrcHot.size.height * s + 0.5);
        if (w < kMinScaleSide || h < kMinScaleSide || w >= 2 * mnCanvasWidth ||
            h >= 2 * mnCanvasHeight)
            return;
        scaleGraph(s);
        mnOrgTouchGap = gap;
    }
    if (clip) *clip = gfx::unionIgnoringZero(*clip, getUpdateRect());
}

CGRect ShGraph::getRotateUpdateRect() const {
    const double w = mrcHot.size.width + 8, h = mrcHot.size.height + 8;
    const double r =
        std::max(std::max(std::sqrt(w * w + h * h), h + 30 + 4) * 0.5, h * 0.5 + 30 + 10);
    const CGPoint m =
        CGPointApplyAffineTransform({midX(mrcHot), midY(mrcHot)}, rotation(mfRotateAngle));
    const CGFloat grow = std::max(mnWidth, 10);
    return CGRectInset({{m.x - r, m.y - r}, {2 * r, 2 * r}}, -grow, -grow);
}

CGPoint ShGraph::getModifyPoint() {
    const HotPoints& h = mHotpoints;
    CGPoint p;
    switch (mnModifyType) {
        case kShModifyLT:
            p = h.mptLT;
            break;
        case kShModifyTC:
            p = h.mptTC;
            break;
        case kShModifyRT:
            p = h.mptRT;
            break;
        case kShModifyLC:
            p = h.mptLC;
            break;
        case kShModifyRC:
            p = h.mptRC;
            break;
        case kShModifyLB:
            p = h.mptLB;
            break;
        case kShModifyBC:
            p = h.mptBC;
            break;
        case kShModifyRB:
            p = h.mptRB;
            break;
        case kShModifyRotate:
            p = h.mptRotate;
            break;
        default:
            return CGPointZero;
    }
    transformPoint(&p);
    return p;
}

CGPoint ShGraph::getLeftBottomBorder() {
    const CGAffineTransform t = rotation(mfRotateAngle);
    float minX = std::numeric_limits<float>::max(), maxYv = -std::numeric_limits<float>::max();
    for (CGPoint corner :
         {getLeftTop(mrcHot), getRightTop(mrcHot), getLeftBottom(mrcHot), getRightBottom(mrcHot)}) {
        const CGPoint p = CGPointApplyAffineTransform(corner, t);
        minX = std::min(minX, static_cast<float>(p.x));
        maxYv = std::max(maxYv, static_cast<float>(p.y));
    }
    return {minX, maxYv};
}

void ShGraph::editFormedGraph(int action, CGPoint point, int from, bool wholeMoveOrigin) {
    mbSparePoint = false;
    if (action == kShTouchDown) {
        const int c = decideModifyTypeFrom(from, point);
        if (c == kShModifyNone) {
            mbFinish = mbHalfFinish = true;
        } else if (c == kShModifyMove || c == kShModifyRotate) {
            // A stretch or rotation came before: turn about the new frame's middle.
            if (mnModifyType != kShModifyNone && mnModifyType != kShModifyMove)
                adjustGraph(mfRotateAngle);
            if (c == kShModifyMove)
                mptModifyOrg =
                    wholeMoveOrigin ? CGPoint{std::trunc(point.x), std::trunc(point.y)} : point;
        }
        mnModifyType = c;
    } else if (action == kShTouchMove) {
        modifyGraphModifyType(mnModifyType, point);
        mbSparePoint = mnModifyType != kShModifyMove;
    } else if (action == kShTouchUp) {
        modifyGraphModifyType(mnModifyType, point);
    }
}
