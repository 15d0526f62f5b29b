// WBPreView: the fill-point magnifier a canvas shows while a finger picks the point of a flood
// fill: a 40 × 40 window of the picture around the point, enlarged into the view inside an
// orange border, a marker at the point in the inverse of its colour, and an icon in the top
// right corner. The canvas owns it and keeps it hidden between fills. Main thread only.
#pragma once

#include "Platform/Foundation/Value.h"
#include "Platform/UIKit/Core/UIView.h"

class WBPreView : public UIView {
public:
    static constexpr CGFloat kSide = 172;
    static constexpr CGFloat kWindowSide = 40;  // picture points shown around the focus
    static constexpr CGFloat kBorderInset = 6;

    UIView* initWithFrame(CGRect frame) override;

    // Copies the picture's pixels once, so each redraw only indexes them.
    void setPreViewImage(fnd::Ref<UIImage> image);
    void updatePreViewWithPoint(CGPoint p);
    void setMRtIcon(fnd::Ref<UIImage> icon) { mRtIcon = std::move(icon); }
    UIImage* getMRtIcon() const { return mRtIcon.get(); }

    UIImage* preViewImage() const { return mPreImage.get(); }
    CGPoint preViewPoint() const { return mptFocus; }

    // The picture's part shown for the focus: 40 × 40 around it, moved inside the picture.
    CGRect windowRect() const;
    // Where the marker's top-left corner goes in the view: on the focus, scaled as the window.
    CGPoint markerOrigin() const;

    // The picture drawn upright into RGBA bytes of its pixel size, rows from the top.
    static fnd::Data getImageData(const UIImage* image);
    static fnd::Ref<UIImage> getImagePartsFromWidthRect(const UIImage* image, CGRect rect);
    // White for a point whose index falls outside the pixels.
    static fnd::Ref<UIColor> GetImageColorAtPointXPointYFromImageOfImageSize(
        int x, int y, const fnd::Data& pixels, CGSize size);

    void drawRect(CGRect dirty) override;

private:
    CGRect innerRect() const;
    void drawBorder(CGContext* c) const;
    void drawMarker(CGContext* c) const;

    CGPoint mptFocus{};
    fnd::Ref<UIImage> mPreImage;
    fnd::Ref<UIColor> mpFocusColor;
    fnd::Data preViewImageData;
    CGSize preViewImageSize{};  // pixel size of preViewImageData
    fnd::Ref<UIImage> mRtIcon;
};
