// UIView: one rectangle of the screen over one private widget. The view tree is the widget
// tree; a superview holds a Ref to each subview, so ownership follows the tree. Geometry is
// in points (doubles); widgets snap to whole pixels. Layout runs in the display cycle (one
// task per turn), drawing when Qt paints. Main thread only.
#pragma once

#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/UIKit/Core/UIResponder.h"
#include "Platform/UIKit/Core/UIViewAnimation.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

#include <memory>

#include <string>
#include <vector>

class CALayer;
class UIGestureRecognizer;
class CGContext;
class UIWindow;
class NSLayoutXAxisAnchor;
class NSLayoutYAxisAnchor;
class NSLayoutDimension;
namespace uik::detail {
class ViewWidget;
struct ViewAccess;
struct ViewLayout;
struct LayoutAccess;
struct ViewLayoutDeleter {
    void operator()(ViewLayout* l) const;
};
}

enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1,
    UIViewAutoresizingFlexibleWidth = 2,
    UIViewAutoresizingFlexibleRightMargin = 4,
    UIViewAutoresizingFlexibleTopMargin = 8,
    UIViewAutoresizingFlexibleHeight = 16,
    UIViewAutoresizingFlexibleBottomMargin = 32,
};

enum UIViewContentMode : int {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit = 1,
    UIViewContentModeScaleAspectFill = 2,
    UIViewContentModeRedraw = 3,
    UIViewContentModeCenter = 4,
    UIViewContentModeTop = 5,
    UIViewContentModeBottom = 6,
    UIViewContentModeLeft = 7,
    UIViewContentModeRight = 8,
    UIViewContentModeTopLeft = 9,
    UIViewContentModeTopRight = 10,
    UIViewContentModeBottomLeft = 11,
    UIViewContentModeBottomRight = 12,
};

inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

class UIView : public UIResponder {
public:
    UIView();  // needs a QApplication
    ~UIView() override;

    virtual UIView* initWithFrame(CGRect frame);
    UIView* init() { return initWithFrame(CGRectZero); }

    // Geometry.
    CGRect frame() const;
    virtual void setFrame(CGRect frame);
    CGRect bounds() const { return m_bounds; }
    virtual void setBounds(CGRect bounds);
    CGPoint center() const { return m_center; }
    void setCenter(CGPoint c);
    CGAffineTransform transform() const { return m_transform; }
    void setTransform(CGAffineTransform t);  // scale and translation only

    // Hierarchy.
    UIView* superview() const { return m_superview; }
    const std::vector<fnd::Ref<UIView>>& subviews() const { return m_subviews; }
    UIWindow* window() const;
    void addSubview(UIView* view);
    void insertSubviewAtIndex(UIView* view, NSInteger index);
    void insertSubviewBelowSubview(UIView* view, UIView* sibling);
    void insertSubviewAboveSubview(UIView* view, UIView* sibling);
    void bringSubviewToFront(UIView* view);
    void sendSubviewToBack(UIView* view);
    void exchangeSubviewAtIndexWithSubviewAtIndex(NSInteger a, NSInteger b);
    // The view stays valid until the current turn ends, unless something else holds it.
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;
    UIView* viewWithTag(NSInteger tag);  // pre-order, self first
    NSInteger tag() const { return m_tag; }
    void setTag(NSInteger t) { m_tag = t; }

