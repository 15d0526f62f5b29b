// ShPolygon (graph type 14): a closed polygon drawn one side per drag; lifting the finger
// within kSensitive of the first corner (or a closing request) closes it. Once formed it is
// edited through the base's frame. Main thread only.
#pragma once

#include "Library/LibShGraphics/ShGraph.h"

class ShPolygon : public ShGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    bool finishGraph() override;
    void drawClipRect(CGContext* context, CGRect clip) override;
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    CGRect getUpdateRect() override;
    int getPointCount() const override { return mnAddPoints; }

    void formGraphDataPoint(int action, CGPoint point);
    void resetPath() { mpenPath = CGPathCreateMutable(); }
    bool closingRequested() const { return mbDbclk; }

    // Half side of the square around the first corner where a lift-off closes the polygon.
    static constexpr int kSensitive = 30;
    static constexpr int kHotMargin = 10;

private:
    friend class ShGraph;
    ShPolygon() = default;
    void strokeCorners(CGContext* c, bool closed);

    CGPath mpenPath;
    bool mbDbclk = false;
    int nSensitive = kSensitive;
    CGRect mRcSensitive = CGRectZero;
};
