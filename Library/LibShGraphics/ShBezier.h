// ShBezier (graph type 46): a cubic curve built by three drags (the end points, then the first
// control point, then the second). Once formed it is edited through the base's frame
// (stretch, move, rotate, two-finger scale). Main thread only.
#pragma once

#include "Library/LibShGraphics/ShGraph.h"

class ShBezier : public ShGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    bool finishGraph() override;
    void drawClipRect(CGContext* context, CGRect clip) override;
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    CGRect getUpdateRect() override;
    int getPointCount() const override { return mnAddPoints; }

    void formGraphDataPoint(int action, CGPoint point);
    CGRect getRect() const;

    // Margin of the frame around the four points.
    static constexpr int kHotMargin = 10;

private:
    friend class ShGraph;
    ShBezier() = default;
};
