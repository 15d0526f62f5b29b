#include "App/RootViewController.h"

#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "View/Classroom/Classroom.h"
#include "View/MainView/MainViewController.h"

const char* RootViewController::loginStoryboardName() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad
               ? "LoginStoryboard"
               : "LoginStoryboardPhone";
}

void RootViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    UINavigationController* navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(true);
    Classroom* classroom = m_classroom ? m_classroom : Classroom::shareInstance();
    if (classroom->currentAccount()) {
        auto console = fnd::make<MainViewController>(m_classroom);
        navigation->pushViewControllerAnimated(console.get(), true);
        return;
    }
    auto storyboard = UIStoryboard::storyboardWithNameBundle(loginStoryboardName());
    if (!storyboard) return;  // the login screens are not part of this build yet
    if (auto login = storyboard->instantiateInitialViewController())
        navigation->pushViewControllerAnimated(login.get(), true);
}
