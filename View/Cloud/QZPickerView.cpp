#include "View/Cloud/QZPickerView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"

namespace {

constexpr CGFloat kNameFontSize = 24;
constexpr CGFloat kNameGap = 20;

}  // namespace

UIView* PickerCell::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_portraitView = fnd::make<UIImageView>();
    m_portraitView->initWithFrame(CGRectZero);
    m_portraitView->setClipsToBounds(true);
    m_portraitView->setContentMode(UIViewContentModeScaleAspectFit);
    addSubview(m_portraitView.get());
    m_nameLbl = fnd::make<UILabel>();
    m_nameLbl->initWithFrame(CGRectZero);
    m_nameLbl->setTextColor(UIColor::whiteColor());
    m_nameLbl->setFont(UIFont::boldSystemFontOfSize(kNameFontSize));
    m_nameLbl->setTextAlignment(NSTextAlignmentCenter);
    addSubview(m_nameLbl.get());
    return this;
}

void PickerCell::layoutSubviews() {
    UIView::layoutSubviews();
    // Everything at the tile's scale: the name line at the foot, the picture above it at its
    // own size (smaller when it would not fit), centred.
    const CGSize tile = bounds().size;
    const CGFloat scale = tile.width / QZPickerView::kSlotWidth;
    const CGFloat nameHeight = m_nameLbl->text().empty() ? 0 : kNameFontSize * scale;
    const CGFloat room = std::max<CGFloat>(0, tile.height - nameHeight - kNameGap * scale);
    UIImage* image = m_portraitView->image();
    CGSize picture = image ? image->size() : CGSizeZero;
    picture = {picture.width * scale, picture.height * scale};
    const CGFloat fit = std::min({CGFloat(1), picture.width > 0 ? tile.width / picture.width : 1,
                                  picture.height > 0 ? room / picture.height : 1});
    picture = {picture.width * fit, picture.height * fit};
    m_portraitView->setFrame(CGRectMake((tile.width - picture.width) / 2, room - picture.height,
                                        picture.width, picture.height));
    m_nameLbl->setFrame(CGRectMake(0, tile.height - nameHeight, tile.width, nameHeight));
    m_nameLbl->setFont(UIFont::boldSystemFontOfSize(kNameFontSize * scale));
}

UIView* QZPickerView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_scrollView = fnd::make<UIScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollEnabled(true);
    m_scrollView->setDelegate(this);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    addSubview(m_scrollView.get());
    uik::makeConstraints(m_scrollView.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(leftAnchor());
        make.right().equalTo(rightAnchor());
        make.top().equalTo(topAnchor());
        make.bottom().equalTo(bottomAnchor());
    });
    return this;
}

void QZPickerView::setContentArrSize(std::vector<fnd::Ref<UIView>> cells, CGSize size) {
    m_selfSize = size;
    if (size.width == 0 && size.height == 0) m_selfSize = frame().size;
    for (const auto& old : m_contentViewArr) old->removeFromSuperview();
    if (cells.empty()) return;
    m_scrollView->setScrollEnabled(cells.size() != 1);
    m_contentViewArr = std::move(cells);

    CGSize area = m_scrollView->frame().size;
    if (area.width == 0 && area.height == 0) area = m_selfSize;
    const CGFloat inset = (area.width - kSlotWidth) / 2;
    for (size_t i = 0; i < m_contentViewArr.size(); ++i) {
        const CGFloat x = inset + (m_contentMargin + kSlotWidth) * static_cast<CGFloat>(i);
        m_contentViewArr[i]->setFrame(
            CGRectMake(x, (area.height - kCellHeight) / 2, kSlotWidth, kCellHeight));
        m_scrollView->addSubview(m_contentViewArr[i].get());
    }
    m_contentForWidth = m_scrollView->bounds().size.width;
    m_scrollView->setContentSize(CGSizeMake(contentWidth(area.width), 0));
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_centerIndex = 0;
    reloadView();
}

void QZPickerView::scrollToIndex(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(m_contentViewArr.size())) return;
    const CGFloat x = (static_cast<CGFloat>(m_contentMargin) + kSlotWidth) * index;
    m_scrollView->setContentOffsetAnimated(CGPointMake(x, 0), true);
}

