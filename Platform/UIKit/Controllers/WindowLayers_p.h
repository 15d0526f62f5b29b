// Stacking of what a window shows above its root controller: presented controllers' views,
// then the popover layer, then the alert layer. The layers are transparent views that let
// touches through where they hold nothing. The window keeps its root controller alive through
// a hidden slot view, so the window's own subview tree owns it. Main thread only.
#pragma once

#include "Platform/UIKit/Core/UIWindow.h"

class UIViewController;

namespace uik::detail {

// A full-window view that is never itself the target of a touch.
class PassThroughView : public UIView {
public:
    UIView* hitTestWithEvent(CGPoint p, UIEvent* event) override;
};

struct WindowLayers {
    static UIView* popoverLayer(UIWindow* window);
    static UIView* alertLayer(UIWindow* window);
    // Adds a presented controller's view below the popover and alert layers.
    static void addPresentedView(UIWindow* window, UIView* view);
    static void setRootController(UIWindow* window, UIViewController* vc);
    static UIViewController* rootController(UIWindow* window);
};

}  // namespace uik::detail
