// ShGraph's drawing: the drawing contexts, the selection handles and the layered draw.
#include <vector>

#include "Library/LibShGraphics/ShGraph.h"

namespace {
const std::vector<CGFloat> kFrameDash{5, 3, 5, 3};
// Handle squares' side and the rotate handle's radius.
constexpr CGFloat kHandleSide = 10;
constexpr CGFloat kRotateHandleRadius = 10;

void enter(CGContext* c) {
    c->saveGState();
    c->setShouldAntialias(true);
}

CGRect squareAround(CGPoint p, CGFloat half) {
    return {{p.x - half, p.y - half}, {2 * half, 2 * half}};
}
}  // namespace

void ShGraph::enterNormalDrawContext(CGContext* c) const {
    enter(c);
    c->concatCTM(rotation(mfRotateAngle));
    c->setStrokeColorWithColor(mclr.get());
    c->setLineJoin(kCGLineJoinRound);
    c->setLineCap(kCGLineCapRound);
    c->setLineWidth(mnWidth);
}

void ShGraph::enterHotFrameDrawContext(CGContext* c) {
    enter(c);
    c->setLineWidth(2);
    c->setRGBStrokeColor(64 / 255.0, 64 / 255.0, 225 / 255.0, 1);
    c->setLineDash(0, kFrameDash);
}

void ShGraph::enterRgnFrameDrawContext(CGContext* c) {
    enter(c);
    c->setLineWidth(1);
    c->setStrokeColorWithColor(UIColor::blackColor().get());
    c->setLineDash(0, kFrameDash);
}

void ShGraph::enterHotStretchDrawContext(CGContext* c) {
    enter(c);
    c->setLineWidth(2);
    c->setStrokeColorWithColor(UIColor::greenColor().get());
}

void ShGraph::enterOtherHotDrawContext(CGContext* c) {
    enter(c);
    c->setRGBFillColor(50 / 255.0, 50 / 255.0, 50 / 255.0, 0.24);
}

void ShGraph::enterRotateDrawContext(CGContext* c) {
    enter(c);
    c->setRGBFillColor(0, 155 / 255.0, 0, 1);
}

void ShGraph::enterModifyRotateDrawContext(CGContext* c) {
    enter(c);
    c->setFillColorWithColor(UIColor::redColor().get());
}

void ShGraph::enterModifyHotDrawContext(CGContext* c) {
    enter(c);
    c->setStrokeColorWithColor(UIColor::redColor().get());
    c->setLineJoin(kCGLineJoinRound);
    c->setLineCap(kCGLineCapRound);
    c->setLineWidth(2);
}

void ShGraph::drawClipRect(CGContext*, CGRect) {}

void ShGraph::drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
    CGContext* fixedContext, CGContext* foreContext, CGContext*, CGContext* currentContext,
    CGLayer*, CGLayer*, CGLayer*, CGRect clip) {
    if (currentContext) drawClipRect(currentContext, clip);
    if (!mbFinish) return;
    if (foreContext) drawClipRect(foreContext, clip);
    if (fixedContext) drawClipRect(fixedContext, clip);
}

bool ShGraph::drawHotFrame(CGContext* c) const {
    if (!ownedByDrawer()) {
        enterOtherHotDrawContext(c);
        c->fillRect(mrcHot);
        leaveDrawContext(c);
        return false;
    }
    enterHotFrameDrawContext(c);
    c->strokeRect(mrcHot);
    c->strokeLineSegments({mHotpoints.mptTC, mHotpoints.mptRotate});
    leaveDrawContext(c);
    return true;
}

void ShGraph::drawHotShape(CGContext* c) {
    if (!drawHotFrame(c)) return;
    const HotPoints& h = mHotpoints;

    const CGPoint handles[] = {h.mptBC, h.mptLB, h.mptLC, h.mptLT,
                               h.mptRB, h.mptRC, h.mptRT, h.mptTC};
    enterHotStretchDrawContext(c);
    for (const CGPoint& p : handles) c->strokeRect(squareAround(p, kHandleSide / 2));
    leaveDrawContext(c);

    const CGPoint byType[] = {h.mptLT, h.mptTC, h.mptRT, h.mptLC,
                              h.mptRC, h.mptLB, h.mptBC, h.mptRB};
    if (mnModifyType >= kShModifyLT && mnModifyType <= kShModifyRB) {
        enterModifyHotDrawContext(c);
        c->strokeRect(squareAround(byType[mnModifyType - kShModifyLT], kHandleSide / 2));
        leaveDrawContext(c);
    }

    if (mnModifyType == kShModifyRotate)
        enterModifyRotateDrawContext(c);
    else
        enterRotateDrawContext(c);
    c->fillEllipseInRect(squareAround(h.mptRotate, kRotateHandleRadius));
    leaveDrawContext(c);
}

fnd::Ref<UIImage> ShGraph::UIImageFromLaye(const CGLayer* layer) {
    if (!layer) return nullptr;
    return gfx::imageFromLayer(layer);
}
