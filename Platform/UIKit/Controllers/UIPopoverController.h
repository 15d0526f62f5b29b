// UIPopoverController: shows a content controller in a popover anchored at a rectangle of a
// view or at a bar button item. While visible the window's popover layer holds the overlay,
// and the overlay's handler holds this controller, so a shown popover stays alive until it is
// dismissed. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/PopoverPlacement.h"
#include "Platform/UIKit/Controllers/UIViewController.h"

#include <optional>

class UIBarButtonItem;
class UIPopoverController;
namespace uik::detail {
class PopoverOverlay;
}

class UIPopoverControllerDelegate {
public:
    virtual ~UIPopoverControllerDelegate() = default;
    virtual std::optional<bool> popoverControllerShouldDismissPopover(UIPopoverController*) {
        return std::nullopt;
    }
    virtual void popoverControllerDidDismissPopover(UIPopoverController*) {}
};

class UIPopoverController : public NSObject {
public:
    UIPopoverController();
    ~UIPopoverController() override;
    UIPopoverController* initWithContentViewController(UIViewController* content);
    UIViewController* contentViewController() const { return m_content.get(); }
    CGSize popoverContentSize() const { return m_contentSize; }
    void setPopoverContentSize(CGSize s) { m_contentSize = s; }
    void setPopoverContentSizeAnimated(CGSize s, bool) { m_contentSize = s; }

    void presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(CGRect rect, UIView* view,
                                                                      unsigned directions,
                                                                      bool animated);
    void presentPopoverFromBarButtonItemPermittedArrowDirectionsAnimated(UIBarButtonItem* item,
                                                                         unsigned directions,
                                                                         bool animated);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return static_cast<bool>(m_overlay); }
    void setPassthroughViews(std::vector<fnd::Weak<UIView>> views) {
        m_passthrough = std::move(views);
    }
    const uik::PopoverPlacement* placement() const;
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIPopoverControllerDelegate>(d);
    }

private:
    void show(UIWindow* window, std::optional<CGRect> anchor, unsigned directions);
    void touchedOutside();

    fnd::Ref<UIViewController> m_content;
    CGSize m_contentSize{0, 0};
    std::vector<fnd::Weak<UIView>> m_passthrough;
    fnd::WeakProtocol<UIPopoverControllerDelegate> m_delegate;
    fnd::Ref<uik::detail::PopoverOverlay> m_overlay;
};
