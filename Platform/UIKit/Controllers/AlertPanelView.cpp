#include "Platform/UIKit/Controllers/AlertPanelView_p.h"
#include "Platform/UIKit/Core/CALayer.h"

namespace uik::detail {

namespace {
constexpr CGFloat kDimAlpha = 0.4;
constexpr CGFloat kPadding = 16;
constexpr CGFloat kTopPadding = 20;
constexpr CGFloat kGap = 8;
constexpr CGFloat kFieldHeight = 25;
constexpr CGFloat kButtonHeight = 44;
constexpr CGFloat kCornerRadius = 13;
}  // namespace

void AlertPanelView::build(const std::string& title, const std::string& message,
                           const std::vector<fnd::Ref<UITextField>>& fields,
                           const std::vector<AlertButtonSpec>& buttons,
                           std::function<void(NSInteger)> onTap) {
    // Shown again: the panel of the last showing goes, with its buttons.
    if (m_panel) m_panel->removeFromSuperview();
    m_buttons.clear();
    m_title = nullptr;
    m_message = nullptr;
    setBackgroundColor(UIColor::colorWithWhiteAlpha(0, kDimAlpha));
    setOpaque(false);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_panel = fnd::make<UIView>();
    m_panel->initWithFrame(CGRectZero);
    m_panel->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.97, 1));
    m_panel->layer()->setCornerRadius(kCornerRadius);
    m_panel->layer()->setMasksToBounds(true);
    addSubview(m_panel.get());
    auto label = [&](const std::string& text, fnd::Ref<UIFont> font) {
        auto l = fnd::make<UILabel>();
        l->initWithFrame(CGRectZero);
        l->setText(text);
        l->setFont(std::move(font));
        l->setNumberOfLines(0);
        l->setTextAlignment(NSTextAlignmentCenter);
        m_panel->addSubview(l.get());
        return l;
    };
    if (!title.empty()) m_title = label(title, UIFont::boldSystemFontOfSize(17));
    if (!message.empty()) m_message = label(message, UIFont::systemFontOfSize(13));
    m_fields = fields;
    for (auto& f : m_fields) {
        f->setBorderStyle(UITextBorderStyleLine);
        m_panel->addSubview(f.get());
    }
    // Cancel on the left of two; last of more.
    std::vector<AlertButtonSpec> order;
    const AlertButtonSpec* cancel = nullptr;
    for (const auto& b : buttons) {
        if (b.cancel && !cancel)
            cancel = &b;
        else
            order.push_back(b);
    }
    m_sideBySide = buttons.size() == 2;
    m_onTap = onTap;
    m_cancelIndex.reset();
    if (cancel) m_cancelIndex = cancel->index;
    if (cancel) {
        if (m_sideBySide)
            order.insert(order.begin(), *cancel);
        else
            order.push_back(*cancel);
    }
    for (const auto& spec : order) {
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        b->setTitleForState(spec.title, UIControlStateNormal);
        if (spec.cancel) b->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
        if (spec.destructive) b->setTitleColorForState(UIColor::redColor(), UIControlStateNormal);
        const NSInteger index = spec.index;
        b->addActionForControlEvents(
            [onTap, index](UIControl*) {
                if (onTap) onTap(index);
            },
            UIControlEventTouchUpInside);
        m_panel->addSubview(b.get());
        m_buttons.emplace_back(index, b);
    }
    setNeedsLayout();
}

UIButton* AlertPanelView::buttonForIndex(NSInteger index) const {
    for (const auto& [i, b] : m_buttons) {
        if (i == index) return b.get();
    }
    return nullptr;
}

bool AlertPanelView::accessibilityPerformEscape() {
    fnd::Ref<AlertPanelView> keep(this);  // the tap dismisses the panel
    if (m_cancelIndex && m_onTap) m_onTap(*m_cancelIndex);
    return true;
}

void AlertPanelView::layoutSubviews() {
    UIView::layoutSubviews();
    if (!m_panel) return;
    const CGFloat inner = kPanelWidth - 2 * kPadding;
    CGFloat y = kTopPadding;
    for (UILabel* l : {m_title.get(), m_message.get()}) {
        if (!l) continue;
        const CGFloat h = l->sizeThatFits({inner, 0}).height;
        l->setFrame({{kPadding, y}, {inner, h}});
        y += h + 4;
    }
    for (auto& f : m_fields) {
        y += kGap;
        f->setFrame({{kPadding, y}, {inner, kFieldHeight}});
        y += kFieldHeight;
    }
    y += kTopPadding;
    if (m_sideBySide) {
        const CGFloat w = kPanelWidth / 2;
        for (size_t i = 0; i < m_buttons.size(); ++i)
            m_buttons[i].second->setFrame({{w * static_cast<CGFloat>(i), y}, {w, kButtonHeight}});
        y += kButtonHeight;
    } else {
        for (auto& [index, b] : m_buttons) {
            b->setFrame({{0, y}, {kPanelWidth, kButtonHeight}});
            y += kButtonHeight;
        }
    }
    const CGRect bb = bounds();
    m_panel->setFrame(
        {{(bb.size.width - kPanelWidth) / 2, (bb.size.height - y) / 2}, {kPanelWidth, y}});
}

}  // namespace uik::detail
