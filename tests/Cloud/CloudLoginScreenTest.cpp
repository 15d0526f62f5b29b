// The cloud part from its entry: the manager made in the teacher's host finds simulated boxes
// on their own hosts; discovery events and network changes switch the login screen's views;
// logins of a teacher and a student against the box; the remembered login's automatic use
// only at the address it was made at; the demo timer; restarts of discovery.
#include <algorithm>
#include <cmath>

#include "Library/LibCloud/AccountStore.h"
#include "Library/LibCloud/CloudMulticast.h"
#include "Library/LibCloud/CloudProcess.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/QZPickerView.h"
#include "tests/Cloud/CloudScreensFixture.h"

namespace cloud_ui {
namespace {

using Shown = LoginViewController::Shown;

class CloudLoginScreen : public CloudScreensTest {
protected:
    bool hubShown() {
        UINavigationController* navigation = manager().rootNaviController();
        return dynamic_cast<AccessCtrlMgrViewController*>(navigation->topViewController());
    }
    // One virtual second for the ageing thread, and its pass over the box list.
    testing::AssertionResult ageingPass() {
        CloudProcess* process = CloudMulticast::getProcessObject();
        if (!process) return testing::AssertionFailure() << "discovery is not running";
        const uint64_t before = process->AgeingPasses();
        advance(1.0);
        return waitFor("an ageing pass", [&] { return process->AgeingPasses() > before; });
    }
};

TEST_F(CloudLoginScreen, DiscoveryEventsAndNetworkChangesSwitchTheViews) {
    startBoxes(2);
    startManager();
    EXPECT_EQ(login().shown(), Shown::NoBox) << "at start, before any event";
    expectSnapshot("cloud-login-no-box");

    ASSERT_TRUE(announce(0));  // event 2: a box without a remembered account
    EXPECT_EQ(login().shown(), Shown::Login);
    ASSERT_TRUE(announce(1));
    EXPECT_EQ(login().apList().size(), 2u);
    EXPECT_EQ(login().loginView()->apNameLbl()->text(), "Cloud box 1");

    // Event 7: the known box's description changes; the list entry follows, the panel not.
    CloudBoxState changed = box(0).announcer->State();
    changed.description = "Moved to the library";
    box(0).announcer->SetState(changed);
    ASSERT_TRUE(box(0).announcer->AnnounceNow());
    ASSERT_TRUE(waitFor("event 7", [&] {
        return login().apList().at(0)->m_strDescription() == "Moved to the library";
    }));
    EXPECT_EQ(login().loginView()->apDiscriptionLbl()->text(), "Room 101");

    manager().reachManager()->setStatusForTesting(NotReachable);
    ASSERT_TRUE(
        waitFor("the no-network notice", [&] { return login().shown() == Shown::NoNetwork; }));
    EXPECT_TRUE(login().apList().empty());
    manager().reachManager()->setStatusForTesting(ReachableViaWiFi);
    ASSERT_TRUE(waitFor("the no-box notice", [&] { return login().shown() == Shown::NoBox; }));
    ASSERT_TRUE(ageingPass()) << "discovery empties its list at its next pass";

    // Event 1 after the box was seen before, then event 0: box 1 falls silent, its probe's
    // connection is closed, and the failed probe removes it.
    box(0).http->Script("/cloud/info", SimScript{.closeConnection = true});
    ASSERT_TRUE(announce(0));
    ASSERT_TRUE(announce(1));
    EXPECT_EQ(login().shown(), Shown::Login);
    for (int second = 0; second < 7; ++second) {
        // Heard before the second passes: a late one would leave box 2 looking silent.
        CloudProcess* process = CloudMulticast::getProcessObject();
        ASSERT_NE(process, nullptr);
        const uint64_t heard = process->AnnouncementsSeen();
        ASSERT_TRUE(box(1).announcer->AnnounceNow());
        ASSERT_TRUE(waitFor("box 2's announcement heard",
                            [&] { return process->AnnouncementsSeen() > heard; }));
        ASSERT_TRUE(ageingPass());
    }
    ASSERT_TRUE(
        waitFor("event 0 for the silent box", [&] { return login().apList().size() == 1; }));
    EXPECT_EQ(login().apList().at(0)->m_strHWID(), "BOX2");
    EXPECT_FALSE(requestsTo(0, "/cloud/info").empty()) << "the silent box was probed";
    EXPECT_TRUE(requestsTo(1, "/cloud/info").empty()) << "the announcing one not";
    EXPECT_EQ(login().shown(), Shown::Login);
}

TEST_F(CloudLoginScreen, LoginViewWithThreeBoxesLooksRight) {
    startBoxes(3);
    startManager();
    for (size_t k = 0; k < 3; ++k) ASSERT_TRUE(announce(k));
    EXPECT_EQ(login().loginView()->apListView()->contentViewArr().size(), 3u);
    runUntilIdle();
    advance(1.0);
    expectSnapshot("cloud-login-three-boxes");
}

// The window grows with the third box at the centre: the box stays on the centre line, under
// its name.
TEST_F(CloudLoginScreen, TheCentreBoxStaysUnderItsNameWhenTheWindowGrows) {
    resizeWindow(CGSizeMake(1366, 705));
    startBoxes(3);
    startManager();
    for (size_t k = 0; k < 3; ++k) ASSERT_TRUE(announce(k));
    QZPickerView* picker = login().loginView()->apListView();
    picker->scrollToIndex(2);
    advance(1.0);
    ASSERT_EQ(picker->centerIndex(), 2);
    for (const CGSize size : {CGSizeMake(1920, 1017), CGSizeMake(1366, 705)}) {
        resizeWindow(size);
        advance(1.0);
        EXPECT_EQ(picker->centerIndex(), 2) << size.width;
        UILabel* name = login().loginView()->apNameLbl();
        EXPECT_EQ(name->text(), "Cloud box 3");
        UIView* tile = picker->contentViewArr()[2].get();
        EXPECT_NEAR(CGRectGetMidX(frameInWindow(tile)), CGRectGetMidX(frameInWindow(name)), 1)
            << size.width;
    }
}

// In the lowest window the panel rises clear of the logo at the foot, still inside the window.
TEST_F(CloudLoginScreen, InTheLowestWindowThePanelStaysClearOfTheLogo) {
    resizeWindow(CGSizeMake(1024, 640));
    startBoxes(1);
    startManager();
    ASSERT_TRUE(announce(0));
    advance(1.0);
    const CGRect panel = frameInWindow(login().loginView());
    EXPECT_GE(panel.origin.y, 0);
    const UIImageView* logo = nullptr;
    for (const auto& sub : login().view()->subviews()) {
        auto* image = dynamic_cast<UIImageView*>(sub.get());
        if (image && image->frame().size.height < login().view()->bounds().size.height)
            logo = image;  // not the background, which fills the screen
    }
    ASSERT_TRUE(logo);
    EXPECT_LT(CGRectGetMaxY(panel), CGRectGetMinY(frameInWindow(logo)));
}

TEST_F(CloudLoginScreen, TeacherLoginFillsTheSessionStartsTheHeartBeatAndKeepsNoPassword) {
    startBoxes(1);
    CloudBoxHttpState state = box(0).http->State();
    state.box.mode = "routed-AP";
    box(0).http->SetState(state);
    box(0).announcer->SetState(state.box);
    // The hub's first question waits at the box until the Back below has been tried.
    SimScript held;
    held.hold = true;
    box(0).http->Script("/cloud/strategy-mode", held);
    startManager();
    ASSERT_TRUE(announce(0));
    typeLogin(kTeacherAccount, kTeacherPassword);
    ASSERT_TRUE(waitFor("the hub after the login", [&] { return hubShown(); }));

    const std::vector<SimRecord> logins = requestsTo(0, "/cloud/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].body.at("account"), kTeacherAccount);
    DataCenter& session = DataCenter::sharedInstance();
    EXPECT_TRUE(session.isTeacher());
    EXPECT_EQ(session.getAccountName(), kTeacherAccount);
    EXPECT_EQ(session.getHwid(), "BOX1");
    EXPECT_TRUE(session.isAPRoutingMode());
    session.setCloudDiskPath(std::string("disk1"));
    EXPECT_EQ(session.getCloudDiskPath(), "smb://" + box(0).host->address + "/disk1");
    EXPECT_EQ(QZHttpRequest::sharedInstance().getToken(), box(0).http->State().token)
        << "the token the box issued";
    EXPECT_FALSE(QZHttpRequest::sharedInstance().getToken().empty());
    EXPECT_TRUE(QZHttpRequest::sharedInstance().isHeartBeatRunning());
    EXPECT_TRUE(login().getLoginStatus());

    // The switch was off: the account and the box's address are kept, the password not.
    const std::vector<cloud::Account> kept =
        AccountStore(accountFolder(), fnd::AppPaths::library()).Accounts();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].m_strAccountName, kTeacherAccount);
    EXPECT_EQ(kept[0].m_strPassword, "");
    EXPECT_EQ(kept[0].m_strLastLoginIp, box(0).host->address);

