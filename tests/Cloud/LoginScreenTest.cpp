// The box login screen alone, fed discovery events by hand: the list it keeps and the view it
// shows, the working mode of the logged-in box, the remembered account that only pre-fills,
// the password field's refused edit actions and the manual address dialog's checks.
#include "Library/LibCloud/DataCenter.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/LoginViewController.h"

namespace {

using Shown = LoginViewController::Shown;

fnd::Ref<ApInfo> Box(const std::string& hwid, const std::string& ip = "10.0.0.5") {
    auto box = fnd::make<ApInfo>();
    box->setM_strHWID(hwid);
    box->setM_strHostName("Host " + hwid);
    box->setM_strDescription("Desc " + hwid);
    box->setM_strIp(ip);
    box->setM_strMode("bridge");
    return box;
}

std::vector<std::string> Hwids(const LoginView::ApList& list) {
    std::vector<std::string> out;
    for (const auto& box : list) out.push_back(box->m_strHWID());
    return out;
}

class BoxLoginScreen : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        m_screen = fnd::make<LoginViewController>();
        m_navigation = fnd::make<UINavigationController>();
        m_navigation->initWithRootViewController(m_screen.get());
        setRoot(m_navigation.get());
    }
    void TearDown() override {
        setRoot(nullptr);
        m_navigation = nullptr;
        m_screen = nullptr;
        UITestCase::TearDown();
    }
    fnd::Ref<LoginViewController> m_screen;
    fnd::Ref<UINavigationController> m_navigation;
};

TEST_F(BoxLoginScreen, DiscoveryEventsKeepTheListAndChooseTheView) {
    EXPECT_EQ(m_screen->shown(), Shown::NoBox);
    EXPECT_TRUE(isVisible(m_screen->noApView()));
    m_screen->loadViewWithAPType(Box("A").get(), 1);
    m_screen->loadViewWithAPType(Box("A").get(), 1);  // listed already: no second entry
    m_screen->loadViewWithAPType(Box("B").get(), 2);
    EXPECT_EQ(Hwids(m_screen->apList()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(m_screen->shown(), Shown::Login);
    EXPECT_EQ(m_screen->loginView()->apListView()->contentViewArr().size(), 2u);

    m_screen->loadViewWithAPType(Box("Z").get(), 0);  // not listed: refreshed unchanged
    EXPECT_EQ(Hwids(m_screen->apList()), (std::vector<std::string>{"A", "B"}));
    m_screen->loadViewWithAPType(Box("A").get(), 0);
    EXPECT_EQ(m_screen->shown(), Shown::Login);
    m_screen->loadViewWithAPType(Box("B").get(), 0);
    EXPECT_EQ(m_screen->shown(), Shown::NoBox);

    m_screen->loadViewWithAPType(Box("C").get(), 1);
    m_screen->networkChanged(false);
    EXPECT_EQ(m_screen->shown(), Shown::NoNetwork);
    EXPECT_TRUE(m_screen->apList().empty());
    m_screen->networkChanged(true);
    EXPECT_EQ(m_screen->shown(), Shown::NoBox) << "until a discovery event arrives";
}

TEST_F(BoxLoginScreen, AChangedLoggedInBoxUpdatesTheStoredModeButNotThePanel) {
    DataCenter& session = DataCenter::sharedInstance();
    session.setHwid(std::string("A"));
    session.setAPWorkingMode(std::string("bridge"));
    m_screen->loadViewWithAPType(Box("A").get(), 1);
    auto changed = Box("A");
    changed->setM_strMode("routed-AP");
    changed->setM_strDescription("Moved");
    m_screen->loadViewWithAPType(changed.get(), 7);
    EXPECT_TRUE(session.isAPRoutingMode());
    EXPECT_EQ(m_screen->apList().at(0)->m_strDescription(), "Moved");
    EXPECT_EQ(m_screen->loginView()->apDiscriptionLbl()->text(), "Desc A");
    session.setHwid(std::nullopt);
}

TEST_F(BoxLoginScreen, ARememberedAccountElsewhereOrWithoutPasswordOnlyPreFills) {
    struct Case {
        const char* name;
        const char* password;
        const char* lastIp;
    };
    for (const Case& c : {Case{"another address", "pw", "10.0.0.9"}, Case{"no address", "pw", ""},
                          Case{"no password", "", "10.0.0.5"}}) {
        SCOPED_TRACE(c.name);
        auto box = Box("K");
        box->setM_strAccountName("t1");
        box->setM_strPassword(c.password);
        box->setM_strLastLoginIp(c.lastIp);
        m_screen->loginView()->accountTextField()->setText("");
        m_screen->loadViewWithAPType(box.get(), 3);
        EXPECT_EQ(m_screen->loginView()->accountTextField()->text(), "t1");
        EXPECT_EQ(m_screen->loginView()->passwordTextField()->text(), "");
        EXPECT_TRUE(m_screen->loginView()->loginBtn()->isEnabled());
        EXPECT_EQ(currentAlertController(), nullptr);
        m_screen->loadViewWithAPType(box.get(), 0);
    }
    EXPECT_FALSE(m_screen->loginView()->rememberSwitch()->isOn()) << "off unless remembered";
}

TEST_F(BoxLoginScreen, ThePasswordFieldRefusesCopyPasteAndSelect) {
    NOCopyPasteTextField* field = m_screen->loginView()->passwordTextField();
    field->setText("secret");
    for (const char* action : {"copy:", "paste:", "select:", "selectAll:"})
        EXPECT_FALSE(field->canPerformActionWithSender(action, nullptr)) << action;
    EXPECT_TRUE(field->isSecureTextEntry());
}

TEST_F(BoxLoginScreen, TheAddressDialogChecksTheAddressAndThePort) {
    m_screen->ipConfigAction();
    runUntilIdle();
    UIAlertController* alert = m_screen->addressAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->textFields().size(), 2u);
    UIAlertAction* confirm = alert->actions().at(1).get();
    EXPECT_TRUE(confirm->isEnabled());
    struct Step {
        size_t field;
        const char* text;
        bool enabled;
    };
    for (const Step& s : {Step{0, "10.0.0.256", false}, Step{0, "10.0.0.25", true},
                          Step{1, "0123", false}, Step{1, "", true}, Step{1, "8080", true}}) {
        SCOPED_TRACE(s.text);
        UITextField* field = alert->textFields().at(s.field).get();
        if (*s.text) {
            field->setText("");
            typeInto(field, s.text);
        } else {
            typeInto(field, "");
            pressBackspace(static_cast<int>(field->text().size()));
        }
        ASSERT_EQ(field->text(), s.text);
        EXPECT_EQ(confirm->isEnabled(), s.enabled);
    }
    m_screen->dismissViewControllerAnimatedCompletion(false);
    runUntilIdle();
}

}  // namespace
