// The hub after a real login on the simulated box: the teacher's two cards show what the box
// confirms (strategy, network, capacity, disk access), the policy card's choices reach the box
// and a refused or lost answer leaves the confirmed state shown; the user menu changes the
// password everywhere it is kept and logs out through the client; a refused token is renewed
// once, and a refused renewal leads back to the login; the station flag is polled only while
// the device manager is open; a student lands on the own disk.
#include <string>
#include <vector>

#include "Library/LibCloud/AccountStore.h"
#include "tests/Cloud/HubFixture.h"

namespace cloud_ui {
namespace {

TEST_F(HubOnTheBox, TheTeacherHomeShowsEveryStrategyTheBoxConfirms) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    EXPECT_TRUE(requestsTo(0, "/cloud/get-equip-list").size() == 1);
    EXPECT_EQ(DataCenter::sharedInstance().getLocalHostMac(), kLocalMac);
    expectSnapshot("cloud-hub-teacher-home");

    const std::string other = CommonUtils::cirraneText("followOtherSuccess");
    struct Case {
        const char* mode;
        const char* followMac;
        int64_t shown;  // curStrategyType
        std::string hint;
    } cases[] = {
        {"blacklist", "", 3, text("blackListPolicySettingSuccess")},
        {"whitelist", "", 4, text("whiteListPolicySettingSuccess")},
        {"follow", kLocalMac, 2, text("followLocalHostSuccess")},
        {"follow", kOtherMac, 2, other.substr(0, other.find("%@")) + kOtherName + "."},
        {"no_filter", "", 1, text("unlimitedPolicySettingSuccess")},
        {"something new", "", 1, text("unlimitedPolicySettingSuccess")},
    };
    for (const Case& c : cases) {
        changeBox([&](CloudBoxHttpState& s) {
            s.strategyMode = c.mode;
            s.followMac = c.followMac;
        });
        hub()->getStrategyMode();
        ASSERT_TRUE(settle(c.mode));
        AccessControlView* card = hub()->accessCtrlView();
        EXPECT_EQ(card->curStrategyType(), c.shown) << c.mode;
        EXPECT_EQ(selectedStrategy(), c.shown) << c.mode;
        EXPECT_EQ(card->policyHintLbl()->text(), c.hint) << c.mode;
        EXPECT_EQ(card->arcLayer(), nullptr) << "the ring ends with its animation";
        EXPECT_FALSE(card->pauseConnectView()) << c.mode;
    }

    // A closed network covers the buttons and turns the switch off.
    changeBox([](CloudBoxHttpState& s) { s.strategyMode = "network_closed"; });
    hub()->getStrategyMode();
    ASSERT_TRUE(settle("network_closed"));
    EXPECT_TRUE(hub()->accessCtrlView()->pauseConnectView());
    EXPECT_FALSE(hub()->accessCtrlView()->networkSwitch()->isOn());
    EXPECT_TRUE(hub()->accessCtrlView()->policyHintLbl()->isHidden());
}

// In a short window, a laptop's and a large one, the cards keep their pictures and texts
// whole: the four strategy buttons inside the policy card's middle, the ring and "Open to
// students" inside the disk card's, all clear of the top bar's Back.
TEST_F(HubOnTheBox, TheCardsKeepTheirPicturesAndTextsWholeAtEveryWindowSize) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    for (const CGSize size :
         {CGSizeMake(1024, 640), CGSizeMake(1366, 705), CGSizeMake(1920, 1017)}) {
        resizeWindow(size);
        runUntilIdle();
        SCOPED_TRACE(size.height);
        AccessControlView* policy = hub()->accessCtrlView();
        const CGRect middle = frameInWindow(policy->funcView());
        EXPECT_GE(CGRectGetMinY(frameInWindow(policy)), 64);
        ASSERT_EQ(policy->funcBtnGroup()->buttons().size(), 4u);
        for (UIButton* button : policy->funcBtnGroup()->buttons())
            EXPECT_TRUE(CGRectContainsRect(middle, frameInWindow(button)))
                << button->currentTitle();
        CloudBoxIndexView* disk = hub()->cloudBoxIndexView();
        const CGRect diskMiddle = frameInWindow(disk->funcView());
        EXPECT_TRUE(CGRectContainsRect(diskMiddle, frameInWindow(disk->capacityBkImgView())));
        UILabel* access = disk->cloudDiskEnableHint();
        EXPECT_EQ(access->text(), text("cloudDiskAccessOpen"));
        EXPECT_TRUE(CGRectContainsRect(diskMiddle, frameInWindow(access)));
        EXPECT_GE(access->bounds().size.height, access->sizeThatFits(CGSizeZero).height);
    }
}

