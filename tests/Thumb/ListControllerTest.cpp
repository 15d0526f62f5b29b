// The list controller: which lists a view-type change keeps and which it rebuilds, the member
// bound to each grid place, and the wall's reload when the battery display preferences change.
#include <gtest/gtest.h>

#include <map>

#include "Library/LibOcUtils/OrvPreferences.h"
#include "View/Whiteboard/WBTeacherFrameView.h"
#include "tests/Thumb/ThumbTestSupport.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using thumb_test::ListAreaTest;

// What the list area shows: the list, the whiteboard, or nothing.
UIView* shown(ThumbListCtrlView& area) {
    if (area.currentView()) return area.currentView();
    const auto subviews = area.subviews();
    return subviews.empty() ? nullptr : subviews.back().get();
}

TEST_F(ListAreaTest, ViewTypeChangesKeepTheFileCollectionAndWhiteboardAndRebuildTheRest) {
    startClass(2);
    ASSERT_TRUE(waitForMembers(2));
    ThumbListCtrlView& area = listArea(-1);
    EXPECT_EQ(area.viewType(), -1);
    EXPECT_EQ(shown(area), nullptr);
    fnd::Ref<UIView> fileCollection(area.fileCollectView());  // made with the controller
    ASSERT_TRUE(fileCollection);

    enum Expect { kNew, kSame, kNothing };
    const struct {
        int64_t type;
        Expect expect;
    } steps[] = {
        {0, kNew},     {3, kSame},    {0, kNew},     {3, kSame}, {8, kNew}, {0, kNew},
        {8, kSame},    {6, kNothing}, {0, kNew},     {2, kNew},  {0, kNew}, {2, kNew},
        {5, kNew},     {0, kNew},     {5, kNew},  // no roll call runs: the roll call is made again
        {1, kNothing}, {4, kNothing}, {7, kNothing},
    };
    std::map<int64_t, fnd::Ref<UIView>> last = {{3, fileCollection}};
    for (const auto& step : steps) {
        UIView* before = shown(area);
        area.setViewType(step.type);
        runUntilIdle();
        UIView* now = shown(area);
        SCOPED_TRACE("type " + std::to_string(step.type));
        EXPECT_EQ(area.viewType(), step.type);
        if (before && before != now) EXPECT_EQ(before->superview(), nullptr) << "left on screen";
        if (step.expect == kNothing) {
            EXPECT_EQ(now, nullptr);
            continue;
        }
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->superview(), &area);
        EXPECT_EQ(now->frame(), (CGRect{{0, 0}, kContentFrame.size}));
        if (step.expect == kSame)
            EXPECT_EQ(now, last[step.type].get());
        else
            EXPECT_NE(now, last[step.type].get());
        if (auto* list = area.currentView()) {
            EXPECT_EQ(area.scrollView(), list->scrollView());
            EXPECT_EQ(list->members().size(), 2u);
            EXPECT_EQ(list->nMemberNum(), 2);
        }
        last[step.type] = now;
    }
    area.setViewType(7);  // the same type again changes nothing
    EXPECT_EQ(area.viewType(), 7);
}

TEST_F(ListAreaTest, ARunningRollCallKeepsItsListAcrossViewTypes) {
    startClass(1);
    ASSERT_TRUE(logInStudents(1));
    ThumbListCtrlView& area = listArea(5);
    fnd::Ref<RegisterView> rollCall(area.registerView());
    tap(rollCall->startButton());
    ASSERT_TRUE(classroom().bHasFunction(RegisterView::kRollCallFunction));

    area.setViewType(0);
    EXPECT_EQ(rollCall->superview(), nullptr);
    area.setViewType(5);
    EXPECT_EQ(area.registerView(), rollCall.get());
    EXPECT_EQ(rollCall->startButton()->tag(), RegisterView::kStop);
    EXPECT_FALSE(rollCall->settingButton()->isEnabled());

    tap(rollCall->startButton());  // stop
    area.setViewType(0);
    area.setViewType(5);
    EXPECT_NE(area.registerView(), rollCall.get());
    EXPECT_EQ(area.registerView()->startButton()->tag(), RegisterView::kStart);

    // A list made while a roll call runs starts in its running form.
    area.setViewType(0);
    classroom().startRegisterMembersParam({}, classroom().registerParam());
    area.setViewType(5);
    EXPECT_EQ(area.registerView()->startButton()->tag(), RegisterView::kStop);
    classroom().stopRegisterMembers({});
}

