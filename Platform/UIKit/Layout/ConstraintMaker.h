// The chained constraint maker of the cloud screens and popups:
//   uik::makeConstraints(view, [&](uik::ConstraintMaker& make) {
//       make.left().equalTo(other).offset(8);
//       make.top().equalTo(other->bottomAnchor()).offset(4);
//       make.width().greaterThanOrEqualTo(40).priority(750);
//   });
// A number for an edge or centre means the superview's same attribute + the number; for a
// size it is a constant. Each constraint is installed on the nearest common ancestor of its
// views, and the view stops translating its autoresizing mask. remakeConstraints first takes
// away what earlier makers installed for the view; updateConstraints changes the constants of
// matching ones (same items, attributes, relation, multiplier and priority) and installs the
// rest. Main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/UIKit/Layout/NSLayoutAnchor.h"

#include <deque>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace uik {

// What an attribute is related to: a view (its same attribute), an anchor, a number, a size
// (for size()) or a point (offsets of center()).
class ConstraintTarget {
public:
    ConstraintTarget(UIView* v) : m_view(v) {}
    ConstraintTarget(NSLayoutAnchor* a) : m_anchor(a) {}
    template <class T>
    ConstraintTarget(const fnd::Ref<T>& r) {
        if constexpr (std::is_base_of_v<NSLayoutAnchor, T>) {
            m_anchor = r.get();
        } else {
            m_view = r.get();
        }
    }
    ConstraintTarget(double n) : m_number(n) {}
    ConstraintTarget(int n) : m_number(n) {}
    ConstraintTarget(CGSize s) : m_size(s) {}
    ConstraintTarget(CGPoint p) : m_point(p) {}

private:
    friend class ConstraintMaker;
    UIView* m_view = nullptr;
    fnd::Ref<NSLayoutAnchor> m_anchor;
    std::optional<double> m_number;
    std::optional<CGSize> m_size;
    std::optional<CGPoint> m_point;
};

// One chain: some attributes of the made view, a relation, a target and modifiers.
class ConstraintItem {
public:
    ConstraintItem& left() { return with(NSLayoutAttributeLeft); }
    ConstraintItem& right() { return with(NSLayoutAttributeRight); }
    ConstraintItem& top() { return with(NSLayoutAttributeTop); }
    ConstraintItem& bottom() { return with(NSLayoutAttributeBottom); }
    ConstraintItem& leading() { return with(NSLayoutAttributeLeading); }
    ConstraintItem& trailing() { return with(NSLayoutAttributeTrailing); }
    ConstraintItem& width() { return with(NSLayoutAttributeWidth); }
    ConstraintItem& height() { return with(NSLayoutAttributeHeight); }
    ConstraintItem& centerX() { return with(NSLayoutAttributeCenterX); }
    ConstraintItem& centerY() { return with(NSLayoutAttributeCenterY); }

    ConstraintItem& equalTo(ConstraintTarget t) {
        return relate(NSLayoutRelationEqual, std::move(t));
    }
    ConstraintItem& greaterThanOrEqualTo(ConstraintTarget t) {
        return relate(NSLayoutRelationGreaterThanOrEqual, std::move(t));
    }
    ConstraintItem& lessThanOrEqualTo(ConstraintTarget t) {
        return relate(NSLayoutRelationLessThanOrEqual, std::move(t));
    }

    // Adds c to every constant (edges, centres and sizes alike).
    ConstraintItem& offset(CGFloat c) {
        m_offset = c;
        return *this;
    }
    // Moves edges inwards: left + left, top + top, right − right, bottom − bottom.
    ConstraintItem& insets(UIEdgeInsets i) {
        m_insets = i;
        return *this;
    }
    ConstraintItem& multipliedBy(CGFloat m) {
        m_multiplier = m;
        return *this;
    }
    ConstraintItem& priority(UILayoutPriority p) {
        m_priority = p;
        return *this;
    }

private:
    friend class ConstraintMaker;
    ConstraintItem& with(NSLayoutAttribute a) {
        m_attributes.push_back(a);
        return *this;
    }
    ConstraintItem& relate(NSLayoutRelation r, ConstraintTarget t) {
        m_relation = r;
        m_target = std::move(t);
        return *this;
    }

    std::vector<NSLayoutAttribute> m_attributes;
    NSLayoutRelation m_relation = NSLayoutRelationEqual;
    std::optional<ConstraintTarget> m_target;
    CGFloat m_offset = 0;
    UIEdgeInsets m_insets{};
    CGFloat m_multiplier = 1;
    UILayoutPriority m_priority = UILayoutPriorityRequired;
};

class ConstraintMaker {
public:
    explicit ConstraintMaker(UIView* view) : m_view(view) {}
    ConstraintItem& left() { return item().left(); }
    ConstraintItem& right() { return item().right(); }
    ConstraintItem& top() { return item().top(); }
    ConstraintItem& bottom() { return item().bottom(); }
    ConstraintItem& leading() { return item().leading(); }
    ConstraintItem& trailing() { return item().trailing(); }
    ConstraintItem& width() { return item().width(); }
    ConstraintItem& height() { return item().height(); }
    ConstraintItem& centerX() { return item().centerX(); }
    ConstraintItem& centerY() { return item().centerY(); }
    ConstraintItem& center() { return item().centerX().centerY(); }
    ConstraintItem& size() { return item().width().height(); }
    ConstraintItem& edges() { return item().top().left().bottom().right(); }

    // The constraints the chains describe, not yet installed (a diag error for each chain
    // without a relation or with a target that does not fit its attributes).
    std::vector<fnd::Ref<NSLayoutConstraint>> build() const;

private:
    ConstraintItem& item() { return m_items.emplace_back(); }
    UIView* m_view;
    std::deque<ConstraintItem> m_items;  // chains hold references: no reallocation
};

using ConstraintBlock = std::function<void(ConstraintMaker&)>;
// Each returns the constraints now installed for the calls of `block`.
std::vector<fnd::Ref<NSLayoutConstraint>> makeConstraints(UIView* view,
                                                          const ConstraintBlock& block);
std::vector<fnd::Ref<NSLayoutConstraint>> remakeConstraints(UIView* view,
                                                            const ConstraintBlock& block);
std::vector<fnd::Ref<NSLayoutConstraint>> updateConstraints(UIView* view,
                                                            const ConstraintBlock& block);

}  // namespace uik
