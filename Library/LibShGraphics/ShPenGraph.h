// ShPenGraph: the base of the free-hand strokes. Turns one finger's points, from touch-down
// to lift-off, into a polyline path and reports the canvas area each change touches.
// Subclasses say how the path is painted. Main thread only; the path has a lock of its own
// so a stroke never sees it half changed.
#pragma once

#include <mutex>

#include "Library/LibShGraphics/ShGraph.h"

class ShPenGraph : public ShGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    bool finishGraph() override;
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    void addTwoPointsFirstPointSecondPointClipRect(int, CGPoint, CGPoint, CGRect*) override {}
    CGRect getUpdateRect() override;

    virtual void formGraphDataPointClipRect(int action, CGPoint point, CGRect* clip);
    CGRect getDisIconRect() const;
    CGRect pathBounds() const;

    // The least move, in x or in y, that takes a point.
    static constexpr float kTouchTolerance = 4.0f;
    // Margin of the frame once a stroke is ended, or finished by finishGraph.
    static constexpr int kFinishMargin = 32;

protected:
    ShPenGraph() = default;
    // Adds the path to the context under the path's lock.
    void addPathTo(CGContext* c) const;
    void stroke(CGContext* c);

    mutable std::mutex m_pathLock;  // guards mpenPath
    CGPath mpenPath;
    float mcurx = 0;
    float mcury = 0;
    float TOUCH_TOLERANCE = kTouchTolerance;
};

// ShPencil (graph types 17, 50; 59 on the canvas): the path in the shape's colour and width.
class ShPencil : public ShPenGraph {
public:
    void drawClipRect(CGContext* context, CGRect) override { stroke(context); }

private:
    friend class ShGraph;
    ShPencil() = default;
};

// ShHighLightPen (graph type 32): the pencil's stroke in a translucent colour.
class ShHighLightPen : public ShPenGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    void setColor(fnd::Ref<UIColor> color) override;
    void drawClipRect(CGContext* context, CGRect) override { stroke(context); }

    // Opacity of every colour given to a highlighter.
    static constexpr float kAlpha = 155.0f / 255.0f;

protected:
    friend class ShGraph;
    ShHighLightPen() = default;
    float mnAlpha = kAlpha;
};

// ShHighLightBrush: the highlighter under another name; no graph type makes it.
class ShHighLightBrush : public ShHighLightPen {
private:
    friend class ShGraph;
    ShHighLightBrush() = default;
};
