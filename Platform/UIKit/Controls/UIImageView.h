// UIImageView: an image placed by the content mode; resizable images fill as nine slices.
// Main thread only.
#pragma once

#include "Platform/Foundation/Image.h"
#include "Platform/UIKit/Core/UIView.h"

class UIImageView : public UIView {
public:
    UIImageView();
    UIImageView* initWithImage(fnd::Ref<UIImage> image);  // frame = the image's size
    UIImage* image() const { return m_image.get(); }
    void setImage(fnd::Ref<UIImage> image);
    UIImage* highlightedImage() const { return m_highlightedImage.get(); }
    void setHighlightedImage(fnd::Ref<UIImage> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool h);
    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect dirty) override;

    // Where an image of `size` lands in `bounds` under `mode`.
    static CGRect placeImage(CGSize size, CGRect bounds, UIViewContentMode mode);

private:
    fnd::Ref<UIImage> m_image, m_highlightedImage;
    bool m_highlighted = false;
};
