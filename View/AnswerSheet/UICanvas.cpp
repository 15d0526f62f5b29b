#include "View/AnswerSheet/UICanvas.h"

#include "Library/LibShGraphics/ShPenGraph.h"
#include "Library/LibShGraphics/ShRectangle.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Input/UITouch.h"

UIView* UICanvas::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    setMultipleTouchEnabled(false);
    m_pUIBkClr = UIColor::whiteColor();
    m_lineColor = UIColor::redColor();
    return this;
}

wbcanvas::PageSize UICanvas::canvasSize() const {
    return {static_cast<int>(frame().size.width), static_cast<int>(frame().size.height)};
}

int UICanvas::strokeWidth() const {
    return static_cast<int>(m_bIsEraser ? kEraserFactor * m_lineWidth : m_lineWidth);
}

void UICanvas::setPenWithWidth(fnd::Ref<UIColor> colour, int width) {
    m_bIsEraser = false;
    m_lineColor = std::move(colour);
    m_lineWidth = width;
    const wbcanvas::PageSize size = canvasSize();
    auto pen = ShGraph::make<ShPencil>(size.width, size.height);
    pen->setColor(m_lineColor);
    pen->setWidth(width);
    mgraph = std::move(pen);
    setNeedsDisplay();
}

void UICanvas::setIsEraser() {
    m_bIsEraser = true;
    if (!mgraph) return;
    mgraph->setColor(m_pUIBkClr);
    mgraph->setWidth(strokeWidth());
}

void UICanvas::setLineWidth(double width) {
    m_lineWidth = width;
    if (mgraph) mgraph->setWidth(strokeWidth());
}

void UICanvas::setLineColor(fnd::Ref<UIColor> colour) {
    m_lineColor = std::move(colour);
    if (mgraph && !m_bIsEraser) mgraph->setColor(m_lineColor);
}

void UICanvas::placePicture(fnd::Ref<UIImage> image) {
    const wbcanvas::PageSize size = canvasSize();
    auto picture = ShGraph::make<ShPicture>(size.width, size.height);
    picture->initCanvasWidthCanvasHeightBitmapBmpOrigin(size.width, size.height, std::move(image),
                                                        {0, 0});
    picture->FitCenter();
    mgraph = std::move(picture);
}

void UICanvas::setCanvasImage(fnd::Ref<UIImage> image) {
    placePicture(std::move(image));
    if (mgraph->isDataFormed()) showFinishOperationView();
    setNeedsDisplay();
}

void UICanvas::setCanvasBackground(fnd::Ref<UIImage> image) {
    placePicture(std::move(image));
    startNextGraph();
}

void UICanvas::startNextGraph() {
    if (mgraph && mgraph->finishGraph()) doWidthFinishGraph();
    mgraph.reset();
    const wbcanvas::PageSize size = canvasSize();
    auto pen = ShGraph::make<ShPencil>(size.width, size.height);
    pen->setColor(m_bIsEraser ? m_pUIBkClr : m_lineColor);
    pen->setWidth(strokeWidth());
    mgraph = std::move(pen);
    setNeedsDisplay();
}

// A shape still waiting for its draw is committed before another takes its place, so no
// finished shape is lost when two finish between draws.
void UICanvas::doWidthFinishGraph() {
    if (!mgraph || mgraph->getPointCount() == 0) return;
    commitWaitingShape();
    moldgraph = std::move(mgraph);
}

void UICanvas::commitWaitingShape() {
    if (!moldgraph || !initCanvasLayer()) return;
    UIGraphicsBeginImageContextWithOptions(bounds().size, false, 0);
    drawShape(moldgraph.get(), UIGraphicsGetCurrentContext());
    UIGraphicsEndImageContext();
    moldgraph.reset();
}

void UICanvas::showFinishOperationView() {
    if (showFinishOperationViewBlock && mgraph)
        showFinishOperationViewBlock(mgraph->getLeftBottomBorder());
}

void UICanvas::clearCanvas() {
    if (!m_layers.exists()) return;
    const wbcanvas::PageSize size = m_layers.size();
    CGContext* c = m_layers.fixed()->getContext();
    c->setRGBFillColor(1, 1, 1, 1);
    c->fillRect({{0, 0}, {static_cast<CGFloat>(size.width), static_cast<CGFloat>(size.height)}});
    setNeedsDisplay();
}

// --- Touches ---------------------------------------------------------------------------------

void UICanvas::touchesBeganWithEvent(const UITouchList& touches, UIEvent*) {
    processTouchsWithTouchType(touches, kDown);
}

