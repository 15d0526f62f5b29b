// AppNavigationController: the window's root controller; the navigation bar hidden and the
// application colour behind the screens. Main thread only.
#pragma once

#include "Library/LibOcCustom/BaseViews.h"

class AppNavigationController : public BaseNavigationController {
public:
    AppNavigationController* initWithRootViewController(UIViewController* root);
};
