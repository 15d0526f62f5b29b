// ShSignGraph: the outline template shapes (arrows, stars, polygons, triangles, diamond,
// check, cross, lightning, bursts, bubbles). A fixed closed outline is fitted into the dragged
// rectangle while the finger moves and formed at lift-off; a formed template is edited through
// the base's frame. Subclasses give the outline and the fitting. Main thread only.
#pragma once

#include <mutex>
#include <span>
#include <vector>

#include "Library/LibShGraphics/ShGraph.h"

class ShSignGraph : public ShGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    bool finishGraph() override;
    CGRect getUpdateRect() override;
    int getPointCount() const override { return mnAddPoints; }
    void drawClipRect(CGContext* context, CGRect clip) override;

    void formGraphDataPoint(int action, CGPoint point);
    // Fits the list's first N points into the rectangle of its entries N and N + 1, in place.
    virtual void NormalizeGraphData(std::vector<CGPoint>& /*points*/) const {}
    int neededPoints() const { return mnNeedPts; }
    bool shouldNotDraw() const { return mbShouldNotDraw; }

    // A drag no longer than this finishes the template unformed.
    static constexpr float kMinDrag = 4;
    static constexpr int kHotMargin = 10;

protected:
    ShSignGraph() = default;
    // Sets N and the outline in figure coordinates, followed by the two zero corners.
    void setOutline(std::span<const CGPoint> outline);
    // The points to paint: the formed outline, or a copy of the fitted working copy; empty
    // when nothing is to be painted.
    std::vector<CGPoint> pointsToDraw(bool honourShouldNotDraw) const;
    // Strokes the path made by `addPath` in the normal context with the base's stroke rules.
    template <class AddPath>
    void strokeFigure(CGContext* c, AddPath&& addPath);

    int mnNeedPts = 0;

private:
    mutable std::mutex m_tempLock;
    std::vector<CGPoint> mptArrayTemp;
};

// Templates whose outline is scaled to fill the dragged rectangle.
class ShOutlineFigure : public ShSignGraph {
public:
    void NormalizeGraphData(std::vector<CGPoint>& points) const override;

protected:
    explicit ShOutlineFigure(std::span<const CGPoint> outline) : m_outline(outline) {}
    void initCanvasWidthCanvasHeight(int width, int height) override;

private:
    std::span<const CGPoint> m_outline;
};

template <class AddPath>
void ShSignGraph::strokeFigure(CGContext* c, AddPath&& addPath) {
    enterNormalDrawContext(c);
    if (!mbFinish || mbDataFormed) {
        addPath();
        c->strokePath();
    }
    if (!mbFinish && mbDataFormed && !mbHalfFinish) drawHotShape(c);
    leaveDrawContext(c);
}
