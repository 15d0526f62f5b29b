#include "View/Whiteboard/BrushView.h"

#include <algorithm>

#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr const char* kPenIcons[BrushView::kPens] = {
    "wb_pencil.png", "wb_brush1.png", "wb_brush4.png", "wb_brush7.png", "wb_brush8.png"};

}  // namespace

UIView* BrushView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    const CGFloat inset = mnButtonInsetMargin;
    std::array<CGSize, kPens> icons{};
    for (int i = 0; i < kPens; ++i) {
        fnd::Ref<UIImage> icon = UIImage::imageNamed(kPenIcons[i]);
        icons[size_t(i)] = icon ? icon->size() : CGSizeZero;
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        wbstyle::setStretchedBackgrounds(button.get(), wbstyle::kPlainButton, true);
        button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
        button->setContentVerticalAlignment(UIControlContentVerticalAlignmentTop);
        button->setImageForState(icon, UIControlStateNormal);
        button->setImageEdgeInsets(UIEdgeInsetsMake(inset, inset, 0, 0));
        button->setTag(i);
        button->addTargetActionForControlEvents(this, &BrushView::penClicked,
                                                UIControlEventTouchUpInside);
        mBrushButtonArray[size_t(i)] = button;
        addSubview(button.get());
    }
    // The last icon's size serves every item, as the pens are drawn alike.
    mnItemWidth = int(icons.back().width + 2 * inset);
    mnItemHeight = int(icons.back().height + 2 * inset);
    CGFloat x = 0, tallest = 0;
    for (const CGSize& s : icons) {
        x += mnButtonsGap + s.width + 2 * inset;
        tallest = std::max(tallest, s.height + 2 * inset);
    }
    mnViewWidth = int(x);
    mnViewHeight = int(tallest + 2 * mnContentMargin);
    CGFloat left = mnContentMargin;
    for (const fnd::Ref<UIButton>& b : mBrushButtonArray) {
        b->setFrame(CGRectMake(left, mnContentMargin, mnItemWidth, mnItemHeight));
        left += mnItemWidth + mnButtonsGap;
    }
    setBackgroundColor(UIColor::clearColor());
    setFrame(CGRectMake(frame.origin.x, frame.origin.y, mnViewWidth, mnViewHeight));
    return this;
}

void BrushView::resetItemSelected() {
    for (const fnd::Ref<UIButton>& b : mBrushButtonArray) b->setSelected(false);
}

void BrushView::setItemSelected(int index) {
    if (index >= 0 && index < kPens) mBrushButtonArray[size_t(index)]->setSelected(true);
}

void BrushView::penClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (!button) return;
    resetItemSelected();
    button->setSelected(true);
    if (_delegate) _delegate->brushViewItemSelected(int(button->tag()));
}
