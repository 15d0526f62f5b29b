#include "Platform/UIKit/Controls/UIImageView.h"

#include <algorithm>

#include "Platform/Graphics/ImageIO.h"

UIImageView::UIImageView() {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

UIImageView* UIImageView::initWithImage(fnd::Ref<UIImage> image) {
    const CGSize s = image ? image->size() : CGSizeZero;
    initWithFrame(CGRectMake(0, 0, s.width, s.height));
    setImage(std::move(image));
    return this;
}

void UIImageView::setImage(fnd::Ref<UIImage> image) {
    m_image = std::move(image);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}
void UIImageView::setHighlightedImage(fnd::Ref<UIImage> image) {
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}
void UIImageView::setHighlighted(bool h) {
    m_highlighted = h;
    setNeedsDisplay();
}

CGSize UIImageView::intrinsicContentSize() const {
    return m_image ? m_image->size() : CGSize{UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
}

CGSize UIImageView::sizeThatFits(CGSize) const { return m_image ? m_image->size() : CGSizeZero; }

CGRect UIImageView::placeImage(CGSize s, CGRect b, UIViewContentMode mode) {
    if (s.width <= 0 || s.height <= 0) return b;
    const CGFloat fit = std::min(b.size.width / s.width, b.size.height / s.height);
    const CGFloat fill = std::max(b.size.width / s.width, b.size.height / s.height);
    auto centred = [&](CGSize z) {
        return CGRectMake(CGRectGetMidX(b) - z.width / 2, CGRectGetMidY(b) - z.height / 2, z.width,
                          z.height);
    };
    const CGFloat left = b.origin.x, right = CGRectGetMaxX(b) - s.width;
    const CGFloat top = b.origin.y, bottom = CGRectGetMaxY(b) - s.height;
    const CGRect c = centred(s);
    switch (mode) {
        case UIViewContentModeScaleToFill:
        case UIViewContentModeRedraw:
            return b;
        case UIViewContentModeScaleAspectFit:
            return centred({s.width * fit, s.height * fit});
        case UIViewContentModeScaleAspectFill:
            return centred({s.width * fill, s.height * fill});
        case UIViewContentModeCenter:
            return c;
        case UIViewContentModeTop:
            return {{c.origin.x, top}, s};
        case UIViewContentModeBottom:
            return {{c.origin.x, bottom}, s};
        case UIViewContentModeLeft:
            return {{left, c.origin.y}, s};
        case UIViewContentModeRight:
            return {{right, c.origin.y}, s};
        case UIViewContentModeTopLeft:
            return {{left, top}, s};
        case UIViewContentModeTopRight:
            return {{right, top}, s};
        case UIViewContentModeBottomLeft:
            return {{left, bottom}, s};
        case UIViewContentModeBottomRight:
            return {{right, bottom}, s};
    }
    return b;
}

void UIImageView::drawRect(CGRect) {
    UIImage* image =
        (m_highlighted && m_highlightedImage) ? m_highlightedImage.get() : m_image.get();
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!image || !c) return;
    const bool resizable = image->capInsets() != UIEdgeInsetsZero;
    const CGRect target = resizable && contentMode() == UIViewContentModeScaleToFill
                              ? bounds()
                              : placeImage(image->size(), bounds(), contentMode());
    c->saveGState();
    c->clipToRect(bounds());
    gfx::drawImageInContext(c, image, target);
    c->restoreGState();
}
