// Making, activating and describing constraints.
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

#include <algorithm>
#include <cctype>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Layout/ViewLayout_p.h"

namespace {

enum class AttributeKind { None, Horizontal, Vertical, Size };

AttributeKind kindOf(NSLayoutAttribute a) {
    switch (a) {
        case NSLayoutAttributeLeft:
        case NSLayoutAttributeRight:
        case NSLayoutAttributeLeading:
        case NSLayoutAttributeTrailing:
        case NSLayoutAttributeCenterX:
            return AttributeKind::Horizontal;
        case NSLayoutAttributeTop:
        case NSLayoutAttributeBottom:
        case NSLayoutAttributeCenterY:
            return AttributeKind::Vertical;
        case NSLayoutAttributeWidth:
        case NSLayoutAttributeHeight:
            return AttributeKind::Size;
        default:
            return AttributeKind::None;
    }
}

const char* nameOf(NSLayoutAttribute a) {
    static const char* const names[] = {"none",   "left",    "right",    "top",
                                        "bottom", "leading", "trailing", "width",
                                        "height", "centerX", "centerY"};
    const int i = static_cast<int>(a);
    return i >= 0 && i <= NSLayoutAttributeCenterY ? names[i] : "?";
}

UIView* commonAncestor(UIView* a, UIView* b) {
    if (!b) return a;
    for (UIView* v = a; v; v = v->superview()) {
        if (b->isDescendantOfView(v)) return v;
    }
    return nullptr;
}

}  // namespace

fnd::Ref<NSLayoutConstraint>
NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
    UIView* view1, NSLayoutAttribute attr1, NSLayoutRelation relation, UIView* view2,
    NSLayoutAttribute attr2, CGFloat multiplier, CGFloat constant) {
    const AttributeKind k1 = kindOf(attr1), k2 = kindOf(attr2);
    const char* problem = nullptr;
    if (!view1 || k1 == AttributeKind::None) {
        problem = "needs a first item and attribute";
    } else if (attr2 == NSLayoutAttributeNotAnAttribute) {
        if (k1 != AttributeKind::Size) problem = "places an edge or centre against no item";
    } else if (!view2 || k2 == AttributeKind::None) {
        problem = "has a second attribute but no second item";
    } else if (k1 != k2) {
        problem = "relates attributes of different axes";
    }
    if (relation < NSLayoutRelationLessThanOrEqual || relation > NSLayoutRelationGreaterThanOrEqual)
        problem = "has an unknown relation";
    if (problem) {
        fnd::diag(fnd::DiagLevel::Error, "layout", "constraint on %s.%s %s",
                  view1 ? view1->className().c_str() : "nil", nameOf(attr1), problem);
        return {};
    }
    auto c = fnd::make<NSLayoutConstraint>();
    c->m_first = fnd::Weak<UIView>(view1);
    c->m_firstAttribute = attr1;
    c->m_relation = relation;
    if (attr2 != NSLayoutAttributeNotAnAttribute) c->m_second = fnd::Weak<UIView>(view2);
    c->m_secondAttribute = attr2;
    c->m_multiplier = multiplier;
    c->m_constant = constant;
    return c;
}

void NSLayoutConstraint::activateConstraints(const std::vector<fnd::Ref<NSLayoutConstraint>>& cs) {
    for (const auto& c : cs) {
        if (c) c->setActive(true);
    }
}

void NSLayoutConstraint::deactivateConstraints(
    const std::vector<fnd::Ref<NSLayoutConstraint>>& cs) {
    for (const auto& c : cs) {
        if (c) c->setActive(false);
    }
}

bool NSLayoutConstraint::isActive() const { return !m_host.expired(); }

void NSLayoutConstraint::setActive(bool active) {
    FND_ASSERT_MAIN();
    fnd::Ref<NSLayoutConstraint> keep(this);
    if (fnd::Ref<UIView> host = m_host.lock()) {
        if (!active) host->removeConstraint(this);
        return;
    }
    if (!active) return;
    fnd::Ref<UIView> first = m_first.lock(), second = m_second.lock();
    if (!first) return;
    UIView* host = commonAncestor(first.get(), second.get());
    if (!host) {
        fnd::diag(fnd::DiagLevel::Error, "layout", "constraint %s: its items share no ancestor",
                  description().c_str());
        return;
    }
    host->addConstraint(this);
}

void NSLayoutConstraint::setConstant(CGFloat c) {
    if (c == m_constant) return;
    m_constant = c;
    hostNeedsLayout();
}

void NSLayoutConstraint::setPriority(UILayoutPriority p) {
    p = std::clamp(p, 1.0f, UILayoutPriorityRequired);
    if (p == m_priority) return;
    m_priority = p;
    hostNeedsLayout();
}

void NSLayoutConstraint::hostNeedsLayout() const {
    fnd::Ref<UIView> host = m_host.lock();
    if (!host) return;
    host->setNeedsLayout();
    uik::detail::LayoutAccess::hostOfNeedsLayout(host.get());  // constraints on the view itself
}

std::string NSLayoutConstraint::description() const {
    static const char* const relations[] = {"<=", "==", ">="};
    auto item = [](const fnd::Weak<UIView>& w) {
        fnd::Ref<UIView> v = w.lock();
        return v ? fnd::stringWithFormat("%@(%p)", v->className(), static_cast<void*>(v.get()))
                 : std::string("nil");
    };
    std::string text =
        item(m_first) + "." + nameOf(m_firstAttribute) + " " + relations[m_relation + 1] + " ";
    if (m_secondAttribute != NSLayoutAttributeNotAnAttribute) {
        text += item(m_second) + "." + nameOf(m_secondAttribute);
        if (m_multiplier != 1) text += fnd::stringWithFormat(" * %g", m_multiplier);
        if (m_constant != 0) text += fnd::stringWithFormat(" + %g", m_constant);
    } else {
        text += fnd::stringWithFormat("%g", m_constant);
    }
    if (m_priority < UILayoutPriorityRequired)
        text += fnd::stringWithFormat(" @%g", static_cast<double>(m_priority));
    return text;
}

namespace uik::detail {

UIView* viewOf(UIView* v) { return v; }

ViewsDictionary makeViews(std::string_view names, std::initializer_list<UIView*> views) {
    ViewsDictionary out;
    auto view = views.begin();
    size_t start = 0;
    while (start <= names.size() && view != views.end()) {
        size_t end = names.find(',', start);
        if (end == std::string_view::npos) end = names.size();
        std::string_view name = names.substr(start, end - start);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
            name.remove_prefix(1);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.remove_suffix(1);
        out[std::string(name)] = *view++;
        start = end + 1;
    }
    return out;
}

}  // namespace uik::detail
