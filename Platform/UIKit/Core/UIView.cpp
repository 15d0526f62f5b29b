// UIView: geometry, hierarchy and their mirror in the widget tree.
#include "Platform/UIKit/Core/UIView.h"

#include <QGraphicsOpacityEffect>
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Core/DisplayCycle_p.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "Platform/UIKit/Layout/ViewLayout_p.h"

using uik::detail::ViewWidget;

namespace uik::detail {
void setForcingResign(bool f);  // UIResponder.cpp
}

UIView::UIView() : m_widget(new ViewWidget(this)), m_layer(fnd::make<CALayer>()) {
    m_widget->hide();
    m_layer->attachToView(this);
}

UIView::~UIView() {
    for (auto& g : m_recognizers) g->attach(nullptr);
    // Children die with their Refs; their widgets leave ours first so Qt never deletes them.
    for (auto& sub : m_subviews) {
        sub->m_superview = nullptr;
        if (ViewWidget* w = sub->m_widget) {
            w->hide();
            w->setParent(nullptr);
        }
    }
    m_subviews.clear();
    m_layer->attachToView(nullptr);
    m_widget->detachView();
    m_widget->hide();
    m_widget->setParent(nullptr);
    m_widget->deleteLater();
}

UIView* UIView::initWithFrame(CGRect frame) {
    setFrame(frame);
    return this;
}

// Geometry.

CGRect UIView::frame() const {
    const CGRect local = CGRectMake(-m_bounds.size.width / 2, -m_bounds.size.height / 2,
                                    m_bounds.size.width, m_bounds.size.height);
    const CGRect t = CGRectApplyAffineTransform(local, m_transform);
    return CGRectOffset(t, m_center.x, m_center.y);
}

void UIView::setFrame(CGRect f) {
    FND_ASSERT_MAIN();
    uik::detail::willChangeAnimatable(this);
    f = CGRectStandardize(f);
    const CGSize oldSize = m_bounds.size;
    m_center = {CGRectGetMidX(f), CGRectGetMidY(f)};
    const CGFloat sx = m_transform.a != 0 ? m_transform.a : 1,
                  sy = m_transform.d != 0 ? m_transform.d : 1;
    m_center.x -= m_transform.tx;
    m_center.y -= m_transform.ty;
    m_bounds.size = {f.size.width / std::fabs(sx), f.size.height / std::fabs(sy)};
    applyGeometry();
    if (m_bounds.size != oldSize) boundsSizeChanged(oldSize);
}

void UIView::setBounds(CGRect b) {
    FND_ASSERT_MAIN();
    uik::detail::willChangeAnimatable(this);
    const CGRect old = m_bounds;
    m_bounds = b;
    if (old.origin != b.origin) {
        for (auto& sub : m_subviews) sub->applyGeometry();  // children scroll with the origin
        setNeedsLayout();
    }
    applyGeometry();
    if (old.size != b.size) boundsSizeChanged(old.size);
}

void UIView::setCenter(CGPoint c) {
    FND_ASSERT_MAIN();
    uik::detail::willChangeAnimatable(this);
    m_center = c;
    applyGeometry();
}

void UIView::setTransform(CGAffineTransform t) {
    FND_ASSERT_MAIN();
    uik::detail::willChangeAnimatable(this);
    if (t.b != 0 || t.c != 0) {
        fnd::diag(fnd::DiagLevel::Warning, "ui",
                  "view transforms rotate nothing; rotation ignored");
        return;
    }
    m_transform = t;
    applyGeometry();
}

