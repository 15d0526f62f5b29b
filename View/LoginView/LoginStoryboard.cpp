#include "View/LoginView/LoginStoryboard.h"

#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "View/LoginView/LoginViewControllerNew.h"

void RegisterLoginStoryboards() {
    constexpr const char* kInitial = "LoginViewControllerNew";
    for (const char* name : {"LoginStoryboard", "LoginStoryboardPhone"}) {
        uik::StoryboardRegistry::add(name, kInitial, {{kInitial, [] {
                                                           return fnd::Ref<UIViewController>(
                                                               fnd::make<LoginViewControllerNew>());
                                                       }}});
    }
}
