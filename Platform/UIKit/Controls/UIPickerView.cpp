#include "Platform/UIKit/Controls/UIPickerView.h"

#include <algorithm>
#include <cmath>

#include "Platform/UIKit/Input/UIGestureRecognizer.h"

namespace {
constexpr CGFloat kColumnGap = 4;
constexpr CGFloat kBandAlpha = 0.12;  // a tint that leaves the row's text readable
}  // namespace

UIScrollView* UIPickerView::columnAtIndex(NSInteger c) const {
    return c >= 0 && c < numberOfComponents() ? m_columns[static_cast<size_t>(c)].get() : nullptr;
}

CGFloat UIPickerView::rowHeightForComponent(NSInteger c) {
    CGFloat h = kDefaultRowHeight;
    if (m_delegate) h = m_delegate->pickerViewRowHeightForComponent(this, c).value_or(h);
    return std::max<CGFloat>(1, h);
}

void UIPickerView::reloadAllComponents() {
    for (auto& c : m_columns) c->removeFromSuperview();
    m_columns.clear();
    const NSInteger n =
        m_dataSource ? std::max<NSInteger>(0, m_dataSource->numberOfComponentsInPickerView(this))
                     : 0;
    m_selected.resize(static_cast<size_t>(n), 0);
    for (NSInteger c = 0; c < n; ++c) {
        auto sv = fnd::make<UIScrollView>();
        sv->initWithFrame(CGRectZero);
        sv->setShowsVerticalScrollIndicator(false);
        sv->setDelegate(this);
        auto tap = fnd::make<UITapGestureRecognizer>();
        tap->initWithTargetAction(this, &UIPickerView::tapped);
        sv->addGestureRecognizer(tap.get());
        addSubview(sv.get());
        m_columns.push_back(sv);
    }
    if (!m_band) {
        m_band = fnd::make<UIView>();
        m_band->initWithFrame(CGRectZero);
        m_band->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 0.48, 1, kBandAlpha));
        // Taps go through to the row under it.
        m_band->setUserInteractionEnabled(false);
    }
    addSubview(m_band.get());
    setNeedsLayout();
    layoutIfNeeded();
}

void UIPickerView::fill(NSInteger c) {
    UIScrollView* sv = columnAtIndex(c);
    for (const auto& v : std::vector<fnd::Ref<UIView>>(sv->subviews())) {
        if (dynamic_cast<UILabel*>(v.get())) v->removeFromSuperview();
    }
    const NSInteger rows =
        std::max<NSInteger>(0, m_dataSource->pickerViewNumberOfRowsInComponent(this, c));
    const CGFloat h = rowHeightForComponent(c);
    const CGFloat band =
        (sv->bounds().size.height - h) / 2;  // rows above the first sit in this inset
    for (NSInteger r = 0; r < rows; ++r) {
        auto label = fnd::make<UILabel>();
        label->initWithFrame(
            {{0, band + h * static_cast<CGFloat>(r)}, {sv->bounds().size.width, h}});
        label->setTextAlignment(NSTextAlignmentCenter);
        if (m_delegate)
            label->setText(m_delegate->pickerViewTitleForRowForComponent(this, r, c).value_or(""));
        sv->addSubview(label.get());
    }
    sv->setContentSize({sv->bounds().size.width, 2 * band + h * static_cast<CGFloat>(rows)});
    sv->setContentOffset({0, h * static_cast<CGFloat>(m_selected[static_cast<size_t>(c)])});
}

void UIPickerView::layoutSubviews() {
    UIView::layoutSubviews();
    const NSInteger n = numberOfComponents();
    if (n == 0 || !m_dataSource) return;
    const CGRect b = bounds();
    const CGFloat rowHeight = rowHeightForComponent(0);
    m_band->setFrame({{0, (b.size.height - rowHeight) / 2}, {b.size.width, rowHeight}});
    const CGFloat w =
        (b.size.width - kColumnGap * static_cast<CGFloat>(n - 1)) / static_cast<CGFloat>(n);
    for (NSInteger c = 0; c < n; ++c) {
        UIScrollView* sv = columnAtIndex(c);
        const CGRect f{{(w + kColumnGap) * static_cast<CGFloat>(c), 0}, {w, b.size.height}};
        if (sv->frame() != f || sv->subviews().empty()) {
            sv->setFrame(f);
            fill(c);
        }
    }
}

void UIPickerView::selectRowInComponentAnimated(NSInteger row, NSInteger c, bool animated) {
    UIScrollView* sv = columnAtIndex(c);
    if (!sv || !m_dataSource) return;
    const NSInteger rows = m_dataSource->pickerViewNumberOfRowsInComponent(this, c);
    if (rows <= 0) return;
    row = std::clamp<NSInteger>(row, 0, rows - 1);
    m_selected[static_cast<size_t>(c)] = row;
    sv->setContentOffsetAnimated({0, rowHeightForComponent(c) * static_cast<CGFloat>(row)},
                                 animated);
}

NSInteger UIPickerView::selectedRowInComponent(NSInteger c) const {
    return c >= 0 && c < numberOfComponents() ? m_selected[static_cast<size_t>(c)] : -1;
}

void UIPickerView::tapped(UIGestureRecognizer* tap) {
    if (tap->state() != UIGestureRecognizerStateEnded || !m_dataSource) return;
    for (NSInteger c = 0; c < numberOfComponents(); ++c) {
        UIScrollView* sv = columnAtIndex(c);
        if (tap->view() != sv) continue;
        // The rows start below the inset that lets the first one reach the band.
        const CGFloat h = rowHeightForComponent(c);
        const CGFloat inset = (sv->bounds().size.height - h) / 2;
        const CGFloat y = tap->locationInView(sv).y - inset;
        const NSInteger rows = m_dataSource->pickerViewNumberOfRowsInComponent(this, c);
        if (y < 0 || y >= h * static_cast<CGFloat>(rows)) return;
        pick(c, static_cast<NSInteger>(std::floor(y / h)), true);
        return;
    }
}

void UIPickerView::pick(NSInteger c, NSInteger row, bool animated) {
    m_selected[static_cast<size_t>(c)] = row;
    columnAtIndex(c)->setContentOffsetAnimated(
        {0, rowHeightForComponent(c) * static_cast<CGFloat>(row)}, animated);
    fnd::Ref<UIPickerView> keep(this);
    if (m_delegate) m_delegate->pickerViewDidSelectRowInComponent(this, row, c);
}

void UIPickerView::scrollViewDidEndDraggingWillDecelerate(UIScrollView* sv, bool decelerate) {
    if (!decelerate) settle(sv);
}

void UIPickerView::scrollViewDidEndDecelerating(UIScrollView* sv) { settle(sv); }

void UIPickerView::settle(UIScrollView* sv) {
    for (NSInteger c = 0; c < numberOfComponents(); ++c) {
        if (columnAtIndex(c) != sv) continue;
        const NSInteger rows =
            m_dataSource ? m_dataSource->pickerViewNumberOfRowsInComponent(this, c) : 0;
        if (rows <= 0) return;
        const CGFloat h = rowHeightForComponent(c);
        const auto row = std::clamp<NSInteger>(
            static_cast<NSInteger>(std::lround(sv->contentOffset().y / h)), 0, rows - 1);
        pick(c, row, false);
        return;
    }
}
