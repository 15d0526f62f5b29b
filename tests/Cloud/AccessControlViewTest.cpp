// The teacher's internet policy card on the UI harness: confirmed strategies with their ring,
// selection and hint; the closed and bridged notices; taps and switch moves that reach the
// hub only when they change something; the two manager buttons.
#include <string>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/AccessControlView.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

// What the hub heard, as lines.
class HubLog : public NSObject, public AccessControlViewProtocol {
public:
    void setNetworkEnableTypeStr(bool on, const std::optional<std::string>& mode) override {
        heard.push_back(std::string(on ? "open " : "close ") + mode.value_or("-"));
    }
    void setStrategyTypeTypeStr(int64_t type, const std::optional<std::string>& mode) override {
        heard.push_back("strategy " + std::to_string(type) + " " + mode.value_or("-"));
    }
    void gotoDeviceMgr() override { heard.push_back("devices"); }
    void whiteBlackListMgr() override { heard.push_back("lists"); }
    std::vector<std::string> heard;
};

class CloudPolicyCard : public CloudWidgetTestCase {
protected:
    void SetUp() override {
        CloudWidgetTestCase::SetUp();
        DataCenter::sharedInstance().setAPWorkingMode(std::string("routed-AP"));
        DataCenter::sharedInstance().setLatestFollowMacName(std::string("a4:5e:60:01:02:03"),
                                                            std::string("Room 2 desk"));
        m_root->view()->setBackgroundColor(UIColor::lightGrayColor());
        m_card = fnd::make<AccessControlView>();
        m_card->init();
        m_card->setFrame(CGRectMake(40, 40, 460, 640));
        m_card->setDelegate(m_log.get());
        m_root->view()->addSubview(m_card.get());
        runUntilIdle();
    }
    void TearDown() override {
        m_card = nullptr;
        CloudWidgetTestCase::TearDown();
    }
    UIButton* strategyButton(int64_t id) { return m_card->funcBtnGroup()->buttonWithId(id); }
    // The ring as painted, its stroke included, centred on the icon and clear of the card's
    // name so the teacher reads which card is being confirmed.
    void expectRingAroundIconClearOfTitle(UIButton* button) {
        const CAShapeLayer* ring = m_card->arcLayer();
        const CGRect frame = ring->frame();
        const CGFloat half = ring->lineWidth() / 2;
        const CGRect painted = CGRectInset(
            CGRectOffset(ring->path().boundingBox(), frame.origin.x, frame.origin.y), -half, -half);
        const CGRect icon = button->imageView()->frame();
        const CGRect title = button->titleLabel()->frame();
        ASSERT_GT(title.size.height, 0);
        EXPECT_FALSE(CGRectIntersectsRect(painted, title))
            << "ring y " << CGRectGetMinY(painted) << ".." << CGRectGetMaxY(painted)
            << ", title from " << CGRectGetMinY(title);
        EXPECT_NEAR(CGRectGetMidX(painted), CGRectGetMidX(icon), 0.5);
        EXPECT_NEAR(CGRectGetMidY(painted), CGRectGetMidY(icon), 0.5);
    }
    fnd::Ref<AccessControlView> m_card;
    fnd::Ref<HubLog> m_log = fnd::make<HubLog>();
};

TEST_F(CloudPolicyCard, AConfirmedStrategyIsRingedThenSelectedWithItsHint) {
    struct Case {
        int64_t type;
        int64_t button;
        std::string hint;
    };
    const Case cases[] = {
        {1, 1, CommonUtils::cirraneText("unlimitedPolicySettingSuccess")},
        {2, 2, CommonUtils::cirraneText("followLocalHostSuccess")},
        {3, 3, CommonUtils::cirraneText("blackListPolicySettingSuccess")},
        {4, 4, CommonUtils::cirraneText("whiteListPolicySettingSuccess")},
        {6, 2, "Students follow the access of Room 2 desk."},
    };
    uik::setAnimationMode(uik::AnimationMode::Timed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_card->setStrategyType(c.type);
        EXPECT_TRUE(m_card->funcBtnGroup()->selectedButtons().empty()) << "not before the ring";
        ASSERT_NE(m_card->arcLayer(), nullptr);
        EXPECT_EQ(m_card->arcLayer()->superlayer(), strategyButton(c.button)->layer());
        expectRingAroundIconClearOfTitle(strategyButton(c.button));
        EXPECT_EQ(m_card->policyHintLbl()->text(), c.hint);
        advance(AccessControlView::kRingSeconds + 0.05);
        EXPECT_EQ(m_card->arcLayer(), nullptr);
        EXPECT_EQ(m_card->funcBtnGroup()->selectedId(), c.button);
        EXPECT_EQ(m_card->funcBtnGroup()->selectedButtons().size(), 1u);
        EXPECT_EQ(strategyButton(c.button)->alpha(), 1.0);
        EXPECT_EQ(m_card->curStrategyType(), c.button);
        EXPECT_TRUE(m_card->bConnected());
    }

    // A new confirmation while a ring is drawing takes the old ring away at once.
    m_card->setStrategyType(1);
    const fnd::Ref<CAShapeLayer> first(m_card->arcLayer());
    advance(0.3);
    m_card->setStrategyType(4);
    EXPECT_EQ(first->superlayer(), nullptr);
    advance(0.5);
    EXPECT_NE(m_card->arcLayer(), nullptr) << "the first ring's end leaves the second alone";
    expectSnapshot("cloud-policy-card-ring", m_card.get());
    advance(0.3);
    EXPECT_EQ(m_card->funcBtnGroup()->selectedButtons(), std::vector<UIButton*>{strategyButton(4)});
    expectSnapshot("cloud-policy-card-white-list", m_card.get());
}