    // The hub's back button leaves the cloud part.
    bool quit = false;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        kQuitLumoraNoti, nullptr, nullptr, [&quit](NSNotification*) { quit = true; });
    auto* hub = dynamic_cast<AccessCtrlMgrViewController*>(
        manager().rootNaviController()->topViewController());
    ASSERT_NE(hub->backButton(), nullptr);
    // While the box is answering, the overlay takes the tap: the hub does not leave with its
    // switches half known. Once the answer is in, Back leaves.
    ASSERT_TRUE(waitFor("the strategy request",
                        [&] { return !requestsTo(0, "/cloud/strategy-mode").empty(); }));
    ASSERT_GT(CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()), 0);
    tap(hub->backButton());
    pressEscape();
    EXPECT_FALSE(quit);
    EXPECT_TRUE(hubShown());
    box(0).http->ClearScripts();
    box(0).http->Release("/cloud/strategy-mode");
    ASSERT_TRUE(waitFor("the strategy answer", [&] {
        return CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()) == 0;
    }));
    tap(hub->backButton());
    EXPECT_TRUE(quit);
}

// A login the box refuses for its credentials is said in words, beside the password field and
// clear of it and of Log in under it, and the login stays.
TEST_F(CloudLoginScreen, AWrongPasswordIsSaidInWordsBesideThePasswordField) {
    startBoxes(1);
    startManager();
    ASSERT_TRUE(announce(0));
    uik::setAnimationMode(uik::AnimationMode::Timed);  // the tip stays for its seconds
    typeLogin(kTeacherAccount, "wrongpass1");
    const std::string words = CommonUtils::cirraneText("wrongAccountOrPassword");
    // Looked for as it shows: it fades after a few seconds.
    UILabel* said = nullptr;
    ASSERT_TRUE(fnd::MainLoop::runUntil(
        [&] {
            said = find<UILabel>([&](UILabel* l) { return l->text() == words; },
                                 UIWindow::keyWindow());
            return said != nullptr;
        },
        classroom_ui::kPatienceSeconds))
        << "the refusal is not said in words";
    UIView* password = login().loginView()->passwordTextField();
    const CGRect tip = frameInWindow(said->superview());
    EXPECT_FALSE(CGRectIntersectsRect(tip, frameInWindow(password)));
    for (UIView* control : {static_cast<UIView*>(login().loginView()->loginBtn()),
                            static_cast<UIView*>(login().loginView()->accountTextField())})
        EXPECT_FALSE(CGRectIntersectsRect(tip, frameInWindow(control))) << "over Log in";
    EXPECT_TRUE(CGRectContainsRect(UIWindow::keyWindow()->bounds(), tip));
    EXPECT_FALSE(hubShown());
}

