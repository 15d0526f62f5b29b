// NSLayoutConstraint: one linear relation between two view attributes,
//   first.attr1  (==, >=, <=)  multiplier × second.attr2 + constant,
// held at a priority (1000 = required). A constraint lives on the view it was added to (its
// host), which solves it in its layout pass; `active` installs it on the items' nearest
// common ancestor. Items are held weakly (a view keeps its constraints, not the reverse).
// Main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class UIView;

enum NSLayoutAttribute : int {
    NSLayoutAttributeNotAnAttribute = 0,
    NSLayoutAttributeLeft = 1,
    NSLayoutAttributeRight = 2,
    NSLayoutAttributeTop = 3,
    NSLayoutAttributeBottom = 4,
    NSLayoutAttributeLeading = 5,
    NSLayoutAttributeTrailing = 6,
    NSLayoutAttributeWidth = 7,
    NSLayoutAttributeHeight = 8,
    NSLayoutAttributeCenterX = 9,
    NSLayoutAttributeCenterY = 10,
};

enum NSLayoutRelation : int {
    NSLayoutRelationLessThanOrEqual = -1,
    NSLayoutRelationEqual = 0,
    NSLayoutRelationGreaterThanOrEqual = 1,
};

// Alignment options of the visual format: 1 << the attribute to align.
enum NSLayoutFormatOptions : unsigned {
    NSLayoutFormatAlignAllLeft = 1u << NSLayoutAttributeLeft,
    NSLayoutFormatAlignAllRight = 1u << NSLayoutAttributeRight,
    NSLayoutFormatAlignAllTop = 1u << NSLayoutAttributeTop,
    NSLayoutFormatAlignAllBottom = 1u << NSLayoutAttributeBottom,
    NSLayoutFormatAlignAllLeading = 1u << NSLayoutAttributeLeading,
    NSLayoutFormatAlignAllTrailing = 1u << NSLayoutAttributeTrailing,
    NSLayoutFormatAlignAllCenterX = 1u << NSLayoutAttributeCenterX,
    NSLayoutFormatAlignAllCenterY = 1u << NSLayoutAttributeCenterY,
};

enum UILayoutConstraintAxis : int {
    UILayoutConstraintAxisHorizontal = 0,
    UILayoutConstraintAxisVertical = 1,
};

using UILayoutPriority = float;
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;
inline constexpr UILayoutPriority UILayoutPriorityFittingSizeLevel = 50;

inline constexpr CGSize UILayoutFittingCompressedSize{0, 0};

namespace uik {
// The views and metrics dictionaries of the visual format.
using ViewsDictionary = std::map<std::string, UIView*>;
using MetricsDictionary = std::map<std::string, double>;
}  // namespace uik

class NSLayoutConstraint : public NSObject {
public:
    static fnd::Ref<NSLayoutConstraint>
    constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
        UIView* view1, NSLayoutAttribute attr1, NSLayoutRelation relation, UIView* view2,
        NSLayoutAttribute attr2, CGFloat multiplier, CGFloat constant);
    // The visual format language; a malformed format gives a diag error and no constraints.
    static std::vector<fnd::Ref<NSLayoutConstraint>> constraintsWithVisualFormatOptionsMetricsViews(
        std::string_view format, unsigned options, const uik::MetricsDictionary& metrics,
        const uik::ViewsDictionary& views);
    static void activateConstraints(const std::vector<fnd::Ref<NSLayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<fnd::Ref<NSLayoutConstraint>>& constraints);

    // Installed on (or removed from) the nearest common ancestor of its items.
    bool isActive() const;
    void setActive(bool active);

    fnd::Ref<UIView> firstItem() const { return m_first.lock(); }
    NSLayoutAttribute firstAttribute() const { return m_firstAttribute; }
    NSLayoutRelation relation() const { return m_relation; }
    fnd::Ref<UIView> secondItem() const { return m_second.lock(); }
    NSLayoutAttribute secondAttribute() const { return m_secondAttribute; }
    CGFloat multiplier() const { return m_multiplier; }
    CGFloat constant() const { return m_constant; }
    void setConstant(CGFloat c);
    UILayoutPriority priority() const { return m_priority; }
    void setPriority(UILayoutPriority p);
    // The visual format source for constraints made from one.
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string id) { m_identifier = std::move(id); }

    // The view the constraint is installed on, if any.
    fnd::Ref<UIView> host() const { return m_host.lock(); }
    // Raw identity of the items, for comparisons without locking.
    const UIView* firstView() const { return m_first.pointer(); }
    const UIView* secondView() const { return m_second.pointer(); }

    std::string description() const override;

private:
    friend class UIView;
    void setHost(UIView* host) { m_host = fnd::Weak<UIView>(host); }
    void hostNeedsLayout() const;

    fnd::Weak<UIView> m_first, m_second, m_host;
    NSLayoutAttribute m_firstAttribute = NSLayoutAttributeNotAnAttribute;
    NSLayoutAttribute m_secondAttribute = NSLayoutAttributeNotAnAttribute;
    NSLayoutRelation m_relation = NSLayoutRelationEqual;
    CGFloat m_multiplier = 1, m_constant = 0;
    UILayoutPriority m_priority = UILayoutPriorityRequired;
    std::string m_identifier;
};

namespace uik::detail {
UIView* viewOf(UIView* v);
template <class T>
UIView* viewOf(const fnd::Ref<T>& v) {
    return v.get();
}
ViewsDictionary makeViews(std::string_view names, std::initializer_list<UIView*> views);
}  // namespace uik::detail

// The views dictionary from variable names: UIK_VIEWS(title, line) gives
// {"title": title, "line": line}; up to eight variables, raw pointers or Refs.
#define UIK_VIEWS(...) ::uik::detail::makeViews(#__VA_ARGS__, {UIK_VIEWS_MAP_(__VA_ARGS__)})
#define UIK_VIEWS_ONE_(v) ::uik::detail::viewOf(v)
#define UIK_VIEWS_MAP_(...)                                                              \
    UIK_VIEWS_PICK_(__VA_ARGS__, UIK_VIEWS_8_, UIK_VIEWS_7_, UIK_VIEWS_6_, UIK_VIEWS_5_, \
                    UIK_VIEWS_4_, UIK_VIEWS_3_, UIK_VIEWS_2_, UIK_VIEWS_1_)              \
    (__VA_ARGS__)
#define UIK_VIEWS_PICK_(a, b, c, d, e, f, g, h, name, ...) name
#define UIK_VIEWS_1_(a) UIK_VIEWS_ONE_(a)
#define UIK_VIEWS_2_(a, b) UIK_VIEWS_ONE_(a), UIK_VIEWS_ONE_(b)
#define UIK_VIEWS_3_(a, ...) UIK_VIEWS_ONE_(a), UIK_VIEWS_2_(__VA_ARGS__)
#define UIK_VIEWS_4_(a, ...) UIK_VIEWS_ONE_(a), UIK_VIEWS_3_(__VA_ARGS__)
#define UIK_VIEWS_5_(a, ...) UIK_VIEWS_ONE_(a), UIK_VIEWS_4_(__VA_ARGS__)
#define UIK_VIEWS_6_(a, ...) UIK_VIEWS_ONE_(a), UIK_VIEWS_5_(__VA_ARGS__)
#define UIK_VIEWS_7_(a, ...) UIK_VIEWS_ONE_(a), UIK_VIEWS_6_(__VA_ARGS__)
#define UIK_VIEWS_8_(a, ...) UIK_VIEWS_ONE_(a), UIK_VIEWS_7_(__VA_ARGS__)
