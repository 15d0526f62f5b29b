#include "Platform/UIKit/Containers/UITableViewCell.h"

#include <algorithm>

#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Containers/UITableView.h"

namespace {
constexpr CGFloat kGap = 15;
constexpr CGFloat kAccessoryWidth = 20;
constexpr CGFloat kHighlightWhite = 217.0 / 255;
}  // namespace

UIView* UITableViewCell::initWithFrame(CGRect frame) {
    initWithStyleReuseIdentifier(UITableViewCellStyleDefault, {});
    setFrame(frame);
    return this;
}

UITableViewCell* UITableViewCell::initWithStyleReuseIdentifier(UITableViewCellStyle style,
                                                               const std::string& reuseIdentifier) {
    if (m_contentView) return this;
    UIView::initWithFrame({{0, 0}, {320, 44}});
    m_style = style;
    m_reuseIdentifier = reuseIdentifier;
    setBackgroundColor(UIColor::whiteColor());
    m_contentView = fnd::make<UIView>();
    m_contentView->initWithFrame(bounds());
    m_contentView->setBackgroundColor(UIColor::clearColor());
    m_contentView->setOpaque(false);
    addSubview(m_contentView.get());
    m_imageView = fnd::make<UIImageView>();
    m_imageView->initWithFrame(CGRectZero);
    m_contentView->addSubview(m_imageView.get());
    m_textLabel = fnd::make<UILabel>();
    m_textLabel->initWithFrame(CGRectZero);
    m_contentView->addSubview(m_textLabel.get());
    if (style != UITableViewCellStyleDefault) {
        m_detailLabel = fnd::make<UILabel>();
        m_detailLabel->initWithFrame(CGRectZero);
        m_detailLabel->setTextColor(UIColor::grayColor());
        if (style == UITableViewCellStyleSubtitle)
            m_detailLabel->setFont(UIFont::systemFontOfSize(12));
        if (style == UITableViewCellStyleValue1)
            m_detailLabel->setTextAlignment(NSTextAlignmentRight);
        m_contentView->addSubview(m_detailLabel.get());
    }
    return this;
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType t) {
    m_accessoryType = t;
    if (m_accessoryMark) m_accessoryMark->removeFromSuperview();
    m_accessoryMark = nullptr;
    const char* mark = t == UITableViewCellAccessoryCheckmark             ? "✓"
                       : t == UITableViewCellAccessoryDisclosureIndicator ? "›"
                       : t != UITableViewCellAccessoryNone                ? "ⓘ"
                                                                          : nullptr;
    if (mark) {
        m_accessoryMark = fnd::make<UILabel>();
        m_accessoryMark->initWithFrame(CGRectZero);
        m_accessoryMark->setText(mark);
        m_accessoryMark->setTextColor(t == UITableViewCellAccessoryDisclosureIndicator
                                          ? UIColor::grayColor()
                                          : uik::systemBlue());
        addSubview(m_accessoryMark.get());
    }
    setNeedsLayout();
}

void UITableViewCell::setAccessoryView(UIView* v) {
    if (m_accessoryView) m_accessoryView->removeFromSuperview();
    m_accessoryView = v;
    if (v) addSubview(v);
    setNeedsLayout();
}

void UITableViewCell::setBackgroundView(UIView* v) {
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = v;
    if (v) insertSubviewAtIndex(v, 0);
    setNeedsLayout();
}

void UITableViewCell::setSelectedBackgroundView(UIView* v) {
    if (m_selectedBackgroundView) m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = v;
    if (v) {
        insertSubviewAtIndex(v, m_backgroundView ? 1 : 0);
        v->setHidden(!(m_selected || m_highlighted));
    }
    setNeedsLayout();
}

void UITableViewCell::setSelectedAnimated(bool selected, bool) {
    m_selected = selected;
    refreshSelectionLook();
}

void UITableViewCell::setHighlightedAnimated(bool highlighted, bool) {
    m_highlighted = highlighted;
    refreshSelectionLook();
}

