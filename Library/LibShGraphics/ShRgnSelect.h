// ShRgnSelect (graph type 44): one drag selects a rectangle of the drawing. Committing it cuts
// that part out of the fore layer on every canvas; the selecting canvas gets the cut-out as a
// bitmap to place as a movable picture. Main thread only.
#pragma once

#include "Library/LibShGraphics/ShRectangle.h"

class ShRgnSelect : public ShRectangle {
public:
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    void drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
        CGContext* fixedContext, CGContext* foreContext, CGContext* backContext,
        CGContext* currentContext, CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer,
        CGRect clip) override;

    // The fore layer's picture inside the selection, into mbitmap.
    void formSelBmp(const CGLayer* foreLayer);
    // Clears the selection in the fore layer and rebuilds the fixed layer from back and fore.
    void drawRgn2theBkForeGndBkGndCurrentForlayerBacklayer(CGContext* fixedContext,
                                                           CGContext* foreContext,
                                                           const CGLayer* foreLayer,
                                                           const CGLayer* backLayer) const;

private:
    friend class ShGraph;
    ShRgnSelect() = default;
};