TEST_F(HubOnTheBox, CapacityAndDiskAccessComeFromTheBox) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    CloudBoxIndexView* card = hub()->cloudBoxIndexView();
    EXPECT_EQ(card->usedCapacityLbl()->text(), "74.50");
    EXPECT_EQ(card->totalCapacityLbl()->text(), "100");
    EXPECT_TRUE(card->cloudBoxAccessSwitch()->isOn());
    EXPECT_TRUE(DataCenter::sharedInstance().getCloudDiskPath().value_or("").ends_with("/disk1"));

    struct Case {
        const char* total;
        const char* free;
        const char* used;
        const char* totalText;
        double share;
    } cases[] = {
        {"10G", "7.9375G", "2.07", "10", 207.0 / 1000},
        {"0G", "0G", "2.07", "10", 207.0 / 1000},  // no total: nothing changes
        {"32G", "40G", "0", "32", 0},
    };
    for (const Case& c : cases) {
        changeBox([&](CloudBoxHttpState& s) {
            s.capTotal = c.total;
            s.capFree = c.free;
            s.diskOpen = false;
        });
        hub()->reqCloudDiskInfo();
        ASSERT_TRUE(waitFor(std::string("the capacity of ") + c.total,
                            [&] { return !card->cloudBoxAccessSwitch()->isOn() && settled(); }));
        EXPECT_EQ(card->usedCapacityLbl()->text(), c.used) << c.total;
        EXPECT_EQ(card->totalCapacityLbl()->text(), c.totalText) << c.total;
        ASSERT_TRUE(card->usedShare()) << c.total;
        EXPECT_NEAR(*card->usedShare(), c.share, 1e-9) << c.total;
        changeBox([](CloudBoxHttpState& s) { s.diskOpen = true; });
        card->setCloudDiskAccessState(true);
    }

    // A box without a disk: the notice, and no access request.
    box(0).http->ClearRecords();
    changeBox([](CloudBoxHttpState& s) { s.diskAddress = ""; });
    hub()->reqCloudDiskInfo();
    ASSERT_TRUE(waitFor("the no-disk notice", [&] { return card->noDiskView() && settled(); }));
    EXPECT_TRUE(requestsTo(0, "/cloud/get-samba-vlan-status").empty());
}

