// ShText (graph type 3): the text box. A drag or a tap makes the box; the text (an attributed
// string from the canvas's text panel) is laid out into it and grows it downwards; the box is
// moved by its tab and resized from its bottom-right square. Finished, it shows the rendered
// text image, which receivers get instead of laying text out. Main thread only.
#pragma once

#include "Library/LibShGraphics/ShGraph.h"
#include "Platform/Graphics/Text.h"

class ShText : public ShGraph {
public:
    void initCanvasWidthCanvasHeight(int width, int height) override;
    void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from) override;
    void addTwoPointsFirstPointSecondPointClipRect(int, CGPoint, CGPoint, CGRect*) override {}
    void setColor(fnd::Ref<UIColor> color) override;
    void setTextImage(fnd::Ref<UIImage> image) override;
    void resetHotData(int x, int y, int width, int height) override;
    bool finishGraph() override;
    CGRect getUpdateRect() override;
    int getPointCount() const override { return mnAddPoints; }
    void drawClipRect(CGContext* context, CGRect clip) override;
    void drawHotShape(CGContext* context) override;
    int decideModifyTypeFrom(int from, CGPoint point) override;
    void stretchGraph(CGPoint point) override;
    void moveGraphOffsetY(int dx, int dy) override;
    CGPoint getModifyPoint() override;
    CGPoint getLeftBottomBorder() override;

    void formGraphDataPointFrom(int action, CGPoint point, int from);
    void setText(fnd::Ref<NSAttributedString> text);
    std::string getText() const { return mAttrstrText ? mAttrstrText->string() : std::string(); }
    CGPoint getMovePoint() const { return mptMove; }
    CGRect getTextAllRect() const { return mrcAll; }
    CGRect getTextRect() const { return mrcText; }
    CGRect getMoveRect() const { return mrcMove; }
    CGRect getStretchRect() const { return mrcStretch; }
    UIImage* getTextImage() const { return mbitmap.get(); }
    CGPoint getTheFirstPoint() const { return mptArray[0]; }
    CGPoint getTheFormedPoint() const { return mptArray[1]; }
    std::string getHintText() const { return mAttrTextHint ? mAttrTextHint->string() : ""; }
    bool showsHint() const { return mbFromSelf && mbDataFormed && !mbHalfFinish && !mAttrstrText; }

    // Height the text takes laid out at `width`, by the frame-setter rule.
    static int getAttributedStringHeightWithStringWidthValue(const NSAttributedString& text,
                                                             int width);
    void formTextImage();
    static fnd::Ref<UIImage> formTextImageInRect(const NSAttributedString* text, CGRect rect);

    static constexpr CGFloat kMinWidth = 120, kMinHeight = 90;
    static constexpr CGFloat kTapWidth = 220, kTapHeight = 100;

private:
    friend class ShGraph;
    ShText() = default;
    void setHotData();
    // A received box no larger than the canvas (or the tap box on a smaller one): its image is
    // as large as the box. Its place is kept, so it matches the drawer's.
    CGRect clampedToCanvas(CGRect r) const;
    void setTheHotPoints();
    void adjustHotRect(int grow);
    void placeTabAndSquare();
    void initHintString();

    CGPoint mptMove;
    CGRect mrcAll = CGRectZero;
    CGRect mrcText = CGRectZero;
    CGRect mrcMove = CGRectZero;
    CGRect mrcStretch = CGRectZero;
    fnd::Ref<NSAttributedString> mAttrstrText;
    fnd::Ref<NSAttributedString> mAttrTextHint;
    bool mbFromSelf = true;
};