    // Appearance.
    bool isHidden() const { return m_hidden.get(); }
    void setHidden(bool hidden);
    CGFloat alpha() const { return m_alpha; }
    void setAlpha(CGFloat a);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool o) { m_opaque = o; }
    UIColor* backgroundColor() const { return m_backgroundColor.get(); }
    void setBackgroundColor(fnd::Ref<UIColor> c);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool c) { m_clipsToBounds = c; }
    UIViewContentMode contentMode() const { return m_contentMode; }
    void setContentMode(UIViewContentMode m);
    UIColor* tintColor() const;
    void setTintColor(fnd::Ref<UIColor> c);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool e) { m_userInteractionEnabled = e; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool e) { m_exclusiveTouch = e; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool e) { m_multipleTouchEnabled = e; }
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned m) { m_autoresizingMask = m; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool a) { m_autoresizesSubviews = a; }
    CALayer* layer() const { return m_layer.get(); }

    // Gestures: recognisers see the touches of this view and its subviews first.
    const std::vector<fnd::Ref<UIGestureRecognizer>>& gestureRecognizers() const {
        return m_recognizers;
    }
    void addGestureRecognizer(UIGestureRecognizer* g);
    void removeGestureRecognizer(UIGestureRecognizer* g);

    // Layout and drawing.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    void setNeedsDisplay();
    void setNeedsDisplayInRect(CGRect r);
    virtual void drawRect(CGRect dirty);
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    virtual CGSize intrinsicContentSize() const {
        return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    }

    // Auto Layout (Layout/UIViewLayout.cpp). Constraints added here are solved in this view's
    // layout pass, before layoutSubviews.
    void addConstraint(NSLayoutConstraint* c);
    void addConstraints(const std::vector<fnd::Ref<NSLayoutConstraint>>& cs);
    void removeConstraint(NSLayoutConstraint* c);
    void removeConstraints(const std::vector<fnd::Ref<NSLayoutConstraint>>& cs);
    const std::vector<fnd::Ref<NSLayoutConstraint>>& constraints() const;
    bool translatesAutoresizingMaskIntoConstraints() const;
    void setTranslatesAutoresizingMaskIntoConstraints(bool t);
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const;
    virtual void updateConstraints() {}
    void updateConstraintsIfNeeded();
    UILayoutPriority contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const;
    void setContentHuggingPriorityForAxis(UILayoutPriority p, UILayoutConstraintAxis axis);
    UILayoutPriority contentCompressionResistancePriorityForAxis(UILayoutConstraintAxis axis) const;
    void setContentCompressionResistancePriorityForAxis(UILayoutPriority p,
                                                        UILayoutConstraintAxis axis);
    void invalidateIntrinsicContentSize();
    // The smallest (UILayoutFittingCompressedSize) size the constraints on this view allow.
    CGSize systemLayoutSizeFittingSize(CGSize target);
    fnd::Ref<NSLayoutXAxisAnchor> leftAnchor();
    fnd::Ref<NSLayoutXAxisAnchor> rightAnchor();
    fnd::Ref<NSLayoutXAxisAnchor> leadingAnchor();
    fnd::Ref<NSLayoutXAxisAnchor> trailingAnchor();
    fnd::Ref<NSLayoutXAxisAnchor> centerXAnchor();
    fnd::Ref<NSLayoutYAxisAnchor> topAnchor();
    fnd::Ref<NSLayoutYAxisAnchor> bottomAnchor();
    fnd::Ref<NSLayoutYAxisAnchor> centerYAnchor();
    fnd::Ref<NSLayoutDimension> widthAnchor();
    fnd::Ref<NSLayoutDimension> heightAnchor();

    // Coordinates (nullptr: window coordinates) and hit testing.
    CGPoint convertPointToView(CGPoint p, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint p, const UIView* view) const;
    CGRect convertRectToView(CGRect r, const UIView* view) const;
    CGRect convertRectFromView(CGRect r, const UIView* view) const;
    virtual UIView* hitTestWithEvent(CGPoint p, UIEvent* event);
    virtual bool pointInsideWithEvent(CGPoint p, UIEvent* event) const;

    // Editing and identity.
    bool endEditing(bool force);
    const std::string& accessibilityIdentifier() const { return m_accessibilityIdentifier; }
    void setAccessibilityIdentifier(std::string s) { m_accessibilityIdentifier = std::move(s); }
    const std::string& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string s) { m_accessibilityLabel = std::move(s); }

    // Hooks.
    virtual void willMoveToSuperview(UIView*) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView*) {}
    virtual void willRemoveSubview(UIView*) {}

    // Animations (UIViewAnimation.h: immediate or timed mode).
    static void animateWithDurationAnimations(double duration, uik::AnimationBlock animations);
    static void animateWithDurationAnimationsCompletion(double duration,
                                                        uik::AnimationBlock animations,
                                                        uik::CompletionBlock completion);
    static void animateWithDurationDelayOptionsAnimationsCompletion(
        double duration, double delay, unsigned options, uik::AnimationBlock animations,
        uik::CompletionBlock completion);
    static void transitionWithViewDurationOptionsAnimationsCompletion(
        UIView* view, double duration, unsigned options, uik::AnimationBlock animations,
        uik::CompletionBlock completion);
    static void transitionFromViewToViewDurationOptionsCompletion(UIView* from, UIView* to,
                                                                  double duration, unsigned options,
                                                                  uik::CompletionBlock completion);
    static void performWithoutAnimation(uik::AnimationBlock actions);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    UIResponder* nextResponder() const override { return m_superview; }
    std::string description() const override;

protected:
    // Called with the view's context current (UIGraphicsGetCurrentContext()), after the
    // background: subclasses that paint a background of their own (buttons) override it.
    virtual void drawBackground(CGContext* c, CGRect bounds);

private:
    friend struct uik::detail::ViewAccess;
    friend struct uik::detail::LayoutAccess;
    void insertAt(UIView* view, size_t index);
    void detachFromSuperview(bool autorelease);
    void applyGeometry();
    void boundsSizeChanged(CGSize oldSize);
    void autoresize(CGSize oldSuperSize, CGSize newSuperSize);
    void notifyMovedToWindow(UIWindow* oldWindow);
    void restackWidgets();

    uik::detail::ViewWidget* m_widget = nullptr;
    UIView* m_superview = nullptr;  // our superview owns us
    std::vector<fnd::Ref<UIView>> m_subviews;
    CGPoint m_center;
    CGRect m_bounds;
    CGAffineTransform m_transform = CGAffineTransformIdentity;
    NSInteger m_tag = 0;
    fnd::Observable<bool> m_hidden{this, "hidden", false};
    CGFloat m_alpha = 1;
    bool m_opaque = true;
    fnd::Ref<UIColor> m_backgroundColor;
    fnd::Ref<UIColor> m_tintColor;
    bool m_clipsToBounds = false;
    UIViewContentMode m_contentMode = UIViewContentModeScaleToFill;
    bool m_userInteractionEnabled = true;
    bool m_exclusiveTouch = false;
    bool m_multipleTouchEnabled = false;
    unsigned m_autoresizingMask = UIViewAutoresizingNone;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;
    fnd::Ref<CALayer> m_layer;
    std::vector<fnd::Ref<UIGestureRecognizer>> m_recognizers;
    std::string m_accessibilityIdentifier, m_accessibilityLabel;
    std::unique_ptr<uik::detail::ViewLayout, uik::detail::ViewLayoutDeleter> m_layout;  // lazily
};
