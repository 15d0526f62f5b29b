// The application-policy views end to end over a live class of simulated students: their
// running applications and foreground changes reach the rows and the running-applications
// panel; the bar's policy sends nothing but reaches each student through its next report, the
// policy reply and a fetch of the policy file from the teacher's media server, and once the
// student reports the new sequence no reply follows; "close" in the control popup ends
// every instance at the students, one request each, and the exits show; adding a student's
// application to the white list from its manager changes the real WhiteList.dat.
#include <gtest/gtest.h>

#include <array>

#include "Library/LibComm/ByteCursor.h"
#include "View/Thumb/PolicyView/PolicyRunningAppsViewCell.h"
#include "tests/Thumb/ThumbTestSupport.h"
#include "tests/support/ApplicationRecord.h"
#include "tests/support/ClassroomCore.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"

namespace {

using classroom_test::ApplicationRecord;
using thumb_test::ListAreaTest;

constexpr uint64_t kTerminateWord = 0x100000;
constexpr uint64_t kTeacherReplyWord = 0x200;
constexpr uint32_t kPolicyReply = 23;  // the reply's sub-command, at 12
constexpr uint32_t kForegroundCode = 0;

class PolicyLiveTest : public ListAreaTest {
protected:
    PolicyView& policy() { return *m_listArea->policyView(); }
    PolicyThumbView* row(size_t k) { return cellOf<PolicyThumbView>(member(k)); }
    void run(size_t k, std::map<uint32_t, std::string> apps) {
        std::map<uint32_t, std::vector<uint8_t>> running;
        for (const auto& [id, name] : apps) running[id] = ApplicationRecord(id, name);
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
    uint32_t lastReplySubCommand(size_t k) {
        const auto reply = live().group(k).LastCommand(kTeacherReplyWord);
        CByteReader reader(reply);
        uint32_t subCommand = 0;
        return reader.Skip(12) && reader.ReadU32(subCommand) ? subCommand : 0;
    }
    // Student k reports (a battery change); once the teacher has read it, a terminate command
    // for no process follows on the reply's way, so any reply to the report came before it.
    bool reportedAndSettled(size_t k, uint32_t battery) {
        live().group(k).SetBattery(battery);
        if (!waitUntil([&] { return member(k)->battery() == battery << 16; })) return false;
        const size_t terminates = live().group(k).Received(kTerminateWord);
        classroom().terminateMemberApplicationForce({fnd::Ref<MemberInfo>(member(k))}, 0, 1);
        ++m_markers[k];
        return waitUntil([&] { return live().group(k).Received(kTerminateWord) > terminates; });
    }
    // Terminate commands sent as markers, by student.
    std::array<size_t, 3> m_markers{};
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
    EXPECT_EQ(row(1)->openApplicationsLabel()->text(),
              "Running (2): \u2068notes\u2069, \u2068Paint\u2069");
    live().group(1).ReportApplication(kForegroundCode, 202);
    ASSERT_TRUE(waitUntil([&] { return member(1)->currentApp() != nullptr; }));
    EXPECT_EQ(member(1)->currentApp()->name(), "Paint");
    EXPECT_FALSE(row(1)->currentAppLabel()->isHidden());
    EXPECT_EQ(row(1)->currentAppLabel()->text(), "In front: \u2068Paint\u2069")
        << "named, icon or none";
    live().group(1).ReportApplication(kForegroundCode, 0);
    ASSERT_TRUE(waitUntil([&] { return member(1)->currentApp() == nullptr; }));
    EXPECT_TRUE(row(1)->currentAppLabel()->isHidden());

    // The black list for all sends nothing: each student's next report is answered with the
    // policy reply, the student fetches the list and reports its sequence, and later reports
    // go unanswered.
    ASSERT_EQ(classroom().addAppPolicyForRuleName(false, "games"), 1);
    classroom().updateMemberPolicyType({fnd::Ref<MemberInfo>(member(2))}, 2);
    const uint32_t third = sequenceOf(2);
    std::array<size_t, 3> received{}, replies{};
    for (size_t k = 0; k < 3; ++k) {
        received[k] = live().group(k).ReceivedTotal();
        replies[k] = live().group(k).Received(kTeacherReplyWord);
    }
    tap(policy().optionButton(PolicyView::kBlackList));
    EXPECT_EQ(sequenceOf(2), third);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(row(k)->policyTypeLabel()->text(), "Black list");
        ASSERT_TRUE(fetchedPolicy(k, 50 + k)) << k;
        EXPECT_EQ(live().group(k).AppPolicy().type, SimAppPolicy::kBlackList);
        EXPECT_EQ(live().group(k).AppPolicy().rules, std::vector<std::string>{"games"});
        const size_t answered = live().group(k).Received(kTeacherReplyWord) - replies[k];
        EXPECT_GE(answered, 1u) << k;
        EXPECT_EQ(live().group(k).ReceivedTotal() - received[k], answered) << k;  // replies only
        EXPECT_EQ(lastReplySubCommand(k), kPolicyReply) << k;
        ASSERT_TRUE(reportedAndSettled(k, 60 + k)) << k;
        const size_t settled = live().group(k).Received(kTeacherReplyWord);
        ASSERT_TRUE(reportedAndSettled(k, 70 + k)) << k;
        EXPECT_EQ(live().group(k).Received(kTeacherReplyWord), settled) << k;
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
    EXPECT_EQ(live().group(0).Received(kTerminateWord), m_markers[0] + 2);  // one per instance
    EXPECT_EQ(live().group(1).Received(kTerminateWord), m_markers[1] + 1);
    EXPECT_EQ(live().group(2).Received(kTerminateWord), m_markers[2]);
    EXPECT_TRUE(popup->isHidden());
    ASSERT_EQ(panel->appStatList().size(), 2u);
    EXPECT_EQ(row(0)->openApplicationsLabel()->text(), "Running (1): \u2068calc\u2069");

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
    EXPECT_EQ(live().group(1).Received(kTerminateWord), m_markers[1] + 2);  // one more press
    EXPECT_FALSE(manager->showsOptions());
    manager->dismiss();
}

}  // namespace