TEST_F(CloudPolicyCard, AClosedNetworkCoversTheGridUntilItIsOpenedAgain) {
    m_card->setStrategyType(3);
    runUntilIdle();
    m_card->setStrategyType(5);
    runUntilIdle();
    ASSERT_NE(m_card->pauseConnectView(), nullptr);
    EXPECT_EQ(m_card->pauseConnectView()->frame(), m_card->funcView()->frame());
    EXPECT_TRUE(m_card->policyHintLbl()->isHidden());
    EXPECT_FALSE(m_card->networkSwitch()->isOn());
    EXPECT_FALSE(m_card->bConnected());
    EXPECT_EQ(m_card->curStrategyType(), 3) << "type 5 keeps the strategy";
    expectSnapshot("cloud-policy-card-closed", m_card.get());

    m_card->setStrategyType(1);
    runUntilIdle();
    EXPECT_NE(m_card->pauseConnectView(), nullptr) << "a strategy alone does not reopen";
    EXPECT_FALSE(m_card->networkSwitch()->isOn());
    m_card->networkConnected();
    EXPECT_EQ(m_card->pauseConnectView(), nullptr);
    EXPECT_FALSE(m_card->policyHintLbl()->isHidden());
    EXPECT_TRUE(m_card->networkSwitch()->isOn());
}

TEST_F(CloudPolicyCard, TapsAndSwitchMovesReachTheHubOnlyWhenTheyChangeSomething) {
    tap(m_card->networkSwitch());  // on → off, and nothing shown as open yet
    EXPECT_TRUE(m_log->heard.empty());
    tap(m_card->networkSwitch());
    EXPECT_EQ(m_log->heard, std::vector<std::string>{"open -"}) << "no strategy shown yet";

    m_card->setStrategyType(3);
    runUntilIdle();
    m_log->heard.clear();
    tap(strategyButton(3));
    tap(strategyButton(4));
    tap(strategyButton(2));
    m_card->setStrategyType(6);
    runUntilIdle();
    tap(strategyButton(2));
    tap(m_card->networkSwitch());
    tap(m_card->deviceMgrBtn());
    tap(m_card->policyMgrBtn());
    EXPECT_EQ(m_log->heard,
              (std::vector<std::string>{"strategy 4 whitelist", "strategy 2 follow",
                                        "strategy 2 follow", "close follow", "devices", "lists"}));
    EXPECT_EQ(m_card->funcBtnGroup()->selectedId(), 2) << "taps select nothing themselves";
}

TEST_F(CloudPolicyCard, ABridgedBoxCoversTheCardAndBlocksTheSwitchAndTheLists) {
    m_card->setBridgedModeViewHidden(true);  // no notice: nothing changes
    EXPECT_FALSE(m_card->networkSwitch()->isHidden());
    DataCenter::sharedInstance().setAPWorkingMode(std::string("bridge"));
    UIView* notice = m_card->bridgedModeView();
    EXPECT_EQ(notice->superview(), m_card.get());
    EXPECT_TRUE(m_card->networkSwitch()->isHidden());
    EXPECT_FALSE(m_card->policyMgrBtn()->isEnabled());
    EXPECT_TRUE(m_card->deviceMgrBtn()->isEnabled());
    runUntilIdle();
    expectSnapshot("cloud-policy-card-bridged", m_card.get());
    tap(m_card->policyMgrBtn());
    EXPECT_TRUE(m_log->heard.empty());

    DataCenter::sharedInstance().setAPWorkingMode(std::string("routed-AP"));
    EXPECT_EQ(notice->superview(), nullptr);
    EXPECT_FALSE(m_card->networkSwitch()->isHidden());
    EXPECT_TRUE(m_card->policyMgrBtn()->isEnabled());
}

}  // namespace