TEST_F(HubOnTheBox, StrategyChoicesReachTheBoxAndFailuresKeepTheConfirmedOne) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    tapStrategy(AccessControlView::kStrategyBlackList);
    ASSERT_TRUE(settle("the black list"));
    EXPECT_EQ(box(0).http->State().strategyMode, "blacklist");
    EXPECT_EQ(selectedStrategy(), AccessControlView::kStrategyBlackList);
    expectSnapshot("cloud-hub-black-list");

    // Refused, then lost: the black list stays shown.
    script("/cloud/set-strategy-mode", R"({"errorcode": 1, "message": "refused"})");
    tapStrategy(AccessControlView::kStrategyWhiteList);
    ASSERT_TRUE(settle("the refused white list"));
    box(0).http->ClearScripts();
    dropAnswers("/cloud/set-strategy-mode");
    tapStrategy(AccessControlView::kStrategyNoFilter);
    ASSERT_TRUE(settle("the lost no-filter"));
    box(0).http->ClearScripts();
    EXPECT_EQ(requestsTo(0, "/cloud/set-strategy-mode").size(), 3u);
    EXPECT_EQ(selectedStrategy(), AccessControlView::kStrategyBlackList);
    EXPECT_EQ(hub()->accessCtrlView()->curStrategyType(), AccessControlView::kStrategyBlackList);

    // Follow asks whom; nothing was followed yet, so there is no latest-follow choice.
    tapStrategy(AccessControlView::kStrategyFollow);
    EXPECT_EQ(alertTitles(),
              (std::vector<std::string>{text("localHost"), text("other"), text("cancel")}));
    tapAction(text("localHost"));
    ASSERT_TRUE(settle("following this device"));
    EXPECT_EQ(box(0).http->State().followMac, kLocalMac);
    EXPECT_EQ(hub()->accessCtrlView()->curStrategyType(), AccessControlView::kStrategyFollow);
    EXPECT_TRUE(hub()->bFollowLocal());

    // Another device through the picker, which then becomes the latest followed.
    tapStrategy(AccessControlView::kStrategyFollow);
    tapAction(text("other"));
    ASSERT_TRUE(hub()->view()->viewWithTag(AccessCtrlMgrViewController::kFollowPickerTag));
    hub()->selectedItemNameMac(std::string(kOtherName), std::string(kOtherMac));
    ASSERT_TRUE(settle("following the projector"));
    EXPECT_FALSE(hub()->view()->viewWithTag(AccessCtrlMgrViewController::kFollowPickerTag));
    EXPECT_EQ(box(0).http->State().followMac, kOtherMac);
    EXPECT_EQ(DataCenter::sharedInstance().getLatestFollowName(), kOtherName);

    tapStrategy(AccessControlView::kStrategyFollow);
    const std::string latest = text("latestFollow") + kOtherName;
    EXPECT_EQ(alertTitles(),
              (std::vector<std::string>{text("localHost"), latest, text("other"), text("cancel")}));
    tapAction(latest);
    ASSERT_TRUE(settle("following the latest again"));
    EXPECT_EQ(requestsTo(0, "/cloud/set-strategy-mode").back().fields().at("mac"), kOtherMac);
    EXPECT_FALSE(hub()->bFollowLocal());
}

TEST_F(HubOnTheBox, TheNetworkSwitchFollowsTheBoxAndRevertsOnFailure) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    AccessControlView* card = hub()->accessCtrlView();
    tap(card->networkSwitch());
    ASSERT_TRUE(settle("the network closed"));
    EXPECT_EQ(box(0).http->State().strategyMode, "network_closed");
    EXPECT_TRUE(card->pauseConnectView());
    EXPECT_FALSE(hub()->bConnected());

    tap(card->networkSwitch());
    ASSERT_TRUE(settle("the network open"));
    const auto opened = requestsTo(0, "/cloud/set-net-status");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].fields().at("previous_mode"), "no_filter");
    EXPECT_EQ(opened[1].fields().count("mac"), 0u) << "only follow sends a MAC";
    EXPECT_FALSE(card->pauseConnectView());
    EXPECT_TRUE(hub()->bConnected());

    // Refused, then lost: the switch goes back on and the grid stays open.
    script("/cloud/set-net-status", R"({"errorcode": 1, "message": "refused"})");
    tap(card->networkSwitch());
    ASSERT_TRUE(settle("the refused closing"));
    EXPECT_TRUE(card->networkSwitch()->isOn());
    EXPECT_FALSE(card->pauseConnectView());
    box(0).http->ClearScripts();
    dropAnswers("/cloud/set-net-status");
    tap(card->networkSwitch());
    ASSERT_TRUE(settle("the lost closing"));
    EXPECT_TRUE(card->networkSwitch()->isOn());
    EXPECT_FALSE(card->pauseConnectView());
    EXPECT_EQ(box(0).http->State().strategyMode, "no_filter");
}

