#include "View/Whiteboard/WidthSelectView.h"

#include <algorithm>
#include <cmath>

#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr CGFloat kBarWidth = 150;
constexpr CGFloat kBarHeight = 45;
constexpr CGFloat kBarGap = 2;
constexpr CGFloat kBarImageInset = 4;
constexpr CGFloat kBarContentInset = 2;

}  // namespace

UIView* WBWidthSelectButton::initWithFrame(CGRect frame) {
    UIButton::initWithFrame(frame);
    wbstyle::setStretchedBackgrounds(this, wbstyle::kToolButton, true);
    setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    setContentVerticalAlignment(UIControlContentVerticalAlignmentTop);
    setImageEdgeInsets(UIEdgeInsetsMake(kBarImageInset, kBarImageInset, 0, 0));
    addTargetActionForControlEvents(this, &WBWidthSelectButton::clicked,
                                    UIControlEventTouchUpInside);
    return this;
}

CGRect WBWidthSelectButton::titleRectForContentRect(CGRect) const { return CGRectZero; }

CGRect WBWidthSelectButton::imageRectForContentRect(CGRect) const {
    const CGRect content = CGRectInset(bounds(), kBarContentInset, kBarContentInset);
    return CGRectMake(nMargin, nMargin, content.size.width - 2 * nMargin,
                      content.size.height - 2 * nMargin);
}

void WBWidthSelectButton::setDrawWidth(int width) {
    m_drawWidth = width;
    const CGSize b = bounds().size;
    UIGraphicsBeginImageContextWithOptions(
        CGSizeMake(b.width - 2 * nMargin, b.height - 2 * nMargin), false, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setFillColorWithColor(UIColor::blackColor().get());
    c->fillRect(
        CGRectMake(2 * nMargin, std::trunc((b.height - width) / 2), b.width - 4 * nMargin, width));
    setImageForState(UIGraphicsGetImageFromCurrentImageContext(), UIControlStateNormal);
    UIGraphicsEndImageContext();
}

void WBWidthSelectButton::clicked() {
    if (widthSelectedDelegate)
        widthSelectedDelegate->widthSelectedWidthRow(m_drawWidth, int(tag()));
}

UIView* WidthSelectView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    CGFloat top = kBarGap;
    for (fnd::Ref<WBWidthSelectButton>& bar : marrayButtons) {
        bar = fnd::make<WBWidthSelectButton>();
        bar->initWithFrame(CGRectMake(kBarGap, top, kBarWidth, kBarHeight));
        bar->setWidthSelectedDelegate(this);
        addSubview(bar.get());
        top += kBarHeight + kBarGap;
    }
    setFrame(CGRectMake(frame.origin.x, frame.origin.y, kBarWidth + 2 * kBarGap, top));
    return this;
}

void WidthSelectView::setWidthArrayCountWidthSelectWidth(const int* widths, int count,
                                                         int selectedWidth) {
    for (int i = 0; i < std::min(count, kBars); ++i) {
        WBWidthSelectButton* b = marrayButtons[size_t(i)].get();
        b->setDrawWidth(widths[i]);
        b->setTag(i);
        b->setSelected(widths[i] == selectedWidth);
    }
}

void WidthSelectView::getWidthArrayCount(int* widths, int count) const {
    for (int i = 0; i < std::min(count, kBars); ++i)
        widths[i] = marrayButtons[size_t(i)]->drawWidth();
}

void WidthSelectView::setSelectWidth(int width) {
    for (const auto& b : marrayButtons) b->setSelected(b->drawWidth() == width);
}

void WidthSelectView::setSelectRow(int row) {
    for (int i = 0; i < kBars; ++i) marrayButtons[size_t(i)]->setSelected(i == row);
}

void WidthSelectView::widthSelectedWidthRow(int width, int row) {
    if (!widthSelectedDelegate) return;
    widthSelectedDelegate->widthSelectedWidthRow(width, row);
    setSelectRow(row);
}
