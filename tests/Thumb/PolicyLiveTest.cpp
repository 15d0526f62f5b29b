// The application-policy views end to end over a live class of simulated students: their
// running applications and foreground changes reach the rows and the running-applications
// panel; the bar's policy reaches each student through its next report, the policy reply and a
// fetch of the policy file from the teacher's media server; "close" in the control popup ends
// every instance at the students, one request each, and the exits show; adding a student's
// application to the white list from its manager changes the real WhiteList.dat.
#include <gtest/gtest.h>

#include "Library/LibComm/ByteCursor.h"
#include "View/Thumb/PolicyView/PolicyRunningAppsViewCell.h"
#include "tests/Thumb/ThumbTestSupport.h"
#include "tests/support/ClassroomCore.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"

namespace {

using thumb_test::ListAreaTest;

constexpr uint64_t kTerminateWord = 0x100000;
constexpr uint32_t kForegroundCode = 0;

// A running application as the student describes it: the 22-byte head (process id at 4, the
// name's and title's byte lengths and offsets into the text after the head), then UTF-16 text.
std::vector<uint8_t> applicationRecord(uint32_t processId, const std::string& name) {
    std::vector<uint8_t> record(22 + 2 * name.size());
    CByteWriter writer(record);
    writer.WriteU32(0);
    writer.WriteU32(processId);
    writer.WriteU16(static_cast<uint16_t>(2 * name.size()));  // name
    writer.WriteU16(0);
    writer.WriteU16(static_cast<uint16_t>(2 * name.size()));  // title: the same text
    writer.WriteU16(0);
    writer.WriteU16(32);  // bits per pixel; no icon
    writer.WriteU16(0);
    writer.WriteU16(0);
    for (char c : name) writer.WriteU16(static_cast<uint8_t>(c));
    return record;
}

class PolicyLiveTest : public ListAreaTest {
protected:
    PolicyView& policy() { return *m_listArea->policyView(); }
    PolicyThumbView* row(size_t k) { return cellOf<PolicyThumbView>(member(k)); }
    void run(size_t k, std::map<uint32_t, std::string> apps) {
        std::map<uint32_t, std::vector<uint8_t>> running;
        for (const auto& [id, name] : apps) running[id] = applicationRecord(id, name);
        live().channel(k).Applications().SetRunning(std::move(running));
    }
    std::vector<std::string> names(size_t k) {
        std::vector<std::string> out;
        for (const auto& a : member(k)->arrApplications()) out.push_back(a->name());
        return out;
    }
    uint32_t sequenceOf(size_t k) {
        return CoreOf(classroom())
            .Members()
            .FindMemberByIp(member(k)->ipAddress())
            ->appPolicySequence;
    }
    // Student k reports now (a battery change) and so learns of a new policy.
    bool fetchedPolicy(size_t k, uint32_t battery) {
        live().group(k).SetBattery(battery);
        return waitUntil([&] { return live().group(k).AppPolicy().sequence == sequenceOf(k); });
    }
};

TEST_F(PolicyLiveTest, StudentsApplicationsPoliciesAndClosingFollowTheClass) {
    startClass(3);
    ASSERT_TRUE(logInStudents(3));
    for (size_t k = 0; k < 3; ++k)
        live().group(k).ServeApplications(&live().channel(k).Applications());
    listArea(ThumbListCtrlView::kPolicy);

    run(0, {{101, "notes"}, {102, "notes"}, {103, "calc"}});
    run(1, {{201, "notes"}, {202, "Paint"}});
    ASSERT_TRUE(waitUntil([&] {
        return member(0)->arrApplications().size() == 3 && member(1)->arrApplications().size() == 2;
    }));
    EXPECT_EQ(row(1)->openApplicationsLabel()->text(), "Running (2): notes,Paint");
    live().group(1).ReportApplication(kForegroundCode, 202);
    ASSERT_TRUE(waitUntil([&] { return member(1)->currentApp() != nullptr; }));
    EXPECT_EQ(member(1)->currentApp()->name(), "Paint");
    EXPECT_FALSE(row(1)->currentAppLabel()->isHidden());
    live().group(1).ReportApplication(kForegroundCode, 0);
    ASSERT_TRUE(waitUntil([&] { return member(1)->currentApp() == nullptr; }));
    EXPECT_TRUE(row(1)->currentAppLabel()->isHidden());

    // The black list for all: each student fetches it after its next report.
    ASSERT_EQ(classroom().addAppPolicyForRuleName(false, "games"), 1);
    classroom().updateMemberPolicyType({fnd::Ref<MemberInfo>(member(2))}, 2);
    const uint32_t third = sequenceOf(2);
    tap(policy().optionButton(PolicyView::kBlackList));
    EXPECT_EQ(sequenceOf(2), third);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(row(k)->policyTypeLabel()->text(), "Black list");
        ASSERT_TRUE(fetchedPolicy(k, 50 + k)) << k;
        EXPECT_EQ(live().group(k).AppPolicy().type, SimAppPolicy::kBlackList);
        EXPECT_EQ(live().group(k).AppPolicy().rules, std::vector<std::string>{"games"});
    }

    // The running applications, merged; closing "notes" ends its three instances.
    tap(policy().optionButton(PolicyView::kRunningApps));
    advance(PolicyView::kSlideSeconds);
    runUntilIdle();
    PolicyRunningAppsView* panel = policy().runningAppsView();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->appStatList().size(), 3u);
    EXPECT_EQ(panel->appStatList()[0]->processName(), "notes");
    EXPECT_EQ(panel->appStatList()[0]->count(), 3u);
    tap(panel->scrollView()->viewAtIndex(0));
    AppPolicyControlView* popup = panel->controlView();
    ASSERT_NE(popup, nullptr);
    tap(popup->optionButton(AppPolicyControlView::kClose));
    ASSERT_TRUE(waitUntil([&] {
        return names(0) == std::vector<std::string>{"calc"} &&
               names(1) == std::vector<std::string>{"Paint"};
    }));
    EXPECT_EQ(live().group(0).Received(kTerminateWord), 2u);  // one per instance
    EXPECT_EQ(live().group(1).Received(kTerminateWord), 1u);
    EXPECT_EQ(live().group(2).Received(kTerminateWord), 0u);
    EXPECT_TRUE(popup->isHidden());
    ASSERT_EQ(panel->appStatList().size(), 2u);
    EXPECT_EQ(row(0)->openApplicationsLabel()->text(), "Running (1): calc");

    // From a student's manager: closing one application, then adding another to the white list.
    swipe(panel, UISwipeGestureRecognizerDirectionRight);
    advance(PolicyView::kSlideSeconds);
    runUntilIdle();
    tap(row(1));
    PolicyManageView* manager = policy().manageView();
    ASSERT_NE(manager, nullptr);
    runUntilIdle();
    tap(manager->listScrollView()->viewAtIndex(0));
    ASSERT_TRUE(manager->showsOptions());
    tap(manager->optionButton(PolicyManageView::kAddToWhiteList));
    EXPECT_EQ(classroom().getAppPolicyRuleCount(1), 1);
    EXPECT_EQ(classroom().getAppPolicyRuleNameAtIndex(1, 0), "Paint");
    tap(manager->optionButton(PolicyManageView::kClose));
    ASSERT_TRUE(waitUntil([&] { return names(1).empty(); }));
    EXPECT_EQ(live().group(1).Received(kTerminateWord), 2u);  // one more, for one press
    EXPECT_FALSE(manager->showsOptions());
    manager->dismiss();
}

}  // namespace