TEST_F(CloudLoginScreen, EscapeOnTheLoginScreenLeavesAsBackDoes) {
    startBoxes(1);
    startManager();
    ASSERT_TRUE(announce(0));
    bool quit = false;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        kQuitLumoraNoti, nullptr, nullptr, [&quit](NSNotification*) { quit = true; });
    ASSERT_TRUE(login().backButton() && login().backButton()->window());
    pressEscape();
    EXPECT_TRUE(quit);
}

TEST_F(CloudLoginScreen, StudentLoginSetsNoTokenAndTheSwitchKeepsThePassword) {
    startBoxes(1);
    startManager();
    ASSERT_TRUE(announce(0));
    login().loginView()->rememberSwitch()->setOn(true);
    typeLogin(kStudentAccount, kStudentPassword);
    ASSERT_TRUE(waitFor("the hub after the login", [&] { return hubShown(); }));
    EXPECT_FALSE(DataCenter::sharedInstance().isTeacher());
    // The login installs no token. The student's hub then asks for the account's disk use with
    // the empty token; the box refuses it and the hub logs in again, whose answer alone may
    // already have installed the box's new token and started the heart beat.
    const std::string token = QZHttpRequest::sharedInstance().getToken();
    const bool renewing = !requestsTo(0, "/cloud/auto-login").empty();
    EXPECT_TRUE(token.empty() || (renewing && token == box(0).http->State().token)) << token;
    EXPECT_EQ(QZHttpRequest::sharedInstance().isHeartBeatRunning(), !token.empty());
    ASSERT_TRUE(waitFor("the hub's renewed login",
                        [] { return !QZHttpRequest::sharedInstance().getToken().empty(); }));
    EXPECT_EQ(QZHttpRequest::sharedInstance().getToken(), box(0).http->State().token);
    EXPECT_TRUE(QZHttpRequest::sharedInstance().isHeartBeatRunning());
    const std::vector<cloud::Account> kept =
        AccountStore(accountFolder(), fnd::AppPaths::library()).Accounts();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].m_strPassword, kStudentPassword);
}