TEST_F(HubOnTheBox, ABridgedBoxShowsTheNoticeAndIsNotAskedForItsStrategy) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({.routed = false}));
    EXPECT_TRUE(hub()->accessCtrlView()->networkSwitch()->isHidden());
    EXPECT_FALSE(hub()->accessCtrlView()->policyMgrBtn()->isEnabled());
    EXPECT_TRUE(requestsTo(0, "/cloud/strategy-mode").empty());
    EXPECT_TRUE(requestsTo(0, "/cloud/get-equip-list").empty());
}

TEST_F(HubOnTheBox, ARefusedTokenIsRenewedOnceAndARefusedRenewalLeadsToTheLogin) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    changeBox([](CloudBoxHttpState& s) { s.token = "expired-elsewhere"; });
    hub()->getStrategyMode();
    tapStrategy(AccessControlView::kStrategyWhiteList);
    tap(hub()->cloudBoxIndexView()->cloudBoxAccessSwitch());
    ASSERT_TRUE(waitFor("one renewal", [&] {
        return requestsTo(0, "/cloud/auto-login").size() == 1 && settled();
    }));
    EXPECT_EQ(requestsTo(0, "/cloud/auto-login").size(), 1u);
    EXPECT_EQ(QZHttpRequest::sharedInstance().getToken(), box(0).http->State().token);
    EXPECT_TRUE(QZHttpRequest::sharedInstance().isHeartBeatRunning());

    // The renewal itself refused: one alert, then back to the login; nothing more leaves.
    changeBox([](CloudBoxHttpState& s) { s.token = "expired-again"; });
    script("/cloud/auto-login", R"({"errorcode": 3})");
    hub()->getStrategyMode();
    ASSERT_TRUE(waitFor("the renewal's alert", [&] { return alert() && settled(); }));
    EXPECT_EQ(alert()->title(), text("tokenInvalidHint"));
    EXPECT_EQ(requestsTo(0, "/cloud/auto-login").size(), 2u) << "no loop of renewals";
    EXPECT_EQ(alert()->actions().at(0)->style(), UIAlertActionStyleDestructive);
    tapAction(text("confirm"));
    ASSERT_TRUE(waitFor("the login screen", [&] {
        return manager().rootNaviController()->topViewController() == &login();
    }));
    box(0).http->ClearRecords();
    advance(60);
    EXPECT_TRUE(settle("a quiet minute"));
    EXPECT_EQ(sessionRequests(), std::vector<std::string>{});
}

TEST_F(HubOnTheBox, LogoutGoesThroughTheClientAndNothingFollows) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    tap(hub()->nameBtn());
    tapAction(text("logout"));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), text("logoutHint"));
    tapAction(text("cancel"));
    EXPECT_TRUE(hub());

    tap(hub()->userBtn());
    tapAction(text("logout"));
    tapAction(text("confirm"));
    ASSERT_TRUE(waitFor("the logout at the box",
                        [&] { return requestsTo(0, "/cloud/logout").size() == 1 && settled(); }));
    EXPECT_EQ(manager().rootNaviController()->topViewController(), &login());
    EXPECT_EQ(QZHttpRequest::sharedInstance().getToken(), "");
    EXPECT_FALSE(QZHttpRequest::sharedInstance().isHeartBeatRunning());
    EXPECT_FALSE(DataCenter::sharedInstance().getAccountPassword());
    box(0).http->ClearRecords();
    advance(60);
    EXPECT_TRUE(settle("a quiet minute"));
    EXPECT_EQ(sessionRequests(), std::vector<std::string>{});
}

}  // namespace

