#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controllers/WindowLayers_p.h"

namespace uik::detail {

namespace {
constexpr const char* kPopoverLayerId = "uik.popoverLayer";
constexpr const char* kAlertLayerId = "uik.alertLayer";
constexpr const char* kRootSlotId = "uik.rootController";

// Holds the window's root controller; hidden and zero-sized, it only gives ownership.
class RootControllerSlot : public UIView {
public:
    fnd::Ref<UIViewController> controller;
};

UIView* childWithId(UIWindow* window, const char* id) {
    for (const auto& v : window->subviews()) {
        if (v->accessibilityIdentifier() == id) return v.get();
    }
    return nullptr;
}

UIView* layer(UIWindow* window, const char* id) {
    if (UIView* v = childWithId(window, id)) return v;
    auto v = fnd::make<PassThroughView>();
    v->initWithFrame(window->bounds());
    v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    v->setBackgroundColor(UIColor::clearColor());
    v->setOpaque(false);
    v->setAccessibilityIdentifier(id);
    window->addSubview(v.get());
    return v.get();
}

// The popover layer below the alert layer, both above everything else.
void restack(UIWindow* window) {
    if (UIView* p = childWithId(window, kPopoverLayerId)) window->bringSubviewToFront(p);
    if (UIView* a = childWithId(window, kAlertLayerId)) window->bringSubviewToFront(a);
}
}  // namespace

UIView* PassThroughView::hitTestWithEvent(CGPoint p, UIEvent* event) {
    UIView* hit = UIView::hitTestWithEvent(p, event);
    return hit == this ? nullptr : hit;
}

UIView* WindowLayers::popoverLayer(UIWindow* window) {
    UIView* v = layer(window, kPopoverLayerId);
    restack(window);
    return v;
}

UIView* WindowLayers::alertLayer(UIWindow* window) {
    UIView* v = layer(window, kAlertLayerId);
    restack(window);
    return v;
}

void WindowLayers::addPresentedView(UIWindow* window, UIView* view) {
    window->addSubview(view);
    restack(window);
}

void WindowLayers::setRootController(UIWindow* window, UIViewController* vc) {
    auto* slot = dynamic_cast<RootControllerSlot*>(childWithId(window, kRootSlotId));
    if (!slot) {
        auto s = fnd::make<RootControllerSlot>();
        s->initWithFrame(CGRectZero);
        s->setHidden(true);
        s->setAccessibilityIdentifier(kRootSlotId);
        window->insertSubviewAtIndex(s.get(), 0);
        slot = s.get();
    }
    slot->controller = vc;
}

UIViewController* WindowLayers::rootController(UIWindow* window) {
    auto* slot = dynamic_cast<RootControllerSlot*>(childWithId(window, kRootSlotId));
    return slot ? slot->controller.get() : nullptr;
}

}  // namespace uik::detail
