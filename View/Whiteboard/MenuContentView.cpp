#include "View/Whiteboard/MenuContentView.h"

#include <algorithm>
#include <cmath>

#include "Library/LibOcCustom/StringSize.h"
#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr CGFloat kItemTitleFontSize = 16;
constexpr CGFloat kMinTitledItemWidth = 150;
constexpr CGFloat kSplitLineHeight = 1;
constexpr int kSplitLineSpace = 2;  // what a split line adds to the list's height besides a margin

}  // namespace

UIView* menuContentView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    return this;
}

fnd::Ref<UIButton> menuContentView::getCustomButtonByItem(menuItem* item) {
    const CGFloat i = mnItemInsetMargin;
    auto button = fnd::make<WBIconTitleButton>();
    button->initWithFrame(CGRectZero);
    wbstyle::setStretchedBackgrounds(button.get(), wbstyle::kToolButton, true);
    button->setTag(item->menuTag);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    button->setContentVerticalAlignment(UIControlContentVerticalAlignmentTop);
    button->setImageForState(item->menuIcon, UIControlStateNormal);
    button->setImageEdgeInsets(UIEdgeInsetsMake(i, i, 0, 0));
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    button->addTargetActionForControlEvents(this, &menuContentView::itemClicked,
                                            UIControlEventTouchUpInside);
    const CGSize icon = item->menuIcon ? item->menuIcon->size() : CGSizeZero;
    CGSize size = icon;
    if (!item->menuText.empty() && mbshowItemTitle) {
        const fnd::Ref<UIFont> font = UIFont::systemFontOfSize(kItemTitleFontSize);
        button->setTitleForState(item->menuText, UIControlStateNormal);
        button->titleLabel()->setFont(font);
        const CGSize text =
            StringSize::sizeForStringWithFontFontSize(item->menuText, font, kItemTitleFontSize);
        button->setMeasuredTitleSize(text);
        size.width += text.width + 3 * i;
        size.height = std::max(icon.height, text.height);
        button->setTitleEdgeInsets(
            UIEdgeInsetsMake(std::trunc((size.height - text.height) / 2 + i), 2 * i, 0, 0));
    }
    size.width += 2 * i;
    size.height += 2 * i;
    if (mbshowItemTitle) size.width = std::max(size.width, kMinTitledItemWidth);
    item->menuSize = size;
    button->setFrame(CGRectMake(0, 0, size.width, size.height));
    return button;
}

void menuContentView::layoutMenuItems() {
    const CGFloat m = mnContentMargin;
    std::vector<fnd::Ref<UIButton>> built;
    for (const fnd::Ref<menuItem>& item : arrayMenuItems) {
        built.push_back(getCustomButtonByItem(item.get()));
        addSubview(built.back().get());
        arrayItemButtons.push_back(built.back());
    }
    std::vector<fnd::Ref<UIImageView>> lines;
    CGFloat anchorBottom = 0;  // the previous row's first button, or the split line below it
    for (int r = 0; r < mnRow; ++r) {
        const size_t first = size_t(r) * size_t(std::max(mnColoumn, 0));
        if (first >= built.size() || mnColoumn <= 0) break;
        const CGFloat top = r == 0 ? m : anchorBottom + m;
        CGFloat x = m, running = m, rowHeight = 0;
        for (size_t k = first; k < std::min(built.size(), first + size_t(mnColoumn)); ++k) {
            const CGSize s = arrayMenuItems[k]->menuSize;
            built[k]->setFrame(CGRectMake(x, top, s.width, s.height));
            x += s.width + m;
            running += s.width + m;
            rowHeight = s.height + m;
        }
        mnViewWidth = std::max(mnViewWidth, int(running));
        mnViewHeight += int(rowHeight);
        anchorBottom = CGRectGetMaxY(built[first]->frame());
        if (mbshowHSplitLine && r != mnRow - 1) {
            auto line = fnd::make<UIImageView>();
            line->initWithFrame(
                CGRectMake(2 * m, anchorBottom + m, mnViewWidth - 2 * m, kSplitLineHeight));
            line->setBackgroundColor(UIColor::blackColor());
            addSubview(line.get());
            lines.push_back(line);
            mnViewHeight += int(m) + kSplitLineSpace;
            anchorBottom = CGRectGetMaxY(line->frame());
        }
    }
    for (const fnd::Ref<UIImageView>& line : lines) {
        CGRect f = line->frame();
        f.size.width = mnViewWidth - 4 * m;
        line->setFrame(f);
        m_splitLines.push_back(line);
    }
    if (mbshowItemTitle) {
        for (const fnd::Ref<UIButton>& b : built) {
            CGRect f = b->frame();
            f.size.width = mnViewWidth - 2 * m;
            b->setFrame(f);
        }
    }
    setFrame(CGRectMake(0, 0, mnViewWidth, mnViewHeight));
}

void menuContentView::resetItemSelected() {
    for (const fnd::Ref<UIButton>& b : arrayItemButtons) b->setSelected(false);
}

void menuContentView::setItemSelectedByTag(bool selected, int tag) {
    if (UIButton* b = findItemByTag(tag)) b->setSelected(selected);
}

void menuContentView::setItemIconByTag(fnd::Ref<UIImage> icon, int tag) {
    if (UIButton* b = findItemByTag(tag))
        b->setImageForState(std::move(icon), UIControlStateNormal);
}

UIButton* menuContentView::findItemByTag(int tag) const {
    for (const fnd::Ref<UIButton>& b : arrayItemButtons) {
        if (b->tag() == tag) return b.get();
    }
    return nullptr;
}

void menuContentView::itemClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (button && _delegate)
        _delegate->menuContentViewItemSelectedWidthTag(this, int(button->tag()));
}