// A password change: refused with a wrong old password (the dialog stays), then kept by the
// box, the session and, where the teacher chose it, the remembered login.
void HubOnTheBox::changePassword(bool remember) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({.remember = remember}));
    tap(hub()->userBtn());
    tapAction(text("changePassword"));
    QZInputView* dialog = hub()->popView();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->tfArr().at(0)->isSecureTextEntry());
    EXPECT_TRUE(dialog->tfArr().at(1)->isSecureTextEntry());

    dialog->tfArr().at(0)->setText("not-the-password");
    dialog->tfArr().at(1)->setText("new-pw-1");
    uik::setAnimationMode(uik::AnimationMode::Timed);  // the tip stays for its seconds
    tap(dialog->okBtn());
    {
        // Said in words, beside the old password's field and clear of it (looked for as it
        // shows: it fades after a few seconds).
        UILabel* said = nullptr;
        ASSERT_TRUE(fnd::MainLoop::runUntil(
            [&] {
                said =
                    find<UILabel>([](UILabel* l) { return l->text() == text("oldPasswordWrong"); },
                                  UIWindow::keyWindow());
                return said != nullptr;
            },
            classroom_ui::kPatienceSeconds))
            << "the refusal is not said in words";
        EXPECT_FALSE(
            CGRectIntersectsRect(frameInWindow(said), frameInWindow(dialog->tfArr().at(0).get())));
    }
    uik::setAnimationMode(uik::AnimationMode::Immediate);
    ASSERT_TRUE(settle("the refused change"));
    EXPECT_TRUE(hub()->popView());
    EXPECT_EQ(box(0).http->State().accounts.at(kTeacherAccount).password, kTeacherPassword);

    dialog->tfArr().at(0)->setText(kTeacherPassword);
    tap(dialog->okBtn());
    ASSERT_TRUE(settle("the change"));
    EXPECT_FALSE(hub()->popView());
    EXPECT_EQ(box(0).http->State().accounts.at(kTeacherAccount).password, "new-pw-1");
    EXPECT_EQ(DataCenter::sharedInstance().getAccountPassword(), "new-pw-1");
    cloud::Account kept;
    ASSERT_TRUE(
        AccountStore(accountFolder(), fnd::AppPaths::library()).FindLastLogin(box(0).hwid(), kept));
    EXPECT_EQ(kept.m_strPassword, remember ? "new-pw-1" : "");

    // The next renewal uses the new password and keeps the teacher in.
    changeBox([](CloudBoxHttpState& s) { s.token = "expired"; });
    hub()->getStrategyMode();
    ASSERT_TRUE(waitFor("the renewal",
                        [&] { return !requestsTo(0, "/cloud/auto-login").empty() && settled(); }));
    EXPECT_EQ(requestsTo(0, "/cloud/auto-login").back().fields().at("password"), "new-pw-1");
    EXPECT_TRUE(hub());
}

namespace {

TEST_F(HubOnTheBox, APasswordChangeReachesTheBoxTheSessionAndTheRememberedLogin) {
    changePassword(true);
}

TEST_F(HubOnTheBox, APasswordChangeLeavesALoginWithoutPasswordWithout) { changePassword(false); }

TEST_F(HubOnTheBox, TheStationFlagIsPolledOnlyWhileTheDeviceManagerIsOpen) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    advance(AccessCtrlMgrViewController::kStationFlagSeconds * 2);
    EXPECT_TRUE(settle("the home a while"));
    EXPECT_TRUE(requestsTo(0, "/cloud/get-station-flag").empty());

    tap(hub()->accessCtrlView()->deviceMgrBtn());
    ASSERT_TRUE(hub()->deviceMgrView());
    ASSERT_TRUE(hub()->refreshTimer());
    EXPECT_TRUE(manager().rootNaviController()->isNavigationBarHidden());
    ASSERT_TRUE(settle("the device manager's requests"));
    const size_t lists = requestsTo(0, "/cloud/get-equip-list").size();

