// What the quiz paper's tests share: a spy on one notification name, and a fixture whose root
// view hosts the popups' dimmed layer.
#pragma once

#include <vector>

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace quizpaper_test {

// Every notification of one name, with its user info.
class Heard {
public:
    explicit Heard(const char* name)
        : m_token(NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
              name, nullptr, nullptr,
              [this](NSNotification* n) { infos.push_back(n->userInfo()); })) {}
    std::vector<fnd::Dictionary> infos;

private:
    fnd::ObserverToken m_token;
};

class PopupHostTest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        setRoot(root.get());
        TopView::setSuperView(root->view());
    }
    void TearDown() override {
        TopView::setSuperView(nullptr);
        UITestCase::TearDown();
    }
    fnd::Ref<BaseViewController> root = fnd::make<BaseViewController>();
};

}  // namespace quizpaper_test
