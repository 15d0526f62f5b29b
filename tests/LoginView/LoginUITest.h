// The login screen over its own facade, hosted in a navigation stack whose root stands for the
// console's root controller, with helpers that read the files the screens write.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibTeacherFrame/LoginAccountPassword.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Classroom/Classroom.h"
#include "View/LoginView/LoginViewControllerNew.h"

namespace login_test {

class LoginUITest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        TopView::setSuperView(window());
        classroom = Classroom::create(documents(), {}, PasswordHashCost::Minimum());
    }
    void TearDown() override {
        if (controller) {
            controller->setCreateViewHidden(true);
            controller->setShowManageClassesView(false);
        }
        controller = nullptr;
        navigation = nullptr;
        classroom = nullptr;
        TopView::setSuperView(nullptr);
        UITestCase::TearDown();
    }

    static std::string documents() { return fnd::AppPaths::documents(); }
    static std::string accountFile() { return documents() + "/loginAccount.xml"; }
    static std::string fileText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static unsigned fileMode(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }
    static std::string classFile(const std::string& account, const std::string& name) {
        return documents() + "/" + account + "/Class Data/" + name + ".cls";
    }
    static void writeFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }

    // Accounts made through the facade before the screen opens; `last` logs one in.
    Account* addAccount(const std::string& name, const std::string& password,
                        std::vector<std::string> classes = {}) {
        fnd::Ref<Account> account(new Account());
        account->setName(name);
        account->setPassword(password);
        account->setClassNames(std::move(classes));
        classroom->addAccount(account);
        return account.get();
    }

    void show() {
        root = fnd::make<BaseViewController>();
        navigation = fnd::make<UINavigationController>();
        navigation->initWithRootViewController(root.get());
        setRoot(navigation.get());
        controller = fnd::make<LoginViewControllerNew>(classroom.get());
        navigation->pushViewControllerAnimated(controller.get(), false);
        runUntilIdle();
    }
    bool consoleOpened() const { return navigation->topViewController() == root.get(); }
    bool popupShown() const {
        CPopupView* popup = controller->creatAccountView();
        return popup && popup->window() && !popup->isHidden();
    }
    bool itemEnabled(CPopupView* popup, size_t index) const {
        return popup->items().at(index)->isEnabled();
    }
    std::string alertText() const {
        UIAlertView* alert = currentAlertView();
        return alert ? alert->message() : std::string();
    }
    void tapButton(LoginViewControllerNew::ButtonTag tag) {
        tap(controller->panelButton(tag));
        runUntilIdle();
    }
    void typePassword(const std::string& password) {
        AccountDetailView* card = controller->currentCard();
        ASSERT_NE(card, nullptr);
        tap(card->passwordView());
        if (!password.empty()) typeText(password);
        runUntilIdle();
    }
    void dismissAlert() {
        if (currentAlertView()) tapAlertButton(oc::localizedText("btn_ok"));
        runUntilIdle();
    }

    fnd::Ref<Classroom> classroom;
    fnd::Ref<BaseViewController> root;
    fnd::Ref<UINavigationController> navigation;
    fnd::Ref<LoginViewControllerNew> controller;
};

}  // namespace login_test
