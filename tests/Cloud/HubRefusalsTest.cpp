// The hub when the box refuses a token or answers oddly: a switch refused for an expired token
// goes back to what the box confirmed once the login is renewed, and says so; every spinner
// ends with the request that showed it; a renewal answer without a token is a failed renewal;
// a logout leaves only a remembered password in the login field; the disk's capacity reads
// the same under a decimal-comma locale.
#include <string>

#include "View/Cloud/CloudBoxIndexView.h"
#include "View/Cloud/DeviceManagerView.h"
#include "tests/Cloud/DecimalCommaLocale.h"
#include "tests/Cloud/HubFixture.h"

namespace cloud_ui {
namespace {

class HubRefusals : public HubOnTheBox {
protected:
    size_t renewals() { return requestsTo(0, "/cloud/auto-login").size(); }
    void expireToken(const std::string& token) {
        changeBox([&](CloudBoxHttpState& s) { s.token = token; });
    }
    void letTipsFade() {
        advance(CommonUtilsUI::kToastShowSeconds + CommonUtilsUI::kToastFadeSeconds + 0.5);
        runUntilIdle();
    }
    // Logs in with or without remembering the password, logs out, and reads the field.
    std::string passwordAfterLogout(bool remember) {
        loginToHub({.remember = remember});
        tap(hub()->userBtn());
        tapAction(text("logout"));
        tapAction(text("confirm"));
        EXPECT_TRUE(waitFor("the login screen", [&] {
            return manager().rootNaviController()->topViewController() == &login() && settled();
        }));
        return login().loginView()->passwordTextField()->text();
    }
};

TEST_F(HubRefusals, ASwitchRefusedForItsTokenReturnsToTheConfirmedStateAfterTheRenewal) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    uik::setAnimationMode(uik::AnimationMode::Timed);  // the tips stay for their seconds
    AccessControlView* policy = hub()->accessCtrlView();
    CloudBoxIndexView* disk = hub()->cloudBoxIndexView();
    ASSERT_TRUE(policy->networkSwitch()->isOn());
    ASSERT_TRUE(disk->cloudBoxAccessSwitch()->isOn());
    const struct Case {
        const char* name;
        UISwitch* control;
    } cases[] = {{"internet", policy->networkSwitch()},
                 {"disk access", disk->cloudBoxAccessSwitch()}};
    size_t renewed = 0;
    for (const Case& c : cases) {
        expireToken(std::string("expired-for-") + c.name);
        tap(c.control);
        ++renewed;
        ASSERT_TRUE(waitFor(std::string("the renewal after ") + c.name,
                            [&] { return renewals() == renewed && settled(); }));
        EXPECT_TRUE(c.control->isOn()) << c.name << ": the box kept it on";
        EXPECT_TRUE(findByText(text("switchRefusedLoginRenewed"))) << c.name;
        letTipsFade();
    }
    EXPECT_FALSE(policy->pauseConnectView());
    EXPECT_EQ(disk->cloudDiskEnableHint()->text(), text("cloudDiskAccessOpen"));
    EXPECT_EQ(box(0).http->State().strategyMode, "no_filter");
    EXPECT_TRUE(box(0).http->State().diskOpen);
}

TEST_F(HubRefusals, EverySpinnerEndsWithTheRequestThatShowedIt) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    tap(hub()->accessCtrlView()->deviceMgrBtn());
    ASSERT_TRUE(settle("the device manager"));
    auto* devices = dynamic_cast<DeviceManagerView*>(hub()->deviceMgrView());
    ASSERT_TRUE(devices);
    UIView* window = UIWindow::keyWindow();

    // The hub's own request waits at the box while the panel's is refused for its token.
    SimScript held;
    held.hold = true;
    held.body = R"({"errorcode": 0, "mode": "no_filter"})";
    box(0).http->Script("/cloud/strategy-mode", held);
    hub()->getStrategyMode();
    ASSERT_EQ(CommonUtilsUI::activityIndicatorCount(window), 1);
    expireToken("expired-under-the-panel");
    devices->sendDeviceListReq();
    ASSERT_TRUE(waitFor("the panel's refusal and the renewal", [&] {
        return renewals() == 1 && QZHttpRequest::sharedInstance().requestsInFlight() == 1;
    }));
    runUntilIdle();
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(devices), 0) << "the refused list's spinner";
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(window), 1) << "the waiting request's own";

    box(0).http->Release("/cloud/strategy-mode");
    ASSERT_TRUE(settle("the strategy's answer"));
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(window), 0);
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(devices), 0);
}

TEST_F(HubRefusals, ARenewalAnswerWithoutATokenLeadsBackToTheLogin) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    expireToken("expired");
    script("/cloud/auto-login", R"({"errorcode": 0, "accountType": "teacher"})");
    hub()->getStrategyMode();
    ASSERT_TRUE(waitFor("the renewal's alert", [&] { return alert() && settled(); }));
    EXPECT_EQ(alert()->title(), text("tokenInvalidHint"));
    tapAction(text("confirm"));
    ASSERT_TRUE(waitFor("the login screen", [&] {
        return manager().rootNaviController()->topViewController() == &login();
    }));
    advance(60);
    EXPECT_TRUE(settle("a quiet minute"));
    EXPECT_EQ(renewals(), 1u) << "no renewal every heart beat";
}

TEST_F(HubRefusals, ALogoutLeavesAnUnrememberedPasswordOutOfTheField) {
    EXPECT_EQ(passwordAfterLogout(false), "");
}

TEST_F(HubRefusals, ALogoutLeavesARememberedPasswordInTheField) {
    EXPECT_EQ(passwordAfterLogout(true), kTeacherPassword);
}

TEST_F(HubRefusals, CapacityReadsTheSameUnderADecimalCommaLocale) {
    DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.why();
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    CloudBoxIndexView* card = hub()->cloudBoxIndexView();
    EXPECT_EQ(card->usedCapacityLbl()->text(), "74.50");
    EXPECT_EQ(card->totalCapacityLbl()->text(), "100");
    ASSERT_TRUE(card->usedShare());
    EXPECT_NEAR(*card->usedShare(), 0.745, 1e-9);
}

}  // namespace
}  // namespace cloud_ui