void UIView::applyGeometry() {
    const CGRect f = frame();
    CGPoint offset{};
    if (m_superview) offset = m_superview->m_bounds.origin;
    const double x0 = std::round(f.origin.x - offset.x), y0 = std::round(f.origin.y - offset.y);
    const double x1 = std::round(CGRectGetMaxX(f) - offset.x),
                 y1 = std::round(CGRectGetMaxY(f) - offset.y);
    uik::detail::ViewAccess::updateMask(this);
    if (dynamic_cast<const UIWindow*>(this)) {
        m_widget->resize(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    } else {
        m_widget->setGeometry(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                              static_cast<int>(y1 - y0));
    }
    m_widget->update();
}

void UIView::boundsSizeChanged(CGSize oldSize) {
    if (m_autoresizesSubviews) {
        for (auto& sub : m_subviews) sub->autoresize(oldSize, m_bounds.size);
    }
    setNeedsLayout();
}

namespace {

// One axis: the flexible parts share the change in proportion to their lengths, or equally
// when they are all 0.
void resizeAxis(CGFloat& origin, CGFloat& length, CGFloat oldSuper, CGFloat newSuper,
                bool flexBefore, bool flexLength, bool flexAfter) {
    const CGFloat delta = newSuper - oldSuper;
    if (delta == 0 || !(flexBefore || flexLength || flexAfter)) return;
    const CGFloat before = origin, after = oldSuper - origin - length;
    const CGFloat total =
        (flexBefore ? before : 0) + (flexLength ? length : 0) + (flexAfter ? after : 0);
    const int parts = int{flexBefore} + int{flexLength} + int{flexAfter};
    auto share = [&](bool flex, CGFloat len) {
        if (!flex) return 0.0;
        return total != 0 ? delta * len / total : delta / parts;
    };
    origin += share(flexBefore, before);
    length += share(flexLength, length);
}

}  // namespace

void UIView::autoresize(CGSize oldSuper, CGSize newSuper) {
    if (m_autoresizingMask == UIViewAutoresizingNone) return;
    CGRect f = frame();
    const unsigned m = m_autoresizingMask;
    resizeAxis(f.origin.x, f.size.width, oldSuper.width, newSuper.width,
               m & UIViewAutoresizingFlexibleLeftMargin, m & UIViewAutoresizingFlexibleWidth,
               m & UIViewAutoresizingFlexibleRightMargin);
    resizeAxis(f.origin.y, f.size.height, oldSuper.height, newSuper.height,
               m & UIViewAutoresizingFlexibleTopMargin, m & UIViewAutoresizingFlexibleHeight,
               m & UIViewAutoresizingFlexibleBottomMargin);
    setFrame(f);
}

// Hierarchy.

UIWindow* UIView::window() const {
    const UIView* v = this;
    while (v->m_superview) v = v->m_superview;
    return dynamic_cast<UIWindow*>(const_cast<UIView*>(v));
}

void UIView::addSubview(UIView* view) { insertAt(view, m_subviews.size()); }

void UIView::insertSubviewAtIndex(UIView* view, NSInteger index) {
    insertAt(view, static_cast<size_t>(
                       std::clamp<NSInteger>(index, 0, static_cast<NSInteger>(m_subviews.size()))));
}

void UIView::insertSubviewBelowSubview(UIView* view, UIView* sibling) {
    auto it = std::find(m_subviews.begin(), m_subviews.end(), fnd::Ref<UIView>(sibling));
    insertAt(view, it == m_subviews.end() ? m_subviews.size()
                                          : static_cast<size_t>(it - m_subviews.begin()));
}

void UIView::insertSubviewAboveSubview(UIView* view, UIView* sibling) {
    auto it = std::find(m_subviews.begin(), m_subviews.end(), fnd::Ref<UIView>(sibling));
    insertAt(view, it == m_subviews.end() ? m_subviews.size()
                                          : static_cast<size_t>(it - m_subviews.begin()) + 1);
}

void UIView::insertAt(UIView* view, size_t index) {
    FND_ASSERT_MAIN();
    if (!view || view == this || isDescendantOfView(view)) {
        if (view) fnd::diag(fnd::DiagLevel::Error, "ui", "cannot add a view inside itself");
        return;
    }
    fnd::Ref<UIView> keep(view);  // survives leaving its old superview
    UIWindow* oldWindow = view->window();
    if (view->m_superview == this) {
        auto it = std::find(m_subviews.begin(), m_subviews.end(), keep);
        const auto pos = static_cast<size_t>(it - m_subviews.begin());
        m_subviews.erase(it);
        if (index > pos) --index;
        m_subviews.insert(
            m_subviews.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_subviews.size())),
            keep);
        restackWidgets();
        return;
    }
    if (view->m_superview) view->detachFromSuperview(false);
    view->willMoveToSuperview(this);
    m_subviews.insert(
        m_subviews.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_subviews.size())), keep);
    view->m_superview = this;
    view->m_widget->setParent(m_widget);
    view->applyGeometry();
    view->m_widget->setVisible(!view->isHidden());
    restackWidgets();
    view->didMoveToSuperview();
    view->notifyMovedToWindow(oldWindow);
    didAddSubview(view);
    setNeedsLayout();
}

void UIView::restackWidgets() {
    for (auto& sub : m_subviews) sub->m_widget->raise();
}

