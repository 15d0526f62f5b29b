// The teacher's box card on the UI harness: used and total amounts and the free arc for the
// capacities the box sends, the no-disk notice following the session's disk status, the
// permission's look and the switch after the box's answers (a refused or lost answer brings
// both back to what the box last confirmed), and the two buttons. The request itself goes to
// the simulated box in the hub's tests.
#include <string>
#include <vector>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/CloudBoxIndexView.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

class PageLog : public NSObject, public CloudBoxIndexViewProtocol {
public:
    void gotoAccountMgrView() override { pages.push_back("accounts"); }
    void gotoStorageMgrView() override { pages.push_back("storage"); }
    std::vector<std::string> pages;
};

class CloudBoxCard : public CloudWidgetTestCase {
protected:
    void SetUp() override {
        CloudWidgetTestCase::SetUp();
        DataCenter::sharedInstance().setDiskExist(true);
        m_root->view()->setBackgroundColor(UIColor::lightGrayColor());
        m_card = fnd::make<CloudBoxIndexView>();
        m_card->init();
        m_card->setFrame(CGRectMake(40, 40, 460, 640));
        m_root->view()->addSubview(m_card.get());
        runUntilIdle();
    }
    void TearDown() override {
        advance(CommonUtilsUI::kToastShowSeconds + CommonUtilsUI::kToastFadeSeconds);
        m_card = nullptr;
        CloudWidgetTestCase::TearDown();
    }
    bool looksOpen() {
        const std::string hint = m_card->cloudDiskEnableHint()->text();
        const bool blue = m_card->usedCapacityLbl()->textColor()->isEqual(
            CommonUtilsUI::colorWithRGB(0x2689E4).get());
        EXPECT_EQ(hint == CommonUtils::cirraneText("cloudDiskAccessOpen"), blue);
        EXPECT_EQ(m_card->capacityImgView()->image(),
                  CommonUtilsUI::getImgFromBundleWithName(blue ? "diskAccessAvailable"
                                                               : "diskAccessDisavailable")
                      .get());
        return blue;
    }
    fnd::Ref<CloudBoxIndexView> m_card;
};

TEST_F(CloudBoxCard, CapacitiesShowUsedAndTotalAndAnArcOverTheFreeShare) {
    struct Case {
        const char* total;
        const char* free;
        const char* used;
        const char* shownTotal;
        double usedShare;  // of the ring, from the top clockwise; < 0: no arc drawn
    };
    const Case cases[] = {
        {"100G", "25.5G", "74.50", "100", 0.745},
        {"10G", "7.9375G", "2.07", "10", 0.207},
        {"64G", "32G", "32", "64", 0.5},
        {"32G", "40G", "0", "32", 0.0},
        {"0G", "1G", "0", "0", -1},
        {"", "1G", "0", "0", -1},
        {"GB", "1G", "0", "0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.total) + " " + c.free);
        auto card = fnd::make<CloudBoxIndexView>();
        card->init();
        card->setTotalCapacityFreeCapacity(c.total, c.free);
        EXPECT_EQ(card->usedCapacityLbl()->text(), c.used);
        EXPECT_EQ(card->totalCapacityLbl()->text(), c.shownTotal);
        if (c.usedShare < 0)
            EXPECT_FALSE(card->usedShare()) << "no ring drawn";
        else
            EXPECT_NEAR(card->usedShare().value_or(-1), c.usedShare, 1e-9);
    }
    m_card->setTotalCapacityFreeCapacity("100G", "25.5G");
    runUntilIdle();
    expectSnapshot("cloud-box-card", m_card.get());
}

TEST_F(CloudBoxCard, TheNoDiskNoticeFollowsTheSessionsDiskStatus) {
    EXPECT_EQ(m_card->noDiskView(), nullptr);
    EXPECT_TRUE(m_card->accountMgrBtn()->isEnabled());
    m_card->setCloudDiskAccessState(false);
    DataCenter::sharedInstance().setDiskExist(false);
    NSNotificationCenter::defaultCenter().postNotificationNameObject(kCloudDiskStatusChangedNoti,
                                                                     nullptr);
    ASSERT_NE(m_card->noDiskView(), nullptr);
    EXPECT_TRUE(m_card->cloudBoxAccessSwitch()->isHidden());
    EXPECT_TRUE(m_card->funcView()->isHidden());
    EXPECT_FALSE(m_card->accountMgrBtn()->isEnabled());
    EXPECT_FALSE(m_card->storageMgrBtn()->isEnabled());
    runUntilIdle();
    expectSnapshot("cloud-box-card-no-disk", m_card.get());

    DataCenter::sharedInstance().setDiskExist(true);
    NSNotificationCenter::defaultCenter().postNotificationNameObject(kCloudDiskStatusChangedNoti,
                                                                     nullptr);
    EXPECT_EQ(m_card->noDiskView(), nullptr);
    EXPECT_FALSE(m_card->cloudBoxAccessSwitch()->isHidden());
    EXPECT_FALSE(m_card->cloudBoxAccessSwitch()->isOn()) << "in its last position";
    EXPECT_TRUE(m_card->storageMgrBtn()->isEnabled());
}

TEST_F(CloudBoxCard, AnswersSetTheLookAndAFailureBringsBackTheConfirmedState) {
    EXPECT_TRUE(m_card->cloudBoxAccessSwitch()->isOn());
    EXPECT_TRUE(looksOpen());
    m_card->setCloudDiskAccessState(false);
    EXPECT_FALSE(m_card->cloudBoxAccessSwitch()->isOn());
    EXPECT_FALSE(looksOpen());

    // The teacher opens; the box confirms.
    m_card->cloudBoxAccessSwitch()->setOn(true);
    SetCloudDiskStatusReq open;
    open.bEnable = true;
    m_card->httpRespWithReqObjResponseObj(&open, Json::Value());
    EXPECT_TRUE(looksOpen());

    // The teacher closes; the box refuses, then the answer is lost: each time back to open.
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost);
        m_card->cloudBoxAccessSwitch()->setOn(false);
        SetCloudDiskStatusReq close;
        close.bEnable = false;
        if (lost)
            m_card->httpNetworkError(&close);
        else
            m_card->httpReqErrorErrorCodeErrorMessage(&close, 1, "The box said no");
        EXPECT_TRUE(m_card->cloudBoxAccessSwitch()->isOn());
        EXPECT_TRUE(looksOpen());
        ASSERT_NE(findByText(lost ? CommonUtils::cirraneText("plsCheckNetwork")
                                  : std::string("The box said no")),
                  nullptr);
        advance(CommonUtilsUI::kToastShowSeconds + CommonUtilsUI::kToastFadeSeconds);
    }
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(window()), 0);
}

TEST_F(CloudBoxCard, ButtonsOpenTheirPagesOnlyWithADelegate) {
    tap(m_card->accountMgrBtn());
    auto log = fnd::make<PageLog>();
    m_card->setDelegate(log.get());
    tap(m_card->accountMgrBtn());
    tap(m_card->storageMgrBtn());
    EXPECT_EQ(log->pages, (std::vector<std::string>{"accounts", "storage"}));
}

}  // namespace