TEST_F(CloudLoginScreen, RememberedLoginIsUsedByItselfOnlyAtItsOwnAddress) {
    struct Case {
        const char* name;
        bool withPassword;
        bool announcedElsewhere;  // the remembered hwid announced from another host
        bool logsIn;
    };
    for (const Case& c :
         {Case{"same address", true, false, true}, Case{"another host", true, true, false},
          Case{"no password kept", false, false, false}}) {
        SCOPED_TRACE(c.name);
        startBoxes(2);
        rememberLogin(0, box(0).host->address, c.withPassword);
        size_t announcer = 0;
        if (c.announcedElsewhere) {
            box(1).announcer->SetState([&] {
                CloudBoxState s = box(1).announcer->State();
                s.hwid = box(0).hwid();
                return s;
            }());
            announcer = 1;
        }
        startManager();
        ASSERT_TRUE(box(announcer).announcer->AnnounceNow());
        ASSERT_TRUE(waitFor("the only box listed", [&] { return login().apList().size() == 1; }));
        EXPECT_EQ(login().loginView()->accountTextField()->text(), kTeacherAccount);
        if (c.logsIn) {
            ASSERT_TRUE(waitFor("the automatic login", [&] { return hubShown(); }));
            EXPECT_EQ(requestsTo(0, "/cloud/login").size(), 1u);
        } else {
            runUntilIdle();
            EXPECT_EQ(login().loginView()->passwordTextField()->text(), "");
            EXPECT_TRUE(requestsTo(0, "/cloud/login").empty());
            EXPECT_TRUE(requestsTo(1, "/cloud/login").empty());
            EXPECT_FALSE(hubShown());
        }
        stopCloud();
        stopClass();
        std::filesystem::remove_all(accountFolder());
        std::filesystem::create_directories(accountFolder());
    }
}

TEST_F(CloudLoginScreen, DemoModeTurnsToTheDefaultDemoServerWhenNoBoxIsSet) {
    startBoxes(1);
    startManager();
    EXPECT_TRUE(manager().demoTimerArmed()) << "armed in every console";
    EXPECT_EQ(CommonUtils::getDemoServer(), CommonUtils::kDefaultDemoServer);
    advance(10.1);
    EXPECT_TRUE(DataCenter::sharedInstance().isAppStoreMode());
    DataCenter& session = DataCenter::sharedInstance();
    session.setSambaServerIP(std::string("10.0.0.9"));
    session.setCloudDiskPath(std::string("disk1"));
    EXPECT_EQ(session.getCloudDiskPath(), "smb://demo.cloudbox.invalid/disk1")
        << "the demo server's host stands for every box";
}

TEST_F(CloudLoginScreen, DemoComesOnAfterTenQuietSecondsAndLastsWhenARealBoxComes) {
    startBoxes(2);
    // Box 1 plays the demo server, named by the setting.
    NSUserDefaults::standardUserDefaults().setObjectForKey(box(0).host->address, "DemoServer");
    startManager();
    ASSERT_TRUE(manager().demoTimerArmed());
    advance(9.9);
    EXPECT_FALSE(DataCenter::sharedInstance().isAppStoreMode());
    advance(0.2);
    EXPECT_TRUE(DataCenter::sharedInstance().isAppStoreMode());
    ASSERT_TRUE(waitFor("the demo box listed", [&] { return login().apList().size() == 1; }));
    EXPECT_EQ(login().apList().at(0)->m_strIp(), box(0).host->address);

    ASSERT_TRUE(announce(1));
    EXPECT_TRUE(DataCenter::sharedInstance().isAppStoreMode()) << "on until the process ends";
}

TEST_F(CloudLoginScreen, AnAnnouncementBeforeTenSecondsCancelsTheDemo) {
    startBoxes(2);
    NSUserDefaults::standardUserDefaults().setObjectForKey(box(0).host->address, "DemoServer");
    startManager();
    advance(9.0);
    ASSERT_TRUE(announce(1));
    EXPECT_FALSE(manager().demoTimerArmed());
    advance(5.0);
    EXPECT_FALSE(DataCenter::sharedInstance().isAppStoreMode());
}

TEST_F(CloudLoginScreen, DiscoveryRestartsOnlyOnANewLocalAddress) {
    startBoxes(1);
    startManager();
    ASSERT_TRUE(announce(0));
    APDiscover* discovery = manager().apDiscoverCenter();
    ASSERT_EQ(discovery->getApList().size(), 1u);

    manager().appBecomeActive(nullptr);  // same address: discovery keeps its list
    EXPECT_EQ(discovery->getApList().size(), 1u);

    const OptText real = DataCenter::sharedInstance().getLocalIp();
    DataCenter::sharedInstance().setLocalIp(std::string("10.254.254.254"));
    manager().appBecomeActive(nullptr);
    EXPECT_TRUE(discovery->getApList().empty()) << "a new box list";
    EXPECT_TRUE(login().apList().empty());
    EXPECT_EQ(DataCenter::sharedInstance().getLocalIp(), real);
    ASSERT_TRUE(announce(0)) << "the restarted discovery hears the box";
}

}  // namespace
}  // namespace cloud_ui