TEST_F(ListAreaTest, MembersAreBoundRowByRowAndPlacesPastTheEndStayEmpty) {
    startClass(7);
    ASSERT_TRUE(waitForMembers(7));
    // 320 wide: three 96-point cells of 80 × 60 thumbnails.
    ThumbListCtrlView& area = listArea(0, {{0, 0}, {320, 698}});
    ASSERT_EQ(area.monitorView()->nColumnNum(), 3);
    UIExtScrollView* grid = area.scrollView();
    const auto& members = classroom().members();
    ASSERT_EQ(members.size(), 7u);
    for (uint64_t i = 0; i < 7; ++i) {
        auto* cell = dynamic_cast<ThumbView*>(grid->viewAtIndex(i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->memberInfo(), members[i].get()) << i;
    }
    EXPECT_EQ(area.extScrollViewViewAtRowColumn(grid, 2, 1), nullptr);
    EXPECT_EQ(area.extScrollViewViewAtRowColumn(grid, 2, 2), nullptr);

    area.setMembers(nullptr);  // drops only the controller's copy
    EXPECT_TRUE(area.members().empty());
    EXPECT_EQ(area.monitorView()->members().size(), 7u);
    area.loadView();
    EXPECT_EQ(area.monitorView()->nMemberNum(), 0);
}

TEST_F(ListAreaTest, BatteryPreferencesReloadTheWallOnly) {
    startClass(1);
    ASSERT_TRUE(logInStudents(1));
    live().group(0).SetBattery(25);
    ASSERT_TRUE(waitUntil([&] { return (member(0)->battery() >> 16) == 25; }));
    OrvPreferences* prefs = OrvPreferences::shareInstance();
    prefs->setIsBatteryShowAlways(0);
    prefs->setBatteryShowBelowThresholdNum(30);

    ThumbListCtrlView& area = listArea(0);
    auto* cell = cellOf<MonitorThumbView>(member(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->batteryName(), "battery_low.png");
    prefs->setBatteryShowBelowThresholdNum(20);
    runUntilIdle();
    cell = cellOf<MonitorThumbView>(member(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->batteryName(), "") << "25 % is not below 20 %";
    EXPECT_EQ(cell->batteryIcon()->image(), nullptr);

    area.setViewType(2);
    prefs->setIsBatteryShowAlways(1);  // the policy list does not care
    runUntilIdle();
    area.setViewType(0);
    runUntilIdle();
    cell = cellOf<MonitorThumbView>(member(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->batteryName(), "battery_low.png");
    prefs->setBatteryShowBelowThresholdNum(30);
}

}  // namespace

namespace {

TEST_F(ListAreaTest, TheWhiteboardTypeShowsTheTeachersWhiteboardScreen) {
    startClass(1);
    ThumbListCtrlView& area = listArea(8);
    auto* board = dynamic_cast<WBTeacherFrameView*>(shown(area));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->frame(), (CGRect{{0, 0}, kContentFrame.size}));
    EXPECT_EQ(board->localInterface(), classroom().getLocalInterface());
    ASSERT_TRUE(classroom().currentAccount());
    EXPECT_EQ(board->teacherName(), classroom().currentAccount()->name());
    EXPECT_EQ(board->boardPage()->getCanvas()->superview(), board->boardPage()->getDrawFrame());
}

}  // namespace
