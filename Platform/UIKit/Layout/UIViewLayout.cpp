// UIView's Auto Layout members and the hooks the view core calls: installing constraints,
// flags and priorities, anchors, and solving in the layout pass.
#include <algorithm>

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Layout/NSLayoutAnchor.h"
#include "Platform/UIKit/Layout/ViewLayout_p.h"

namespace uik::detail {

namespace {

bool onlyAbout(const NSLayoutConstraint* c, const UIView* v) {
    return c->firstView() == v &&
           (c->secondAttribute() == NSLayoutAttributeNotAnAttribute || c->secondView() == v);
}

bool mentionsInside(const NSLayoutConstraint* c, const UIView* root) {
    fnd::Ref<UIView> first = c->firstItem(), second = c->secondItem();
    return (first && first->isDescendantOfView(root)) ||
           (second && second->isDescendantOfView(root));
}

// A change to a constraint on `v`: its host lays out, or, for one about `v` alone, the
// hosts that may place `v`.
void constraintsChanged(UIView* v, const NSLayoutConstraint* c) {
    if (onlyAbout(c, v)) {
        LayoutAccess::hostOfNeedsLayout(v);
    } else {
        v->setNeedsLayout();
    }
}

}  // namespace

void ViewLayoutDeleter::operator()(ViewLayout* l) const { delete l; }

ViewLayout& LayoutAccess::state(UIView* v) {
    if (!v->m_layout) v->m_layout.reset(new ViewLayout);
    return *v->m_layout;
}

void LayoutAccess::solve(UIView* host) {
    ViewLayout* s = host->m_layout.get();
    const bool hosts = std::any_of(s->constraints.begin(), s->constraints.end(),
                                   [host](const auto& c) { return !onlyAbout(c.get(), host); });
    if (!hosts) {
        s->engine.reset();
        return;
    }
    if (!s->engine) s->engine = std::make_unique<LayoutEngine>(host);
    s->engine->layout();
}

void LayoutAccess::dropConstraintsLeaving(UIView* view, UIView* superview) {
    for (UIView* a = superview; a; a = a->superview()) {
        const ViewLayout* s = find(a);
        if (!s || s->constraints.empty()) continue;
        std::vector<fnd::Ref<NSLayoutConstraint>> leaving;
        for (const auto& c : s->constraints) {
            if (mentionsInside(c.get(), view)) leaving.push_back(c);
        }
        a->removeConstraints(leaving);
    }
}

void LayoutAccess::hostOfNeedsLayout(UIView* v) {
    // Every ancestor holding constraints may be the one placing v; asking them all is cheap.
    for (UIView* a = v->superview(); a; a = a->superview()) {
        const ViewLayout* s = find(a);
        if (a == v->superview() || (s && !s->constraints.empty())) a->setNeedsLayout();
    }
}

}  // namespace uik::detail

using uik::detail::LayoutAccess;

void UIView::addConstraint(NSLayoutConstraint* c) {
    FND_ASSERT_MAIN();
    if (!c) return;
    fnd::Ref<NSLayoutConstraint> keep(c);
    if (fnd::Ref<UIView> old = c->host()) {
        if (old.get() == this) return;
        old->removeConstraint(c);
    }
    LayoutAccess::state(this).constraints.push_back(keep);
    c->setHost(this);
    uik::detail::constraintsChanged(this, c);
}

void UIView::addConstraints(const std::vector<fnd::Ref<NSLayoutConstraint>>& cs) {
    for (const auto& c : cs) addConstraint(c.get());
}

void UIView::removeConstraint(NSLayoutConstraint* c) {
    FND_ASSERT_MAIN();
    if (!c || !m_layout) return;
    fnd::Ref<NSLayoutConstraint> keep(c);
    auto& list = m_layout->constraints;
    auto it = std::find(list.begin(), list.end(), keep);
    if (it == list.end()) return;
    list.erase(it);
    c->setHost(nullptr);
    uik::detail::constraintsChanged(this, c);
}

void UIView::removeConstraints(const std::vector<fnd::Ref<NSLayoutConstraint>>& cs) {
    const auto copy = cs;  // callers pass constraints() itself
    for (const auto& c : copy) removeConstraint(c.get());
}

const std::vector<fnd::Ref<NSLayoutConstraint>>& UIView::constraints() const {
    static const std::vector<fnd::Ref<NSLayoutConstraint>> none;
    return m_layout ? m_layout->constraints : none;
}

bool UIView::translatesAutoresizingMaskIntoConstraints() const {
    return !m_layout || m_layout->translatesAutoresizingMask;
}

