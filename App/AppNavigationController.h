// AppNavigationController: the window's root controller; the navigation bar hidden and the
// application colour behind the screens. Its first screen (the console, or the login) lives
// as long as the session: Escape goes back from a page pushed over it, and never pops it.
// Main thread only.
#pragma once

#include "Library/LibOcCustom/BaseViews.h"

class AppNavigationController : public BaseNavigationController {
public:
    AppNavigationController* initWithRootViewController(UIViewController* root);
    // Back from a pushed page; on the first screen Escape is taken and nothing happens (the
    // root below it would only build that screen again).
    bool accessibilityPerformEscape() override;
};
