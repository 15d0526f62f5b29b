// ShLine (graph type 2): a straight segment dragged from one end to the other. Once formed it
// is edited by its two end points (its own handles) and moved by a touch near the segment; it
// never rotates and ignores two-finger gestures. Main thread only.
#pragma once

#include "Library/LibShGraphics/ShGraph.h"

class ShLine : public ShGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    void setWidth(int width) override;
    bool finishGraph() override;
    void drawClipRect(CGContext* context, CGRect clip) override;
    void drawHotShape(CGContext* context) override;
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    void addTwoPointsFirstPointSecondPointClipRect(int, CGPoint, CGPoint, CGRect*) override {}
    CGRect getUpdateRect() override;
    void stretchGraph(CGPoint point) override;
    int decideModifyTypeFrom(int from, CGPoint point) override;
    int getPointCount() const override { return mnAddPoints; }
    CGPoint getModifyPoint() override;
    CGPoint getLeftBottomBorder() override;

    void formGraphDataPoint(int action, CGPoint point);
    bool isPointAroundLineSecondThirdBFromSelf(int from, CGPoint p0, CGPoint p1, CGPoint q) const;
    static CGPoint getPedalSecondPointThirdPoint(CGPoint p0, CGPoint p1, CGPoint q);

    int hotRadius() const { return mnHotRadio; }
    int drawRadius() const { return mnDrawRadio; }
    CGPoint grabPoint() const { return mRightPoint; }

    // A local touch grabs an end point within this distance.
    static constexpr CGFloat kLocalEndTolerance = 25;
    // A local touch moves the line within this distance of the segment.
    static constexpr CGFloat kLocalLineTolerance = 20;

private:
    friend class ShGraph;
    ShLine() = default;

    int mnHotRadio = 10;
    int mnDrawRadio = 8;
    CGPoint mRightPoint;
};
