// The hub after a real login on the simulated box, shared by the hub's tests: box 0 with this
// device and a projector on its list, the login, and helpers that wait for the hub to settle,
// script the box's answers and tap the hub's alerts. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/LoginView.h"
#include "tests/Cloud/CloudScreensFixture.h"

namespace cloud_ui {

inline constexpr const char* kLocalMac = "02:00:00:00:aa:01";
inline constexpr const char* kOtherMac = "02:00:00:00:aa:02";
inline constexpr const char* kOtherName = "Projector";

inline std::string text(const std::string& key) { return CommonUtils::cirraneText(key); }

class HubOnTheBox : public CloudScreensTest {
protected:
    struct Login {
        const char* account = kTeacherAccount;
        const char* password = kTeacherPassword;
        bool routed = true;
        bool remember = false;
    };

    // Box 0 with this device and a projector on its list logs the account in; waits until the
    // hub has its first answers.
    void loginToHub(const Login& how) {
        // Nothing followed on this device yet, whatever ran before.
        DataCenter::sharedInstance().setLatestFollowMacName(std::string(), std::string());
        startBoxes(1);
        CloudBoxState announced = box(0).announcer->State();
        announced.mode = how.routed ? "routed-AP" : "bridge";
        box(0).announcer->SetState(announced);
        CloudBoxHttpState state = box(0).http->State();
        state.devices = {
            {{"name", "This tablet"}, {"mac_address", kLocalMac}, {"is_localhost", "Y"}},
            {{"name", kOtherName}, {"mac_address", kOtherMac}, {"is_localhost", "N"}}};
        state.capTotal = "100G";
        state.capFree = "25.5G";
        box(0).http->SetState(state);
        startManager();
        ASSERT_TRUE(announce(0));
        login().loginView()->rememberSwitch()->setOn(how.remember);
        typeLogin(how.account, how.password);
        ASSERT_TRUE(waitFor("the hub after the login", [&] { return hub() != nullptr; }));
        const bool teacher = std::string(how.account) == kTeacherAccount;
        ASSERT_TRUE(waitFor("the hub's first answers", [&] {
            return (!teacher || requestsTo(0, "/cloud/get-samba-vlan-status").size() == 1) &&
                   (!how.routed || !teacher || hub()->accessCtrlView()->curStrategyType() != 0) &&
                   settled();
        }));
    }
    AccessCtrlMgrViewController* hub() {
        return dynamic_cast<AccessCtrlMgrViewController*>(
            manager().rootNaviController()->topViewController());
    }
    bool overlayGone() { return CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()) == 0; }
    // Nothing in flight and no overlay left.
    bool settled() {
        return QZHttpRequest::sharedInstance().requestsInFlight() == 0 && overlayGone();
    }
    testing::AssertionResult settle(const std::string& what) {
        return waitFor(what, [&] { return settled(); });
    }
    void script(const std::string& path, const std::string& body) {
        SimScript answer;
        answer.body = body;
        box(0).http->Script(path, answer);
    }
    void dropAnswers(const std::string& path) {
        SimScript drop;
        drop.closeConnection = true;
        box(0).http->Script(path, drop);
    }
    template <class Change>
    void changeBox(Change change) {
        CloudBoxHttpState state = box(0).http->State();
        change(state);
        box(0).http->SetState(state);
    }
    // The alert or menu the hub shows, else the one on top of the window.
    UIAlertController* alert() {
        if (AccessCtrlMgrViewController* shown = hub())
            if (auto* own = dynamic_cast<UIAlertController*>(shown->presentedViewController()))
                return own;
        return dynamic_cast<UIAlertController*>(uik::topViewController(UIWindow::keyWindow()));
    }
    void tapAction(const std::string& title) {
        UIAlertController* shown = alert();
        ASSERT_TRUE(shown) << "no alert for " << title;
        UIButton* button = shown->buttonForAction(title);
        ASSERT_TRUE(button) << "no action " << title;
        tap(button);
        runUntilIdle();
    }
    std::vector<std::string> alertTitles() {
        std::vector<std::string> titles;
        if (UIAlertController* shown = alert())
            for (const auto& action : shown->actions()) titles.push_back(action->title());
        return titles;
    }
    void tapStrategy(int64_t type) {
        tap(hub()->accessCtrlView()->funcBtnGroup()->buttonWithId(type));
        runUntilIdle();
    }
    // What reached the box but the login screen's box-info probes.
    std::vector<std::string> sessionRequests() {
        std::vector<std::string> paths;
        for (const SimRecord& r : box(0).http->Records())
            if (r.path != "/cloud/info") paths.push_back(r.path);
        return paths;
    }
    int64_t selectedStrategy() { return hub()->accessCtrlView()->funcBtnGroup()->selectedId(); }
    void changePassword(bool remember);
};

}  // namespace cloud_ui
