#include "Platform/UIKit/Controls/UISegmentedControl.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Text.h"

namespace {
constexpr CGSize kSegmentSize{80, 29};
}

UISegmentedControl* UISegmentedControl::initWithItems(const std::vector<std::string>& titles) {
    for (const auto& t : titles) m_segments.push_back({t, true, 0});
    initWithFrame(
        {{0, 0}, {kSegmentSize.width * static_cast<CGFloat>(titles.size()), kSegmentSize.height}});
    setOpaque(false);
    return this;
}

void UISegmentedControl::setSelectedSegmentIndex(NSInteger i) {
    m_selected = valid(i) ? i : UISegmentedControlNoSegment;
    setNeedsDisplay();
}

void UISegmentedControl::setTitleForSegmentAtIndex(const std::string& title, NSInteger i) {
    if (valid(i)) m_segments[static_cast<size_t>(i)].title = title;
    setNeedsDisplay();
}

std::string UISegmentedControl::titleForSegmentAtIndex(NSInteger i) const {
    return valid(i) ? m_segments[static_cast<size_t>(i)].title : std::string();
}

void UISegmentedControl::setEnabledForSegmentAtIndex(bool enabled, NSInteger i) {
    if (valid(i)) m_segments[static_cast<size_t>(i)].enabled = enabled;
    setNeedsDisplay();
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(NSInteger i) const {
    return valid(i) && m_segments[static_cast<size_t>(i)].enabled;
}

void UISegmentedControl::setWidthForSegmentAtIndex(CGFloat width, NSInteger i) {
    if (valid(i)) m_segments[static_cast<size_t>(i)].width = std::max<CGFloat>(0, width);
    setNeedsDisplay();
}

CGRect UISegmentedControl::rectForSegmentAtIndex(NSInteger i) const {
    if (!valid(i)) return CGRectZero;
    const CGRect b = bounds();
    CGFloat fixed = 0;
    int flexible = 0;
    for (const auto& s : m_segments) {
        if (s.width > 0)
            fixed += s.width;
        else
            ++flexible;
    }
    const CGFloat share = flexible ? std::max<CGFloat>(0, b.size.width - fixed) / flexible : 0;
    CGFloat x = 0;
    for (NSInteger k = 0; k < i; ++k) {
        const auto& s = m_segments[static_cast<size_t>(k)];
        x += s.width > 0 ? s.width : share;
    }
    const auto& s = m_segments[static_cast<size_t>(i)];
    return {{x, 0}, {s.width > 0 ? s.width : share, b.size.height}};
}

void UISegmentedControl::touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) {
    const bool inside = isTouchInside();
    UIControl::touchesEndedWithEvent(touches, event);
    if (!inside || !isEnabled() || touches.empty()) return;
    const CGPoint p = touches.front()->locationInView(this);
    for (NSInteger i = 0; i < numberOfSegments(); ++i) {
        if (!CGRectContainsPoint(rectForSegmentAtIndex(i), p)) continue;
        if (!isEnabledForSegmentAtIndex(i)) return;
        m_selected = m_momentary ? UISegmentedControlNoSegment : i;
        setNeedsDisplay();
        sendActionsForControlEvents(UIControlEventValueChanged);
        return;
    }
}

void UISegmentedControl::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    auto tint = tintColor() ? fnd::Ref<UIColor>(tintColor()) : uik::systemBlue();
    c->setStrokeColorWithColor(tint.get());
    c->setLineWidth(1);
    c->strokeRect(CGRectInset(bounds(), 0.5, 0.5));
    for (NSInteger i = 0; i < numberOfSegments(); ++i) {
        const CGRect r = rectForSegmentAtIndex(i);
        const bool selected = i == m_selected;
        if (selected) {
            c->setFillColorWithColor(tint.get());
            c->fillRect(r);
        } else if (i > 0) {
            c->setFillColorWithColor(tint.get());
            c->fillRect({{r.origin.x, 0}, {1, r.size.height}});
        }
        const auto& s = m_segments[static_cast<size_t>(i)];
        auto colour = selected    ? UIColor::whiteColor()
                      : s.enabled ? tint
                                  : UIColor::lightGrayColor();
        auto font = UIFont::systemFontOfSize(13);
        auto text = fnd::make<NSAttributedString>();
        text->initWithStringAttributes(s.title,
                                       {{NSFontAttributeName, fnd::toValue(font)},
                                        {NSForegroundColorAttributeName, fnd::toValue(colour)}});
        const CGSize size = text->size();
        text->drawAtPoint(
            {r.origin.x + (r.size.width - size.width) / 2, (r.size.height - size.height) / 2});
    }
}
