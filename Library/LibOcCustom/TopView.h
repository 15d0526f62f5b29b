// TopView: the dimmed layer over the whole window that floats a view (a popup, a waiting
// panel) above the screen, centred or where its placement puts it, optionally closing it on a
// touch outside. Centred, the view keeps its own size where the window has room and shrinks to
// the window, less a margin, where it has not, at every window size (its content scrolls or
// lays out inside). Every layer goes into one process-wide host view, set once at start-up.
// Showing and dismissing are never animated. Main thread only.
#pragma once

#include <functional>

#include "Platform/UIKit/Controls/UIButton.h"

class TopView : public UIView {
public:
    static void setSuperView(UIView* host);
    static UIView* getSuperView();

    UIView* initWithFrame(CGRect frame) override;
    // Dimmed, no dismiss button, dismissal by touch off.
    TopView* init();

    UIView* subView() const { return m_subView.get(); }
    void setSubView(UIView* view);
    bool isDismissByTouch() const { return m_bIsDismissByTouch; }
    void setDismissByTouch(bool on);
    void setDismissedByTouch(std::function<void()> block) { m_dismissedByTouch = std::move(block); }
    NSObject* delegate() const { return m_delegate.lock().get(); }
    void setDelegate(NSObject* d) { m_delegate = fnd::Weak<NSObject>(d); }

    static constexpr CGFloat kMargin = 10;  // kept free round a view as large as the window

    // Places the hosted view itself instead of centring it: from the layer, the size the view
    // asks and the offset moveView gave, the view's frame in the layer. Asked at every layout,
    // so the view can keep to a part of the window that moves or resizes with it.
    using Placement = std::function<CGRect(const UIView* layer, CGSize asked, CGPoint offset)>;
    void setPlacement(Placement place) { m_placement = std::move(place); }

    // Adds the layer over the whole host, the hosted view placed in it; nothing without a host.
    void show();
    // Hides the hosted view and takes it and the layer away.
    void dismiss();
    // Centres the hosted view `offset` away from the layer's middle (above a keyboard), or hands
    // the offset to the placement.
    void moveView(CGPoint offset);
    void layoutSubviews() override;
    void removeView();
    // Escape, once what it hosts passed on it: closes the layer as a touch outside does, or,
    // when touches do not close it, keeps Escape from what it covers.
    bool accessibilityPerformEscape() override;

private:
    void touchButtonPressed();
    void placeSubView();
    // The asked size, shrunk to the layer less its margin, centred `m_offset` off its middle.
    CGRect centred() const;

    fnd::Ref<UIView> m_subView;
    fnd::Ref<UIButton> m_touchButton;
    bool m_bIsDismissByTouch = false;
    fnd::Weak<NSObject> m_delegate;
    std::function<void()> m_dismissedByTouch;
    Placement m_placement;
    CGSize m_askedSize{};   // the hosted view's own size
    CGSize m_placedSize{};  // the size the layer gave it last; any other is the view's own
    CGPoint m_offset{};
};
