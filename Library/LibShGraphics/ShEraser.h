// ShEraser (graph type 52): clears its path out of the canvas's fore layer, never the back
// layer, and recomposes the fixed layer. While the finger rests on one point it previews a
// disc of the background in the current frame through a private canvas-sized picture. Main
// thread only.
#pragma once

#include "Library/LibShGraphics/ShPenGraph.h"

class ShEraser : public ShPenGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    void setColor(fnd::Ref<UIColor>) override {}  // the eraser has no colour
    void drawClipRect(CGContext*, CGRect) override {}
    void drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
        CGContext* fixedContext, CGContext* foreContext, CGContext* backContext,
        CGContext* currentContext, CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer,
        CGRect clip) override;
    CGRect getUpdateRect() override;

    bool hasPreviewContext() const { return eraseContext != nullptr; }

private:
    friend class ShGraph;
    ShEraser() = default;
    void dotPreview(CGContext* currentContext, CGLayer* fixedLayer, CGLayer* backLayer);
    void strokePreview(CGContext* currentContext, CGLayer* fixedLayer, CGLayer* backLayer);
    void erase(CGContext* fixedContext, CGContext* foreContext, CGContext* currentContext,
               CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer);
    CGRect canvasRect() const;

    fnd::Ref<CGContext> eraseContext;  // owns its zeroed pixel memory
};
