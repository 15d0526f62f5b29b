// Building and installing the maker's chains; the view's layout state remembers what the
// makers installed so remake and update can find it.
#include "Platform/UIKit/Layout/ConstraintMaker.h"

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Layout/ViewLayout_p.h"

namespace uik {

namespace {

bool isSize(NSLayoutAttribute a) {
    return a == NSLayoutAttributeWidth || a == NSLayoutAttributeHeight;
}

CGFloat insetFor(NSLayoutAttribute a, UIEdgeInsets i) {
    switch (a) {
        case NSLayoutAttributeLeft:
        case NSLayoutAttributeLeading:
            return i.left;
        case NSLayoutAttributeTop:
            return i.top;
        case NSLayoutAttributeRight:
        case NSLayoutAttributeTrailing:
            return -i.right;
        case NSLayoutAttributeBottom:
            return -i.bottom;
        default:
            return 0;
    }
}

std::vector<fnd::Ref<NSLayoutConstraint>> install(
    UIView* view, const std::vector<fnd::Ref<NSLayoutConstraint>>& cs) {
    auto& made = detail::LayoutAccess::state(view).madeConstraints;
    std::erase_if(made, [](const auto& w) { return w.expired(); });
    for (const auto& c : cs) {
        c->setActive(true);
        made.emplace_back(c.get());
    }
    return cs;
}

bool similar(const NSLayoutConstraint* a, const NSLayoutConstraint* b) {
    return a->firstView() == b->firstView() && a->firstAttribute() == b->firstAttribute() &&
           a->relation() == b->relation() && a->secondView() == b->secondView() &&
           a->secondAttribute() == b->secondAttribute() && a->multiplier() == b->multiplier() &&
           a->priority() == b->priority();
}

}  // namespace

std::vector<fnd::Ref<NSLayoutConstraint>> ConstraintMaker::build() const {
    std::vector<fnd::Ref<NSLayoutConstraint>> out;
    UIView* super = m_view->superview();
    for (const ConstraintItem& item : m_items) {
        if (!item.m_target) {
            fnd::diag(fnd::DiagLevel::Error, "layout",
                      "constraint maker on %s: a chain without a relation",
                      m_view->className().c_str());
            continue;
        }
        const ConstraintTarget& t = *item.m_target;
        if (t.m_anchor && item.m_attributes.size() != 1) {
            fnd::diag(fnd::DiagLevel::Error, "layout",
                      "constraint maker on %s: an anchor relates one attribute only",
                      m_view->className().c_str());
            continue;
        }
        for (NSLayoutAttribute a : item.m_attributes) {
            UIView* second = nullptr;
            NSLayoutAttribute secondAttr = a;
            CGFloat constant = item.m_offset + insetFor(a, item.m_insets);
            fnd::Ref<UIView> anchorView;
            if (t.m_view) {
                second = t.m_view;
            } else if (t.m_anchor) {
                anchorView = t.m_anchor->view();
                second = anchorView.get();
                secondAttr = t.m_anchor->attribute();
            } else {
                double value = 0;
                if (t.m_number) {
                    value = *t.m_number;
                } else if (t.m_size && isSize(a)) {
                    value = a == NSLayoutAttributeWidth ? t.m_size->width : t.m_size->height;
                } else if (t.m_point &&
                           (a == NSLayoutAttributeCenterX || a == NSLayoutAttributeCenterY)) {
                    value = a == NSLayoutAttributeCenterX ? t.m_point->x : t.m_point->y;
                } else {
                    fnd::diag(
                        fnd::DiagLevel::Error, "layout",
                        "constraint maker on %s: a size or point that does not fit the attribute",
                        m_view->className().c_str());
                    continue;
                }
                constant += value;
                if (isSize(a)) {
                    secondAttr = NSLayoutAttributeNotAnAttribute;
                } else {
                    second = super;  // an edge or centre number is relative to the superview
                }
            }
            auto c = NSLayoutConstraint::
                constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
                    m_view, a, item.m_relation, second,
                    second ? secondAttr : NSLayoutAttributeNotAnAttribute, item.m_multiplier,
                    constant);
            if (!c) continue;  // reported
            c->setPriority(item.m_priority);
            out.push_back(c);
        }
    }
    return out;
}

std::vector<fnd::Ref<NSLayoutConstraint>> makeConstraints(UIView* view,
                                                          const ConstraintBlock& block) {
    if (!view) return {};
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    ConstraintMaker make(view);
    block(make);
    return install(view, make.build());
}

std::vector<fnd::Ref<NSLayoutConstraint>> remakeConstraints(UIView* view,
                                                            const ConstraintBlock& block) {
    if (!view) return {};
    auto& made = detail::LayoutAccess::state(view).madeConstraints;
    const auto old = std::move(made);
    made.clear();
    for (const auto& w : old) {
        if (auto c = w.lock()) c->setActive(false);
    }
    return makeConstraints(view, block);
}

std::vector<fnd::Ref<NSLayoutConstraint>> updateConstraints(UIView* view,
                                                            const ConstraintBlock& block) {
    if (!view) return {};
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    ConstraintMaker make(view);
    block(make);
    std::vector<fnd::Ref<NSLayoutConstraint>> fresh, result;
    const auto& made = detail::LayoutAccess::state(view).madeConstraints;
    for (const auto& c : make.build()) {
        fnd::Ref<NSLayoutConstraint> match;
        for (const auto& w : made) {
            auto old = w.lock();
            if (old && old->isActive() && similar(old.get(), c.get())) {
                match = old;
                break;
            }
        }
        if (match) {
            match->setConstant(c->constant());
            result.push_back(match);
        } else {
            fresh.push_back(c);
        }
    }
    for (const auto& c : install(view, fresh)) result.push_back(c);
    return result;
}

}  // namespace uik
