// The teacher's box card against the simulated box after a real teacher login: the switch
// sends the permission with the session's token, the box's answer sets the look, and an
// error answer or a dropped connection brings the switch back to the confirmed state with a
// tip (the tips themselves are the card's own tests); the activity overlay of the key window is
// gone after each answer.
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "View/Cloud/CloudBoxIndexView.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "tests/Cloud/CloudScreensFixture.h"

namespace cloud_ui {
namespace {

class CloudBoxCardOnTheBox : public CloudScreensTest {
protected:
    // A teacher logged in to box 0, with the card on the hub's screen.
    void loginWithCard() {
        startBoxes(1);
        startManager();
        ASSERT_TRUE(announce(0));
        typeLogin(kTeacherAccount, kTeacherPassword);
        UINavigationController* navigation = manager().rootNaviController();
        ASSERT_TRUE(waitFor("the hub after the login", [&] {
            return dynamic_cast<AccessCtrlMgrViewController*>(navigation->topViewController());
        }));
        DataCenter::sharedInstance().setDiskExist(true);
        m_card = fnd::make<CloudBoxIndexView>();
        m_card->init();
        m_card->setFrame(CGRectMake(40, 80, 460, 640));
        navigation->topViewController()->view()->addSubview(m_card.get());
        runUntilIdle();
    }
    void TearDown() override {
        m_card = nullptr;
        CloudScreensTest::TearDown();
    }
    bool overlayGone() { return CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()) == 0; }
    bool looksOpen() {
        return m_card->cloudDiskEnableHint()->text() ==
               CommonUtils::cirraneText("cloudDiskAccessOpen");
    }
    fnd::Ref<CloudBoxIndexView> m_card;
};

TEST_F(CloudBoxCardOnTheBox, TheSwitchReachesTheBoxAndAFailedAnswerRevertsIt) {
    loginWithCard();
    ASSERT_TRUE(box(0).http->State().diskOpen);
    tap(m_card->cloudBoxAccessSwitch());
    ASSERT_TRUE(waitFor("the closed look", [&] { return !looksOpen() && overlayGone(); }));
    EXPECT_FALSE(box(0).http->State().diskOpen);
    const auto sent = requestsTo(0, "/cloud/set-samba-user-visit-cloud");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields().at("state"), "stop");
    EXPECT_EQ(sent[0].fields().at("token"), box(0).http->State().token);

    // The box refuses the reopening: the switch goes back off, the tip tells why.
    SimScript refuse;
    refuse.body = R"({"errorcode": 1, "message": "refused"})";
    box(0).http->Script("/cloud/set-samba-user-visit-cloud", refuse);
    tap(m_card->cloudBoxAccessSwitch());
    ASSERT_TRUE(waitFor("the switch back off",
                        [&] { return !m_card->cloudBoxAccessSwitch()->isOn() && overlayGone(); }));
    EXPECT_FALSE(looksOpen());
    EXPECT_FALSE(box(0).http->State().diskOpen);

    // The connection drops: the same, with the network tip.
    box(0).http->ClearScripts();
    SimScript drop;
    drop.closeConnection = true;
    box(0).http->Script("/cloud/set-samba-user-visit-cloud", drop);
    tap(m_card->cloudBoxAccessSwitch());
    ASSERT_TRUE(waitFor("the dropped request back off", [&] {
        return requestsTo(0, "/cloud/set-samba-user-visit-cloud").size() == 3 &&
               !m_card->cloudBoxAccessSwitch()->isOn() && overlayGone();
    }));
    EXPECT_FALSE(looksOpen());
}

}  // namespace
}  // namespace cloud_ui