void UIView::bringSubviewToFront(UIView* view) {
    if (view && view->m_superview == this) insertAt(view, m_subviews.size());
}

void UIView::sendSubviewToBack(UIView* view) {
    if (view && view->m_superview == this) insertAt(view, 0);
}

void UIView::exchangeSubviewAtIndexWithSubviewAtIndex(NSInteger a, NSInteger b) {
    const auto n = static_cast<NSInteger>(m_subviews.size());
    if (a < 0 || b < 0 || a >= n || b >= n) return;
    std::swap(m_subviews[static_cast<size_t>(a)], m_subviews[static_cast<size_t>(b)]);
    restackWidgets();
}

void UIView::removeFromSuperview() {
    FND_ASSERT_MAIN();
    if (m_superview) detachFromSuperview(true);
}

void UIView::detachFromSuperview(bool autorelease) {
    UIView* super = m_superview;
    UIWindow* oldWindow = window();
    super->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    auto it = std::find(super->m_subviews.begin(), super->m_subviews.end(), fnd::Ref<UIView>(this));
    fnd::Ref<UIView> keep = *it;
    super->m_subviews.erase(it);
    uik::detail::LayoutAccess::dropConstraintsLeaving(this, super);
    m_superview = nullptr;
    m_widget->hide();
    m_widget->setParent(nullptr);
    didMoveToSuperview();
    notifyMovedToWindow(oldWindow);
    super->setNeedsLayout();
    // Valid until the running operation returns, as on the platform.
    if (autorelease) fnd::AutoreleasePool::add(keep);
}

void UIView::notifyMovedToWindow(UIWindow* oldWindow) {
    if (window() == oldWindow) return;
    didMoveToWindow();
    for (auto& sub : m_subviews) sub->notifyMovedToWindow(oldWindow);
}

bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* v = this; v; v = v->m_superview) {
        if (v == view) return true;
    }
    return false;
}

