#include "App/AppNavigationController.h"

#include "View/MainView/MainViewController.h"

AppNavigationController* AppNavigationController::initWithRootViewController(
    UIViewController* root) {
    BaseNavigationController::initWithRootViewController(root);
    setNavigationBarHidden(true);
    view()->setBackgroundColor(MainViewController::applicationColour());
    return this;
}
