#include "App/RootViewController.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Dispatch.h"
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
    // On the next turn of the main queue: the window appears while the application is still
    // launching, and the login's popups need the popup host the launch sets up after it.
    fnd::Weak<RootViewController> weak(this);
    DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) self->pushFirstScreen();
    });
}

void RootViewController::pushFirstScreen() {
    UINavigationController* navigation = navigationController();
    if (!navigation || navigation->topViewController() != this) return;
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
