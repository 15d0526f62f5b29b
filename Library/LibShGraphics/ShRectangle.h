// The two-corner shapes: ShRectangle (graph type 15) and its subclasses ShEllipse (26),
// ShRoundRect (27) and ShPicture (12, inserted pictures and screen captures). A drag longer
// than mnMinGap forms the shape; a shorter one finishes it unformed. Formed shapes are edited
// through the base's frame. Main thread only.
#pragma once

#include "Library/LibShGraphics/ShGraph.h"

class ShRectangle : public ShGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    bool finishGraph() override;
    CGRect getUpdateRect() override;
    int getPointCount() const override { return mnAddPoints; }
    void drawClipRect(CGContext* context, CGRect clip) override;

    void formGraphDataPoint(int action, CGPoint point);
    int minGap() const { return mnMinGap; }

    // The frame lies this far outside the figure.
    static constexpr int kHotMargin = 10;

protected:
    friend class ShGraph;
    ShRectangle() = default;
    // The standardised rectangle of the two corners.
    CGRect cornerRect() const { return makeCGRectSecondPoint(mptArray[0], mptArray[1]); }
    // Unfinished: the figure, then the handles when formed. Finished: the figure when formed.
    template <class Paint>
    void drawFigure(CGContext* c, Paint&& paint);

    int mnMinGap = 6;
};

class ShEllipse : public ShRectangle {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    void drawClipRect(CGContext* context, CGRect clip) override;

private:
    friend class ShGraph;
    ShEllipse() = default;
};

class ShRoundRect : public ShRectangle {
public:
    void drawClipRect(CGContext* context, CGRect clip) override;
    // Corner width and height for a rectangle: a fifth of each side, in whole points.
    static CGSize cornerSize(CGRect r);

private:
    friend class ShGraph;
    ShRoundRect() = default;
};

class ShPicture : public ShRectangle {
public:
    // The picture at its pixel size with its top-left corner at `origin`, formed at once.
    void initCanvasWidthCanvasHeightBitmapBmpOrigin(int width, int height, fnd::Ref<UIImage> image,
                                                    CGPoint origin);
    // Centred on the canvas, scaled down to fit when larger.
    void FitCenter();
    void drawClipRect(CGContext* context, CGRect clip) override;
    const UIImage* picture() const { return mPicImage.get(); }

private:
    friend class ShGraph;
    ShPicture() = default;
    void initGraphData(CGPoint origin);

    fnd::Ref<UIImage> mPicImage;
    int mnImageWidth = 0;
    int mnImageHeight = 0;
};
