// ShSprayGun (graph type 49): the airbrush. Every point is one dot, plotted as a single pixel
// into a private canvas-sized RGBA buffer (rows bottom-up); drawing the shape plots the dots
// that came since the last drawing and draws the whole buffer over the canvas. Main thread
// only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Library/LibShGraphics/ShGraph.h"

class ShSprayGun : public ShGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    bool finishGraph() override;
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    CGRect getUpdateRect() override;
    void drawClipRect(CGContext* context, CGRect clip) override;

    void formGraphDataPointClipRect(int action, CGPoint point, CGRect* clip);

    // The buffer index of a dot on a W × H canvas, rows bottom-up; none outside the canvas.
    static std::optional<size_t> pixelIndex(CGPoint dot, int width, int height);
    // The dot's pixel: R, G, B of the colour and an opaque alpha, as memory bytes.
    static uint32_t pixelValue(const UIColor* color);
    const std::vector<uint32_t>& pixels() const { return *spayPixesBuf; }
    int countDrawn() const { return mnCountDrawed; }

private:
    friend class ShGraph;
    ShSprayGun() = default;

    fnd::Ref<CGImage> spayImage;
    // Shared with the image, which may outlive a drawing.
    std::shared_ptr<std::vector<uint32_t>> spayPixesBuf;
    int mnCountDrawed = 0;
    // The buffer's size: the canvas size at creation.
    int mnBufferWidth = 0, mnBufferHeight = 0;
};