UIView* UIView::viewWithTag(NSInteger tag) {
    if (m_tag == tag) return this;
    for (auto& sub : m_subviews) {
        if (UIView* found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// Appearance.

void UIView::setHidden(bool hidden) {
    FND_ASSERT_MAIN();
    // A detached view's widget stays hidden: shown without a parent it would be a window.
    if (m_superview || dynamic_cast<const UIWindow*>(this)) m_widget->setVisible(!hidden);
    m_hidden.set(hidden);
}

void UIView::setAlpha(CGFloat a) {
    FND_ASSERT_MAIN();
    uik::detail::willChangeAnimatable(this);
    m_alpha = std::clamp(a, 0.0, 1.0);
    if (m_alpha < 1) {
        auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(m_widget->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect;
            m_widget->setGraphicsEffect(effect);  // the widget owns it
        }
        effect->setOpacity(m_alpha);
    } else if (m_widget->graphicsEffect()) {
        m_widget->setGraphicsEffect(nullptr);
    }
}

void UIView::setBackgroundColor(fnd::Ref<UIColor> c) {
    m_backgroundColor = std::move(c);
    setNeedsDisplay();
}

void UIView::setContentMode(UIViewContentMode m) {
    m_contentMode = m;
    setNeedsDisplay();
}

UIColor* UIView::tintColor() const {
    if (m_tintColor) return m_tintColor.get();
    if (m_superview) return m_superview->tintColor();
    static auto* blue = [] {
        auto c = uik::systemBlue();
        c->retain();  // shared for the whole run
        return c.get();
    }();
    return blue;
}

void UIView::setTintColor(fnd::Ref<UIColor> c) {
    m_tintColor = std::move(c);
    setNeedsDisplay();
}

// Gestures.

void UIView::addGestureRecognizer(UIGestureRecognizer* g) {
    FND_ASSERT_MAIN();
    if (!g || std::find(m_recognizers.begin(), m_recognizers.end(),
                        fnd::Ref<UIGestureRecognizer>(g)) != m_recognizers.end()) {
        return;
    }
    fnd::Ref<UIGestureRecognizer> keep(g);
    if (UIView* old = g->view()) old->removeGestureRecognizer(g);
    g->attach(this);
    m_recognizers.push_back(keep);
}

void UIView::removeGestureRecognizer(UIGestureRecognizer* g) {
    fnd::Ref<UIGestureRecognizer> keep(g);
    const auto before = m_recognizers.size();
    std::erase(m_recognizers, keep);
    if (g && m_recognizers.size() != before) g->attach(nullptr);
}

// Layout and drawing.

void UIView::setNeedsLayout() {
    m_needsLayout = true;
    uik::detail::scheduleLayoutPass();
}

void UIView::layoutIfNeeded() {
    FND_ASSERT_MAIN();
    updateConstraintsIfNeeded();
    if (m_needsLayout) {
        m_needsLayout = false;
        if (m_layout) uik::detail::LayoutAccess::solve(this);
        layoutSubviews();
    }
    // Copy: layout may add or remove subviews.
    const auto subs = m_subviews;
    for (auto& sub : subs) sub->layoutIfNeeded();
}

void UIView::setNeedsDisplay() { m_widget->update(); }

void UIView::setNeedsDisplayInRect(CGRect r) {
    const CGRect d = CGRectIntegral(CGRectOffset(r, -m_bounds.origin.x, -m_bounds.origin.y));
    m_widget->update(static_cast<int>(d.origin.x), static_cast<int>(d.origin.y),
                     static_cast<int>(d.size.width), static_cast<int>(d.size.height));
}

void UIView::drawRect(CGRect) {}

void UIView::drawBackground(CGContext*, CGRect) {}

CGSize UIView::sizeThatFits(CGSize) const { return m_bounds.size; }

void UIView::sizeToFit() {
    const CGSize s = sizeThatFits(m_bounds.size);
    CGRect f = frame();
    f.size = s;
    setFrame(f);
}

// Coordinates.

CGPoint UIView::convertPointToView(CGPoint p, const UIView* view) const {
    // Up to window coordinates (a frame lives in its superview's bounds space), then down.
    for (const UIView* v = this; v->m_superview; v = v->m_superview) {
        const CGRect f = v->frame();
        p = {p.x - v->m_bounds.origin.x + f.origin.x, p.y - v->m_bounds.origin.y + f.origin.y};
    }
    return view ? view->convertPointFromView(p, nullptr) : p;
}

CGPoint UIView::convertPointFromView(CGPoint p, const UIView* view) const {
    if (view) p = view->convertPointToView(p, nullptr);
    // Down from window coordinates: undo each ancestor's step, outermost first.
    std::vector<const UIView*> chain;
    for (const UIView* v = this; v->m_superview; v = v->m_superview) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const CGRect f = (*it)->frame();
        p = {p.x - f.origin.x + (*it)->m_bounds.origin.x,
             p.y - f.origin.y + (*it)->m_bounds.origin.y};
    }
    return p;
}

CGRect UIView::convertRectToView(CGRect r, const UIView* view) const {
    const CGPoint o = convertPointToView(r.origin, view);
    return {o, r.size};
}

CGRect UIView::convertRectFromView(CGRect r, const UIView* view) const {
    const CGPoint o = convertPointFromView(r.origin, view);
    return {o, r.size};
}

UIView* UIView::hitTestWithEvent(CGPoint p, UIEvent* event) {
    if (isHidden() || !m_userInteractionEnabled || m_alpha < 0.01) return nullptr;
    if (uik::detail::refusesTouchesWhileAnimating(this)) return nullptr;
    if (!pointInsideWithEvent(p, event)) return nullptr;
    const auto subs = m_subviews;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        UIView* sub = it->get();
        const CGRect f = sub->frame();
        const CGPoint local{p.x - f.origin.x + sub->m_bounds.origin.x,
                            p.y - f.origin.y + sub->m_bounds.origin.y};
        if (UIView* hit = sub->hitTestWithEvent(local, event)) return hit;
    }
    return this;
}

bool UIView::pointInsideWithEvent(CGPoint p, UIEvent*) const {
    return CGRectContainsPoint(m_bounds, p);
}

bool UIView::endEditing(bool force) {
    UIResponder* first = UIResponder::currentFirstResponder();
    auto* view = dynamic_cast<UIView*>(first);
    if (!view || !view->isDescendantOfView(this)) return true;
    if (force) {
        uik::detail::setForcingResign(true);
        first->resignFirstResponder();
        uik::detail::setForcingResign(false);
        return true;
    }
    return first->resignFirstResponder();
}

std::string UIView::description() const {
    const CGRect f = frame();
    return fnd::stringWithFormat("<%@ frame (%g %g; %g %g) tag %lld>", className(), f.origin.x,
                                 f.origin.y, f.size.width, f.size.height,
                                 static_cast<long long>(m_tag));
}
