// ShColorBrush (graph type 54): a stroke of evenly spaced points (half the width apart)
// painted as four concentric strokes of falling width, most opaque in the middle. Main thread
// only.
#pragma once

#include <array>

#include "Library/LibShGraphics/ShPenGraph.h"

class ShColorBrush : public ShPenGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    void setWidth(int width) override;
    void setColor(fnd::Ref<UIColor> color) override;
    void formGraphDataPointClipRect(int action, CGPoint point, CGRect* clip) override;
    void drawClipRect(CGContext* context, CGRect clip) override;

    void makeColorBrushPointSpace(CGPoint point, float spacing);
    // Half the width, but never below one point so a narrow brush still advances.
    float spacing() const;

    const std::array<float, 4>& strokeWidths() const { return arrayStrokeWidth; }
    const std::array<fnd::Ref<UIColor>, 4>& strokeColors() const { return arrayStrokeClr; }

    // Points a stroke needs before its lift-off finishes it.
    static constexpr size_t kMinFinishPoints = 3;
    // Points one move may add: a stroke across the largest canvas at spacing 1 needs fewer.
    static constexpr int kMaxPointsPerMove = 8192;

private:
    friend class ShGraph;
    ShColorBrush() = default;

    std::array<float, 4> arrayStrokeWidth{};
    std::array<fnd::Ref<UIColor>, 4> arrayStrokeClr;
};