void UICanvas::touchesMovedWithEvent(const UITouchList& touches, UIEvent*) {
    processTouchsWithTouchType(touches, kMove);
}

void UICanvas::touchesEndedWithEvent(const UITouchList& touches, UIEvent*) {
    processTouchsWithTouchType(touches, kUp);
}

// Points outside the canvas only continue a stroke already begun. A touch down that finishes
// the shape is fed again to the fresh stroke that follows.
void UICanvas::processTouchsWithTouchType(const UITouchList& touches, int type) {
    if (touches.empty() || !mgraph || mgraph->isFinished()) return;
    const CGPoint p = touches.front()->locationInView(this);
    const CGSize size = bounds().size;
    const bool inside = p.x > 0 && p.x < size.width && p.y > 0 && p.y < size.height;
    if (!inside && mgraph->getPointCount() == 0) return;
    CGRect update = CGRectZero;
    if (!(touches.size() >= 2 && mgraph->isDataFormed()))
        handleNormalGraphPointPointRect(type, p, &update);
    const bool downFinished = type == kDown && mgraph && mgraph->isFinished();
    if (mgraph && mgraph->isFinished()) {
        doWidthFinishGraph();
        startNextGraph();
    } else {
        setNeedsDisplayInRect(update);
    }
    if (downFinished) processTouchsWithTouchType(touches, kDown);
}

void UICanvas::handleNormalGraphPointPointRect(int type, CGPoint point, CGRect* rect) {
    ShGraph& shape = *mgraph;
    switch (type) {
        case kDown:
            shape.addPointPointClipRectFrom(kShTouchDown, point, rect, kShFromLocal);
            return;
        case kMove:
            if (shape.getPointCount() > 0 && shape.getModifyType() != kShModifyScale &&
                shape.getModifyType() != kShModifyOutside)
                shape.addPointPointClipRectFrom(kShTouchMove, point, rect, kShFromLocal);
            return;
        default:
            break;
    }
    if (shape.getPointCount() == 0 || shape.getModifyType() == kShModifyOutside) return;
    if (shape.getModifyType() == kShModifyScale) {
        if (!shape.isStartMultiScaleState()) return;
        shape.stopMultiScale();
        shape.setSparePoint(false);
    } else {
        shape.addPointPointClipRectFrom(kShTouchUp, point, rect, kShFromLocal);
    }
    if (shape.isDataFormed()) showFinishOperationView();
}

// --- Drawing ---------------------------------------------------------------------------------

bool UICanvas::initCanvasLayer() { return m_layers.exists() || m_layers.create(canvasSize()); }

void UICanvas::drawShape(ShGraph* shape, CGContext* current) {
    CGLayer* fixed = m_layers.fixed();
    CGLayer* fore = m_layers.fore();
    CGLayer* back = m_layers.back();
    shape->drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
        fixed->getContext(), fore->getContext(), back->getContext(), current, fixed, fore, back,
        bounds());
}

void UICanvas::drawRect(CGRect) {
    CGContext* view = UIGraphicsGetCurrentContext();
    if (!view || !initCanvasLayer()) return;
    const CGRect canvas = bounds();
    commitWaitingShape();
    UIGraphicsBeginImageContextWithOptions(canvas.size, false, 0);
    CGContext* frame = UIGraphicsGetCurrentContext();
    frame->drawLayerAtPoint({0, 0}, m_layers.fixed());
    if (mgraph) drawShape(mgraph.get(), frame);
    auto composed = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    if (!composed || !composed->CGImage()) return;
    view->saveGState();
    view->clipToRect(canvas);
    view->drawImage({{0, 0}, canvas.size}, composed->CGImage());
    view->restoreGState();
}

// Layers are made here too when the canvas was never drawn, so an answer is never lost to an
// undrawn canvas. The older, waiting shape goes in under the current one. A current shape
// committed here is followed by a fresh stroke: left in place, finished, it would be drawn into
// the layers again at every draw (over a later clearing) and would keep the canvas from taking
// touches.
fnd::Ref<UIImage> UICanvas::getCanvasImage() {
    if (!initCanvasLayer()) return nullptr;
    if (moldgraph) moldgraph->finishGraph();
    commitWaitingShape();
    if (mgraph) {
        mgraph->finishGraph();
        UIGraphicsBeginImageContextWithOptions(bounds().size, false, 0);
        drawShape(mgraph.get(), UIGraphicsGetCurrentContext());
        UIGraphicsEndImageContext();
        if (mgraph->isFinished()) {
            mgraph.reset();
            startNextGraph();
        }
    }
    return ShGraph::UIImageFromLaye(m_layers.fixed());
}