void UITableViewCell::refreshSelectionLook() {
    const bool on =
        (m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyleNone;
    if (m_selectedBackgroundView) m_selectedBackgroundView->setHidden(!on);
    setNeedsDisplay();
}

void UITableViewCell::prepareForReuse() {
    m_selected = m_highlighted = false;
    refreshSelectionLook();
}

void UITableViewCell::setSeparator(bool shown, CGFloat leftInset, fnd::Ref<UIColor> colour) {
    m_separator = shown;
    m_separatorInset = leftInset;
    m_separatorColour = std::move(colour);
    setNeedsDisplay();
}

void UITableViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    for (UIView* v : {m_backgroundView.get(), m_selectedBackgroundView.get()}) {
        if (v) v->setFrame(b);
    }
    CGFloat right = b.size.width - kSideMargin;
    UIView* accessory = m_accessoryView ? m_accessoryView.get() : m_accessoryMark.get();
    if (accessory) {
        CGSize s = accessory == m_accessoryView.get() ? accessory->frame().size
                                                      : CGSize{kAccessoryWidth, b.size.height};
        right -= s.width;
        accessory->setFrame({{right, (b.size.height - s.height) / 2}, s});
        right -= kGap / 2;
    }
    m_contentView->setFrame({{0, 0}, {right + kSideMargin, b.size.height}});
    CGFloat x = kSideMargin;
    if (UIImage* img = m_imageView->image()) {
        const CGSize s = img->size();
        m_imageView->setFrame({{x, (b.size.height - s.height) / 2}, s});
        x += s.width + kGap;
    } else {
        m_imageView->setFrame(CGRectZero);
    }
    const CGFloat textWidth = std::max<CGFloat>(0, right - x);
    if (m_style == UITableViewCellStyleSubtitle && m_detailLabel) {
        m_textLabel->setFrame({{x, 4}, {textWidth, b.size.height / 2 - 2}});
        m_detailLabel->setFrame({{x, b.size.height / 2}, {textWidth, b.size.height / 2 - 4}});
    } else if (m_detailLabel) {
        // The title takes what it needs; the value the rest, and at most half when both are
        // too long.
        const bool hasDetail = !m_detailLabel->text().empty();
        const CGFloat title = m_textLabel->intrinsicContentSize().width;
        const CGFloat detail = hasDetail ? m_detailLabel->intrinsicContentSize().width : 0;
        const CGFloat room = std::max<CGFloat>(0, textWidth - (hasDetail ? kGap : 0));
        const CGFloat detailWidth =
            hasDetail ? std::min(detail, std::max(room - title, room / 2)) : 0;
        const CGFloat titleWidth = room - detailWidth;
        m_textLabel->setFrame({{x, 0}, {titleWidth, b.size.height}});
        m_detailLabel->setFrame({{x + textWidth - detailWidth, 0}, {detailWidth, b.size.height}});
    } else {
        m_textLabel->setFrame({{x, 0}, {textWidth, b.size.height}});
    }
}

void UITableViewCell::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const CGRect b = bounds();
    const bool on = (m_selected || m_highlighted) &&
                    m_selectionStyle != UITableViewCellSelectionStyleNone &&
                    !m_selectedBackgroundView;
    if (on) {
        auto grey = UIColor::colorWithWhiteAlpha(kHighlightWhite, 1);
        c->setFillColorWithColor(grey.get());
        c->fillRect(b);
    }
    if (m_separator) {
        auto colour = m_separatorColour ? m_separatorColour : UIColor::colorWithWhiteAlpha(0.8, 1);
        c->setFillColorWithColor(colour.get());
        c->fillRect(
            {{m_separatorInset, b.size.height - 0.5}, {b.size.width - m_separatorInset, 0.5}});
    }
}

void UITableViewCell::touchesBeganWithEvent(const UITouchList&, UIEvent*) {
    if (auto t = m_table.lock()) t->cellTouched(this, UITableView::CellTouch::Down);
}

void UITableViewCell::touchesEndedWithEvent(const UITouchList&, UIEvent*) {
    if (auto t = m_table.lock()) t->cellTouched(this, UITableView::CellTouch::Up);
}

void UITableViewCell::touchesCancelledWithEvent(const UITouchList&, UIEvent*) {
    if (auto t = m_table.lock()) t->cellTouched(this, UITableView::CellTouch::Cancel);
}
