// Layout anchors: a view's edge, centre or dimension, from which constraints are made
// (`a->leftAnchor()->constraintEqualToAnchor(b->rightAnchor(), 8)`). The anchor types keep
// x edges, y edges and dimensions apart at compile time. Leading and trailing are left and
// right. Made constraints are inactive until activated. Main thread only.
#pragma once

#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

class NSLayoutAnchor : public NSObject {
public:
    NSLayoutAnchor(UIView* view, NSLayoutAttribute attribute)
        : m_view(view), m_attribute(attribute) {}
    fnd::Ref<UIView> view() const { return m_view.lock(); }
    NSLayoutAttribute attribute() const { return m_attribute; }

protected:
    fnd::Ref<NSLayoutConstraint> make(NSLayoutRelation r, const NSLayoutAnchor* other,
                                      CGFloat multiplier, CGFloat constant) const;

private:
    fnd::Weak<UIView> m_view;
    NSLayoutAttribute m_attribute;
};

// The relations shared by every kind of anchor, typed so only like anchors combine.
template <class Self>
class NSLayoutTypedAnchor : public NSLayoutAnchor {
public:
    using NSLayoutAnchor::NSLayoutAnchor;
    fnd::Ref<NSLayoutConstraint> constraintEqualToAnchor(const fnd::Ref<Self>& a,
                                                         CGFloat c = 0) const {
        return make(NSLayoutRelationEqual, a.get(), 1, c);
    }
    fnd::Ref<NSLayoutConstraint> constraintGreaterThanOrEqualToAnchor(const fnd::Ref<Self>& a,
                                                                      CGFloat c = 0) const {
        return make(NSLayoutRelationGreaterThanOrEqual, a.get(), 1, c);
    }
    fnd::Ref<NSLayoutConstraint> constraintLessThanOrEqualToAnchor(const fnd::Ref<Self>& a,
                                                                   CGFloat c = 0) const {
        return make(NSLayoutRelationLessThanOrEqual, a.get(), 1, c);
    }
};

class NSLayoutXAxisAnchor final : public NSLayoutTypedAnchor<NSLayoutXAxisAnchor> {
public:
    using NSLayoutTypedAnchor::NSLayoutTypedAnchor;
};

class NSLayoutYAxisAnchor final : public NSLayoutTypedAnchor<NSLayoutYAxisAnchor> {
public:
    using NSLayoutTypedAnchor::NSLayoutTypedAnchor;
};

class NSLayoutDimension final : public NSLayoutTypedAnchor<NSLayoutDimension> {
public:
    using NSLayoutTypedAnchor::NSLayoutTypedAnchor;
    fnd::Ref<NSLayoutConstraint> constraintEqualToAnchorMultiplier(
        const fnd::Ref<NSLayoutDimension>& a, CGFloat m, CGFloat c = 0) const {
        return make(NSLayoutRelationEqual, a.get(), m, c);
    }
    fnd::Ref<NSLayoutConstraint> constraintEqualToConstant(CGFloat c) const {
        return make(NSLayoutRelationEqual, nullptr, 1, c);
    }
    fnd::Ref<NSLayoutConstraint> constraintGreaterThanOrEqualToConstant(CGFloat c) const {
        return make(NSLayoutRelationGreaterThanOrEqual, nullptr, 1, c);
    }
    fnd::Ref<NSLayoutConstraint> constraintLessThanOrEqualToConstant(CGFloat c) const {
        return make(NSLayoutRelationLessThanOrEqual, nullptr, 1, c);
    }
};
