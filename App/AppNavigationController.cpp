#include "App/AppNavigationController.h"

#include "View/MainView/MainViewController.h"

AppNavigationController* AppNavigationController::initWithRootViewController(
    UIViewController* root) {
    BaseNavigationController::initWithRootViewController(root);
    setNavigationBarHidden(true);
    view()->setBackgroundColor(MainViewController::applicationColour());
    return this;
}

bool AppNavigationController::accessibilityPerformEscape() {
    // The stack: the root that picks the first screen, that screen, then what it pushed.
    if (viewControllers().size() > 2) return BaseNavigationController::accessibilityPerformEscape();
    return true;
}
