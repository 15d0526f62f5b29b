// The overlay that shows any popover: a transparent catcher over the whole window (in its
// popover layer) and a white rounded panel with an arrow, placed by placePopover and placed
// again at each layout of the window. A touch-down
// on the catcher, not on a passthrough view, calls the outside-touch handler. Whoever shows
// the overlay keeps it and removes it. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/PopoverPlacement.h"
#include "Platform/UIKit/Core/UIWindow.h"

#include <functional>
#include <vector>

namespace uik::detail {

class PopoverOverlay : public UIView {
public:
    // Shows `content` in the panel. Without an anchor the panel is centred in the window.
    void showIn(UIWindow* window, UIView* content, std::optional<CGRect> anchorInWindow,
                CGSize size, unsigned permitted);
    // The anchor is `rect` in `view`: when the window's size changes, the panel is placed
    // again at where the view has gone.
    void followAnchor(UIView* view, CGRect rect) {
        m_anchorView = fnd::Weak<UIView>(view);
        m_anchorRect = rect;
    }
    void setOutsideTouchHandler(std::function<void()> fn) { m_outside = std::move(fn); }
    void setPassthroughViews(std::vector<fnd::Weak<UIView>> views) {
        m_passthrough = std::move(views);
    }
    UIView* panel() const { return m_panel.get(); }
    const PopoverPlacement& placement() const { return m_placement; }
    void setPanelColor(fnd::Ref<UIColor> c);

    UIView* hitTestWithEvent(CGPoint p, UIEvent* event) override;
    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList&, UIEvent*) override {}
    void touchesMovedWithEvent(const UITouchList&, UIEvent*) override {}
    void touchesCancelledWithEvent(const UITouchList&, UIEvent*) override {}
    void drawRect(CGRect dirty) override;
    void layoutSubviews() override;
    // Escape does what a touch outside the panel does.
    bool accessibilityPerformEscape() override;

private:
    fnd::Ref<UIView> m_panel;
    fnd::Ref<UIColor> m_panelColor;
    PopoverPlacement m_placement{};
    bool m_hasArrow = false;
    CGSize m_size{};
    unsigned m_permitted = 0;
    fnd::Weak<UIView> m_anchorView;
    CGRect m_anchorRect{};
    std::function<void()> m_outside;
    std::vector<fnd::Weak<UIView>> m_passthrough;
};

}  // namespace uik::detail
