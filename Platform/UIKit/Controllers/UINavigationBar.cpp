#include "Platform/UIKit/Controllers/UINavigationBar.h"

#include <vector>

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"

namespace {
constexpr CGFloat kSideMargin = 8;
constexpr CGFloat kItemGap = 8;
constexpr CGFloat kTitleWidth = 400;
constexpr CGFloat kBarGrey = 248.0 / 255;
}  // namespace

UIView* UINavigationBar::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    setOpaque(false);
    m_titleLabel = fnd::make<UILabel>();
    m_titleLabel->initWithFrame(CGRectZero);
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(17));
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    addSubview(m_titleLabel.get());
    m_backButton = UIButton::buttonWithType(UIButtonTypeSystem);
    m_backButton->setHidden(true);
    m_backButton->addActionForControlEvents(
        [this](UIControl*) {
            if (m_back) m_back();
        },
        UIControlEventTouchUpInside);
    addSubview(m_backButton.get());
    return this;
}

void UINavigationBar::setBarTintColor(fnd::Ref<UIColor> c) {
    m_barTint = std::move(c);
    setNeedsDisplay();
}

void UINavigationBar::setTitleTextAttributes(std::map<std::string, fnd::Value> attrs) {
    auto colour = attrs.find("NSForegroundColorAttributeName");
    if (colour != attrs.end()) {
        if (auto* c = colour->second.object<UIColor>())
            m_titleLabel->setTextColor(fnd::Ref<UIColor>(c));
    }
    auto font = attrs.find("NSFontAttributeName");
    if (font != attrs.end()) {
        if (auto* f = font->second.object<UIFont>()) m_titleLabel->setFont(fnd::Ref<UIFont>(f));
    }
}

void UINavigationBar::setBackgroundImageForBarMetrics(fnd::Ref<UIImage> image, UIBarMetrics) {
    m_background = std::move(image);
    m_backgroundSet = true;
    setNeedsDisplay();
}

void UINavigationBar::setShadowImage(fnd::Ref<UIImage> image) {
    m_shadow = std::move(image);
    m_shadowSet = true;
    setNeedsDisplay();
}

bool UINavigationBar::isTransparent() const {
    auto empty = [](const fnd::Ref<UIImage>& i) { return !i || i->size().width <= 0; };
    return m_backgroundSet && m_shadowSet && empty(m_background) && empty(m_shadow);
}

fnd::Ref<UIButton> UINavigationBar::buttonFor(UIBarButtonItem* item) {
    auto b = UIButton::buttonWithType(UIButtonTypeSystem);
    b->setTitleForState(item->title(), UIControlStateNormal);
    if (item->image()) b->setImageForState(fnd::Ref<UIImage>(item->image()), UIControlStateNormal);
    b->setEnabled(item->isEnabled());
    b->addActionForControlEvents(
        [weak = fnd::Weak<UIBarButtonItem>(item)](UIControl*) {
            if (auto i = weak.lock()) i->trigger();
        },
        UIControlEventTouchUpInside);
    b->sizeToFit();
    if (item->width() > 0)
        b->setFrame({b->frame().origin, {item->width(), b->frame().size.height}});
    return b;
}

void UINavigationBar::showItems(UINavigationItem* top, UINavigationItem* previous) {
    for (auto& v : m_left) v->removeFromSuperview();
    for (auto& v : m_right) v->removeFromSuperview();
    m_left.clear();
    m_right.clear();
    if (m_titleView) m_titleView->removeFromSuperview();
    m_titleView = nullptr;
    if (!top) {
        m_titleLabel->setText("");
        m_backButton->setHidden(true);
        setNeedsLayout();
        return;
    }
    m_titleLabel->setText(top->title());
    if (UIView* tv = top->titleView()) {
        m_titleView = tv;
        addSubview(tv);
    }
    m_titleLabel->setHidden(m_titleView != nullptr);
    auto viewFor = [this](UIBarButtonItem* item) -> fnd::Ref<UIView> {
        if (UIView* custom = item->customView()) return fnd::Ref<UIView>(custom);
        return buttonFor(item);
    };
    for (const auto& item : top->leftBarButtonItems()) m_left.push_back(viewFor(item.get()));
    for (const auto& item : top->rightBarButtonItems()) m_right.push_back(viewFor(item.get()));
    for (auto& v : m_left) addSubview(v.get());
    for (auto& v : m_right) addSubview(v.get());

    const bool leftReplacesBack = !m_left.empty() && !top->leftItemsSupplementBackButton();
    const bool showBack = previous && !top->hidesBackButton() && !leftReplacesBack;
    std::string backTitle = "Back";
    if (previous && previous->backBarButtonItem() &&
        !previous->backBarButtonItem()->title().empty())
        backTitle = previous->backBarButtonItem()->title();
    m_backButton->setTitleForState(backTitle, UIControlStateNormal);
    m_backButton->sizeToFit();
    m_backButton->setHidden(!showBack);
    setNeedsLayout();
}

void UINavigationBar::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    auto centreY = [&](UIView* v, CGFloat x) {
        const CGSize s = v->frame().size;
        v->setFrame({{x, (b.size.height - s.height) / 2}, s});
    };
    CGFloat x = kSideMargin;
    if (!m_backButton->isHidden()) {
        centreY(m_backButton.get(), x);
        x += m_backButton->frame().size.width + kItemGap;
    }
    for (auto& v : m_left) {
        centreY(v.get(), x);
        x += v->frame().size.width + kItemGap;
    }
    CGFloat r = b.size.width - kSideMargin;
    for (auto& v : m_right) {
        r -= v->frame().size.width;
        centreY(v.get(), r);
        r -= kItemGap;
    }
    const CGFloat w = std::min(kTitleWidth, b.size.width - 2 * kSideMargin);
    const CGRect title{{(b.size.width - w) / 2, 0}, {w, b.size.height}};
    m_titleLabel->setFrame(title);
    if (m_titleView) {
        const CGSize s = m_titleView->frame().size;
        m_titleView->setFrame({{(b.size.width - s.width) / 2, (b.size.height - s.height) / 2}, s});
    }
}

UIView* UINavigationBar::hitTestWithEvent(CGPoint p, UIEvent* event) {
    UIView* hit = UIView::hitTestWithEvent(p, event);
    if (hit != this) return hit;
    std::vector<UIView*> items{m_backButton.get()};
    for (const auto& v : m_left) items.push_back(v.get());
    for (const auto& v : m_right) items.push_back(v.get());
    for (UIView* item : items) {
        const CGRect f = item->frame();
        if (item->superview() != this || p.x < f.origin.x || p.x >= CGRectGetMaxX(f)) continue;
        // Its own answer at the same x, on its middle line.
        const CGPoint inItem{p.x - f.origin.x + item->bounds().origin.x,
                             CGRectGetMidY(item->bounds())};
        if (UIView* taken = item->hitTestWithEvent(inItem, event)) return taken;
    }
    return hit;
}

void UINavigationBar::drawRect(CGRect) {
    if (isTransparent()) return;
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const CGRect b = bounds();
    if (m_background && m_background->size().width > 0) {
        gfx::drawInRect(m_background.get(), b);
    } else {
        auto fill = m_barTint ? m_barTint
                              : UIColor::colorWithWhiteAlpha(kBarGrey, m_translucent ? 0.94 : 1);
        c->setFillColorWithColor(fill.get());
        c->fillRect(b);
    }
    auto line = UIColor::colorWithWhiteAlpha(0, 0.3);
    c->setFillColorWithColor(line.get());
    c->fillRect({{0, b.size.height - 0.5}, {b.size.width, 0.5}});
}