void QZPickerView::scrollViewDidScroll(UIScrollView* scroll) {
    // Resized, the scroll view brings its offset inside the content of the old width: that
    // picks no other box; the layout at the new width scrolls to the centre box again.
    if (scroll->bounds().size.width != m_contentForWidth) return;
    reloadView();
}

void QZPickerView::reloadView(double) {
    const CGFloat half = frame().size.width / 2;
    m_scrollView->setHidden(half <= 0);
    if (m_refreshInterval != kContentScaleEvery) ++m_refreshInterval;
    const bool scaleContents = m_refreshInterval >= kContentScaleEvery;
    const CGFloat offsetX = m_scrollView->contentOffset().x;
    for (size_t i = 0; i < m_contentViewArr.size(); ++i) {
        UIView* cell = m_contentViewArr[i].get();
        auto* picker = dynamic_cast<PickerCell*>(cell);
        // From the slot, not the cell's frame: that one is of the width before a resize.
        const auto dx = static_cast<float>(kSlotWidth * static_cast<CGFloat>(i) - offsetX);
        const float adx = std::fabs(dx);
        if (adx < kCentreReach) {
            m_centerIndex = static_cast<int64_t>(i);
            m_calibrationOffsetX = dx;
            if (picker) picker->nameLbl()->setHidden(false);
        }
        const float scale =
            half > 0 ? static_cast<float>(kSmallestScale +
                                          (1 - kSmallestScale) * std::fabs(adx - half) / half)
                     : 1.0f;
        cell->setAlpha(scale);
        // A tile lays its picture and name out at its own scale (PickerCell::layoutSubviews):
        // a transform here would shrink the views but not what they draw, and cut it.
        if (scaleContents && picker) picker->setNeedsLayout();
        const CGFloat width = kSlotWidth * scale;
        const CGFloat height = kCellHeight * scale;
        cell->setFrame(CGRectMake(
            half - kSlotWidth / 2 + kSlotWidth * static_cast<CGFloat>(i) + (kSlotWidth - width) / 2,
            (m_selfSize.height - height) / 2, width, height));
    }
    if (scaleContents) m_refreshInterval = 0;
}

CGFloat QZPickerView::contentWidth(CGFloat shownWidth) const {
    const auto n = static_cast<CGFloat>(m_contentViewArr.size());
    if (n == 0) return 0;
    return shownWidth - kSlotWidth + m_contentMargin * (n - 1) + kSlotWidth * n;
}

void QZPickerView::layoutSubviews() {
    UIView::layoutSubviews();
    // The last slot's scroll offset must stay reachable at the new width.
    m_contentForWidth = m_scrollView->bounds().size.width;
    m_scrollView->setContentSize(CGSizeMake(contentWidth(bounds().size.width), 0));
    scrollToIndex(m_centerIndex);
    reloadView();
}

void QZPickerView::calibrationOffset(double x) {
    if (m_centerIndex >= 0 && m_centerIndex < static_cast<int64_t>(m_contentViewArr.size())) {
        if (auto* cell = dynamic_cast<PickerCell*>(m_contentViewArr[m_centerIndex].get()))
            cell->nameLbl()->setHidden(false);
    }
    // Straight onto the centre cell's slot, not by the distance last measured: that one is
    // stale where no cell is in reach (a list that shrank under the offset), and moving by it
    // again at every end of the move never stopped. The move's own end only reports.
    if (std::fabs(x) >= kSnapTolerance && !m_snapping) {
        m_snapping = true;
        scrollToIndex(m_centerIndex);
        m_snapping = false;
        return;
    }
    reportCentre();
}

void QZPickerView::reportCentre() {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (QZPickerViewProtocol* delegate = m_delegate.get())
        delegate->didSelectedIndex(m_centerIndex);
}

void QZPickerView::scrollViewDidEndDraggingWillDecelerate(UIScrollView*, bool decelerate) {
    if (!decelerate) calibrationOffset(m_calibrationOffsetX);
}

void QZPickerView::scrollViewDidEndDecelerating(UIScrollView*) {
    calibrationOffset(m_calibrationOffsetX);
}

void QZPickerView::scrollViewDidEndScrollingAnimation(UIScrollView*) {
    calibrationOffset(m_calibrationOffsetX);
    reportCentre();
}