void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool t) {
    auto& s = LayoutAccess::state(this);
    if (s.translatesAutoresizingMask == t) return;
    s.translatesAutoresizingMask = t;
    LayoutAccess::hostOfNeedsLayout(this);
}

void UIView::setNeedsUpdateConstraints() {
    LayoutAccess::state(this).needsUpdateConstraints = true;
    setNeedsLayout();
}

bool UIView::needsUpdateConstraints() const { return m_layout && m_layout->needsUpdateConstraints; }

void UIView::updateConstraintsIfNeeded() {
    if (!m_layout || !m_layout->needsUpdateConstraints) return;
    m_layout->needsUpdateConstraints = false;
    updateConstraints();
}

UILayoutPriority UIView::contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const {
    return m_layout ? m_layout->hugging[axis == UILayoutConstraintAxisVertical]
                    : UILayoutPriorityDefaultLow;
}

void UIView::setContentHuggingPriorityForAxis(UILayoutPriority p, UILayoutConstraintAxis axis) {
    LayoutAccess::state(this).hugging[axis == UILayoutConstraintAxisVertical] = p;
    invalidateIntrinsicContentSize();
}

UILayoutPriority UIView::contentCompressionResistancePriorityForAxis(
    UILayoutConstraintAxis axis) const {
    return m_layout ? m_layout->compression[axis == UILayoutConstraintAxisVertical]
                    : UILayoutPriorityDefaultHigh;
}

void UIView::setContentCompressionResistancePriorityForAxis(UILayoutPriority p,
                                                            UILayoutConstraintAxis axis) {
    LayoutAccess::state(this).compression[axis == UILayoutConstraintAxisVertical] = p;
    invalidateIntrinsicContentSize();
}

void UIView::invalidateIntrinsicContentSize() {
    if (m_layout && !m_layout->translatesAutoresizingMask) LayoutAccess::hostOfNeedsLayout(this);
}

CGSize UIView::systemLayoutSizeFittingSize(CGSize target) {
    FND_ASSERT_MAIN();
    uik::detail::LayoutEngine probe(this);
    return probe.fittingSize(target);
}

fnd::Ref<NSLayoutXAxisAnchor> UIView::leftAnchor() {
    return fnd::make<NSLayoutXAxisAnchor>(this, NSLayoutAttributeLeft);
}
fnd::Ref<NSLayoutXAxisAnchor> UIView::rightAnchor() {
    return fnd::make<NSLayoutXAxisAnchor>(this, NSLayoutAttributeRight);
}
fnd::Ref<NSLayoutXAxisAnchor> UIView::leadingAnchor() {
    return fnd::make<NSLayoutXAxisAnchor>(this, NSLayoutAttributeLeading);
}
fnd::Ref<NSLayoutXAxisAnchor> UIView::trailingAnchor() {
    return fnd::make<NSLayoutXAxisAnchor>(this, NSLayoutAttributeTrailing);
}
fnd::Ref<NSLayoutXAxisAnchor> UIView::centerXAnchor() {
    return fnd::make<NSLayoutXAxisAnchor>(this, NSLayoutAttributeCenterX);
}
fnd::Ref<NSLayoutYAxisAnchor> UIView::topAnchor() {
    return fnd::make<NSLayoutYAxisAnchor>(this, NSLayoutAttributeTop);
}
fnd::Ref<NSLayoutYAxisAnchor> UIView::bottomAnchor() {
    return fnd::make<NSLayoutYAxisAnchor>(this, NSLayoutAttributeBottom);
}
fnd::Ref<NSLayoutYAxisAnchor> UIView::centerYAnchor() {
    return fnd::make<NSLayoutYAxisAnchor>(this, NSLayoutAttributeCenterY);
}
fnd::Ref<NSLayoutDimension> UIView::widthAnchor() {
    return fnd::make<NSLayoutDimension>(this, NSLayoutAttributeWidth);
}
fnd::Ref<NSLayoutDimension> UIView::heightAnchor() {
    return fnd::make<NSLayoutDimension>(this, NSLayoutAttributeHeight);
}

fnd::Ref<NSLayoutConstraint> NSLayoutAnchor::make(NSLayoutRelation r, const NSLayoutAnchor* other,
                                                  CGFloat multiplier, CGFloat constant) const {
    fnd::Ref<UIView> v = view();
    fnd::Ref<UIView> o = other ? other->view() : nullptr;
    return NSLayoutConstraint::
        constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            v.get(), m_attribute, r, o.get(),
            other ? other->attribute() : NSLayoutAttributeNotAnAttribute, multiplier, constant);
}
