// UIPopoverPresentationController: how a controller presented in the Popover style shows: in
// the window's popover layer, anchored at a source view's rectangle. Made and owned by the
// presented controller; the overlay lives while it shows. A touch outside asks the delegate,
// dismisses without animation, then reports; a dismissal from code reports nothing. Main
// thread only.
#pragma once

#include "Platform/UIKit/Controllers/PopoverPlacement.h"
#include "Platform/UIKit/Controllers/UIViewController.h"

#include <optional>

class UIBarButtonItem;
class UIPopoverPresentationController;
namespace uik::detail {
class PopoverOverlay;
}

class UIPopoverPresentationControllerDelegate {
public:
    virtual ~UIPopoverPresentationControllerDelegate() = default;
    virtual std::optional<UIModalPresentationStyle>
    adaptivePresentationStyleForPresentationController(UIPopoverPresentationController*) {
        return std::nullopt;
    }
    virtual void prepareForPopoverPresentation(UIPopoverPresentationController*) {}
    virtual std::optional<bool> popoverPresentationControllerShouldDismissPopover(
        UIPopoverPresentationController*) {
        return std::nullopt;
    }
    virtual void popoverPresentationControllerDidDismissPopover(UIPopoverPresentationController*) {}
};

class UIPopoverPresentationController : public NSObject {
public:
    explicit UIPopoverPresentationController(UIViewController* presented);
    ~UIPopoverPresentationController() override;

    UIView* sourceView() const { return m_sourceView.lock().get(); }
    void setSourceView(UIView* v) { m_sourceView = v; }
    CGRect sourceRect() const { return m_sourceRect; }
    void setSourceRect(CGRect r) { m_sourceRect = r; }
    UIBarButtonItem* barButtonItem() const;
    void setBarButtonItem(UIBarButtonItem* item);
    unsigned permittedArrowDirections() const { return m_permitted; }
    void setPermittedArrowDirections(unsigned d) { m_permitted = d; }
    UIColor* backgroundColor() const { return m_background.get(); }
    void setBackgroundColor(fnd::Ref<UIColor> c) { m_background = std::move(c); }
    void setPassthroughViews(std::vector<fnd::Weak<UIView>> views) {
        m_passthrough = std::move(views);
    }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIPopoverPresentationControllerDelegate>(d);
    }
    // Where the panel went, while shown.
    const uik::PopoverPlacement* placement() const;
    bool isShowing() const { return static_cast<bool>(m_overlay); }

private:
    friend class UIViewController;
    void show(UIWindow* window, bool animated, std::function<void()> completion);
    void hide();
    void touchedOutside();

    fnd::Weak<UIViewController> m_presented;
    fnd::Weak<UIView> m_sourceView;
    CGRect m_sourceRect = CGRectZero;
    fnd::Ref<NSObject> m_barButtonItem;
    unsigned m_permitted = UIPopoverArrowDirectionAny;
    fnd::Ref<UIColor> m_background;
    std::vector<fnd::Weak<UIView>> m_passthrough;
    fnd::WeakProtocol<UIPopoverPresentationControllerDelegate> m_delegate;
    fnd::Ref<uik::detail::PopoverOverlay> m_overlay;
};