    // An unchanged flag asks nothing more; a changed one asks for the list once.
    advance(AccessCtrlMgrViewController::kStationFlagSeconds);
    ASSERT_TRUE(waitFor("a poll", [&] {
        return requestsTo(0, "/cloud/get-station-flag").size() == 1 && settled();
    }));
    EXPECT_EQ(requestsTo(0, "/cloud/get-equip-list").size(), lists);
    changeBox([](CloudBoxHttpState& s) { ++s.stationFlag; });
    advance(AccessCtrlMgrViewController::kStationFlagSeconds);
    ASSERT_TRUE(waitFor("a changed flag", [&] {
        return requestsTo(0, "/cloud/get-equip-list").size() == lists + 1 && settled();
    }));
    EXPECT_EQ(DataCenter::sharedInstance().getDeviceStatusFlag(), box(0).http->State().stationFlag);

    tap(hub()->backBtn());
    EXPECT_FALSE(hub()->refreshTimer());
    EXPECT_FALSE(hub()->deviceMgrView());
    EXPECT_FALSE(manager().rootNaviController()->isNavigationBarHidden());
    advance(AccessCtrlMgrViewController::kStationFlagSeconds * 3);
    EXPECT_TRUE(settle("the home again"));
    EXPECT_EQ(requestsTo(0, "/cloud/get-station-flag").size(), 2u);
}

TEST_F(HubOnTheBox, TheManagersOpenInContainersWithAWayBack) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({}));
    struct Case {
        const char* name;
        UIButton* button;
        UIView* (AccessCtrlMgrViewController::*view)() const;
    } cases[] = {
        {"devices", hub()->accessCtrlView()->deviceMgrBtn(),
         &AccessCtrlMgrViewController::deviceMgrView},
        {"website lists", hub()->accessCtrlView()->policyMgrBtn(),
         &AccessCtrlMgrViewController::wbListMgrView},
        {"accounts", hub()->cloudBoxIndexView()->accountMgrBtn(),
         &AccessCtrlMgrViewController::smbAccountMgrView},
        {"storage", hub()->cloudBoxIndexView()->storageMgrBtn(),
         &AccessCtrlMgrViewController::smbFileBrowseView},
    };
    for (const Case& c : cases) {
        tap(c.button);
        ASSERT_TRUE(settle(c.name));
        UIView* page = (hub()->*c.view)();
        ASSERT_TRUE(page) << c.name;
        EXPECT_TRUE(isVisible(page)) << c.name;
        EXPECT_EQ(hub()->backBtn()->titleForState(UIControlStateNormal), text("backToMain"));
        if (std::string(c.name) == "devices") expectSnapshot("cloud-hub-device-manager");
        tap(hub()->backBtn());
        EXPECT_FALSE((hub()->*c.view)()) << c.name;
        EXPECT_TRUE(isVisible(hub()->accessCtrlView())) << c.name;
    }
    EXPECT_EQ(hub()->whiteList()->size(), 0u) << "the website list manager asked for the list";
}

TEST_F(HubOnTheBox, AStudentLandsOnTheOwnDisk) {
    ASSERT_NO_FATAL_FAILURE(loginToHub({.account = kStudentAccount, .password = kStudentPassword}));
    EXPECT_FALSE(hub()->accessCtrlView());
    ASSERT_TRUE(hub()->smbFileBrowseView());
    EXPECT_TRUE(hub()->backBtn()->isHidden());
    UINavigationController* navigation = manager().rootNaviController();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    for (const bool hidden : {true, true, false}) {
        NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
            kNavigationBarHiddenNoti, nullptr, {{kNavigationBarHiddenKey, fnd::Value(hidden)}});
        EXPECT_EQ(navigation->isNavigationBarHidden(), hidden);
    }

    // A student's logout needs no confirmation.
    tap(hub()->userBtn());
    tapAction(text("logout"));
    ASSERT_TRUE(waitFor("the student's logout",
                        [&] { return requestsTo(0, "/cloud/logout").size() == 1 && settled(); }));
    EXPECT_EQ(navigation->topViewController(), &login());
}

}  // namespace
}  // namespace cloud_ui
