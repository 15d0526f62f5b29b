// ShFloodFill (graph type 45): paints the connected area around the tapped point with the
// shape's colour. Every canvas computes the fill from its own fixed layer when the fill is
// committed, so all canvases fill the same picture. ShFloodFillEx (type 55, sent as 45 with
// the width word -1): only the tapping canvas computes it and sends the bitmap; the others
// paint the bitmap they receive. Main thread only.
#pragma once

#include "Library/LibShGraphics/ShGraph.h"

class ShFloodFill : public ShGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    bool finishGraph() override;
    CGRect getUpdateRect() override;
    int getPointCount() const override { return mnAddPoints; }
    void drawClipRect(CGContext*, CGRect) override {}
    void drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
        CGContext* fixedContext, CGContext* foreContext, CGContext* backContext,
        CGContext* currentContext, CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer,
        CGRect clip) override;

    // Computes the fill over the layer's picture into a canvas-sized mbitmap (nil when the
    // seed already has the fill colour).
    void formFloodfillBmp(const CGLayer* layer);
    bool isFloodBmpFormed() const { return mbFloodBmpFormed; }

protected:
    friend class ShGraph;
    ShFloodFill() = default;
    virtual void markTapped() { mbFinish = mbHalfFinish = true; }
    void paintBitmap(CGContext* fore, CGContext* fixed, CGContext* current) const;

    bool mbFloodBmpFormed = false;
};

class ShFloodFillEx : public ShFloodFill {
public:
    void setFloodFillBitmap(fnd::Ref<UIImage> bitmap) override;
    void drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
        CGContext* fixedContext, CGContext* foreContext, CGContext* backContext,
        CGContext* currentContext, CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer,
        CGRect clip) override;
    // The bitmap fetched for sending: marks it fetched.
    UIImage* getBitmap() {
        mbBitmapGetted = true;
        return mbitmap.get();
    }
    bool isBitmapGetted() const { return mbBitmapGetted; }

private:
    friend class ShGraph;
    ShFloodFillEx() = default;
    // Final only once its bitmap arrives or its finish packet is applied.
    void markTapped() override { mbHalfFinish = true; }

    bool mbBitmapGetted = false;
};
