#include "View/Cloud/QZButton.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Platform/Graphics/Font.h"
#include "View/Cloud/CommonUtilsUI.h"

void QZButton::setAxis(int64_t axis) {
    m_axis = axis;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void QZButton::setSpacing(double spacing) {
    m_spacing = spacing;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void QZButton::setNum(int64_t num) {
    if (num <= 0) return;
    if (!m_numLbl) {
        m_numLbl = fnd::make<UILabel>();
        m_numLbl->initWithFrame(bounds());
        m_numLbl->setTextAlignment(NSTextAlignmentRight);
        m_numLbl->setFont(fnd::Ref<UIFont>(titleLabel()->font()));
        m_numLbl->setTextColor(CommonUtilsUI::titleColorForState(this, UIControlStateNormal));
        addSubview(m_numLbl.get());
    }
    m_numLbl->setText(std::to_string(num));
}

CGSize QZButton::currentImageSize() const {
    UIImage* image = currentImage();
    return image ? image->size() : CGSizeZero;
}

CGSize QZButton::titleTextSize(CGSize size) const {
    // The platform makes the title label on first use, also when asked for a size.
    UILabel* title = const_cast<QZButton*>(this)->titleLabel();
    return title->textRectForBoundsLimitedToNumberOfLines({CGPointZero, size}, 0).size;
}

void QZButton::layoutSubviews() {
    UIButton::layoutSubviews();
    if (m_axis != kAxisHorizontal && m_axis != kAxisVertical) return;
    const CGFloat w = bounds().size.width, h = bounds().size.height;
    const UIEdgeInsets in = contentEdgeInsets();
    const CGSize image = currentImageSize();
    const CGFloat s = m_spacing;
    UILabel* title = titleLabel();
    title->sizeToFit();
    const CGSize text = titleTextSize({w - in.left - in.right, h});
    imageView()->setImage(fnd::Ref<UIImage>(currentImage()));
    if (m_axis == kAxisHorizontal) {
        imageView()->setFrame({{in.left, (h - image.height) / 2}, image});
        title->setFrame(CGRectMake(in.left + image.width + s, in.top,
                                   std::min(text.width, w - in.left - image.width - s - in.right),
                                   h - in.top - in.bottom));
    } else {
        imageView()->setFrame({{(w - image.width) / 2, in.top}, image});
        // The title's bottom stays on the content's bottom also when the room under the image
        // is taller than the text.
        const CGFloat height = std::max(text.height, h - in.top - in.bottom - s - image.height);
        title->setFrame(CGRectMake(in.left, h - in.bottom - height,
                                   std::max(text.width, w - in.left - in.right), height));
    }
}

CGSize QZButton::intrinsicContentSize() const {
    if (m_axis != kAxisHorizontal && m_axis != kAxisVertical)
        return UIButton::intrinsicContentSize();
    const UIEdgeInsets in = contentEdgeInsets();
    const CGSize image = currentImageSize();
    constexpr CGFloat unbounded = std::numeric_limits<CGFloat>::max();
    const CGSize text = titleTextSize({unbounded, unbounded});
    const CGFloat s = m_spacing;
    if (m_axis == kAxisHorizontal)
        return {in.left + image.width + s + text.width + in.right,
                in.top + in.bottom + std::max(image.height, text.height)};
    return {std::max(image.width, text.width) + in.left + in.right + s,
            in.top + image.height + s + text.height + in.bottom};
}
