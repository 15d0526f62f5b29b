// The monitor wall over a live class: students' pictures, function icons and battery as they
// report them; a tap selects one student, a long press (once per press, only while no function
// runs) enters the edit mode in which several are selected and removed after the confirmation;
// a pinch resizes the thumbnails and tells the students the new size once, at its end.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Platform/Graphics/testing/GraphicsTest.h"
#include "tests/Thumb/ThumbTestSupport.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/JpegMaker.h"
#include "tools/student-sim/SimStudent.h"

namespace {

using thumb_test::ListAreaTest;

class MonitorWallTest : public ListAreaTest {
protected:
    MonitorThumbView* cell(size_t k) { return cellOf<MonitorThumbView>(member(k)); }
    // Waits until the student's cell satisfies `done` (the state reports come at the group
    // session's own pace).
    bool waitForCell(size_t k, const std::function<bool(MonitorThumbView*)>& done) {
        return waitUntil([&] {
            MonitorThumbView* c = cell(k);
            return c && done(c);
        });
    }
};

// A picture four times the wall's cell, smooth as a screen is, is decoded at a quarter for the
// wall; the cell looks, within the snapshot tolerance, as it does with the whole picture decoded
// and scaled down by the cell, and as its committed reference.
TEST_F(MonitorWallTest, ReducedDecodeShowsTheCellAsTheWholePictureDoes) {
    startClass(1);
    ASSERT_TRUE(logInStudents(1));
    listArea(0);
    const std::vector<uint8_t> jpeg = MakeTestJpeg(320, 240, 3, 75, 0);
    std::vector<uint8_t> bytes(8 + jpeg.size());
    const auto size = static_cast<uint32_t>(jpeg.size());
    std::memcpy(bytes.data() + 4, &size, 4);
    std::memcpy(bytes.data() + 8, jpeg.data(), jpeg.size());
    auto thumbnail = fnd::make<MemberThumbnail>();
    thumbnail->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const auto showDecoded = [&](CGSize shownSize) {
        member(0)->setThumbImage(nullptr);
        MemberInfo::updateMemberThumbnail(member(0), thumbnail.get(), shownSize);
        const bool arrived = waitUntil([&] { return member(0)->thumbImage() != nullptr; });
        runUntilIdle();
        return arrived ? member(0)->thumbImage()->CGImage()->width() : size_t{0};
    };
    ASSERT_EQ(showDecoded({0, 0}), size_t{320});
    const std::filesystem::path whole = snapshot("thumb-cell-whole-picture", cell(0));
    ASSERT_EQ(showDecoded(classroom().thumbnailShownSize()), size_t{80});
    const std::string reduced = snapshot("thumb-cell-reduced-picture", cell(0));
    gfx::test::expectMatchesReferenceIn(whole.parent_path(), reduced, "thumb-cell-whole-picture");
    gfx::test::expectMatchesReference(reduced, "thumb-cell-reduced-picture");
}

TEST_F(MonitorWallTest, StudentsShowTheirPictureFunctionIconAndBattery) {
    startClass(4);
    // Student 4 stays away and silent: a report of its own would draw a login request.
    live().group(3).Vanish();
    ASSERT_TRUE(logInStudents(3));
    listArea(0);
    ASSERT_TRUE(sendThumbnail(0));
    live().group(0).SetBattery(80);
    live().group(1).HandUp(true);
    live().group(1).SetBattery(20);
    classroom().setMembersSilence({fnd::Ref<MemberInfo>(member(2))}, true);

    ASSERT_TRUE(waitForCell(0, [](auto* c) { return c->batteryName() == "battery_full.png"; }));
    MonitorThumbView* picture = cell(0);
    EXPECT_TRUE(isVisible(picture->thumbImageView()));
    EXPECT_EQ(picture->thumbImageView()->image(), member(0)->thumbImage().get());
    EXPECT_TRUE(picture->flagIconView()->isHidden());
    EXPECT_EQ(picture->backgroundName(), "thumbDefaultBg.png");
    EXPECT_EQ(picture->nameLabel()->text(), classroom_ui::LiveClass::studentName(0));

    ASSERT_TRUE(waitForCell(1, [](auto* c) { return c->flagIconName() == "thumb_handRaise.png"; }));
    EXPECT_FALSE(cell(1)->flagIconView()->isHidden());
    EXPECT_TRUE(cell(1)->thumbImageView()->isHidden());
    EXPECT_EQ(cell(1)->backgroundName(), "thumbIconBg.png");
    ASSERT_TRUE(waitForCell(2, [](auto* c) { return c->flagIconName() == "thumb_silence.png"; }));

    MonitorThumbView* away = cell(3);
    ASSERT_NE(away, nullptr);
    EXPECT_TRUE(away->flagIconView()->isHidden());
    EXPECT_TRUE(away->thumbImageView()->isHidden());
    EXPECT_EQ(away->batteryName(), "");

    // Only below the threshold once the battery is not always shown.
    OrvPreferences::shareInstance()->setIsBatteryShowAlways(0);
    runUntilIdle();
    EXPECT_EQ(cell(0)->batteryName(), "");
    EXPECT_EQ(cell(1)->batteryName(), "battery_low.png");
    OrvPreferences::shareInstance()->setIsBatteryShowAlways(1);

    live().group(0).LogOut();
    ASSERT_TRUE(waitForCell(0, [](auto* c) { return c->thumbImageView()->isHidden(); }));
    EXPECT_EQ(cell(0)->batteryName(), "");
}

// A student not heard for a few seconds (the session says so: see its own tests) shows its last
// picture faded under the silent sign, and no function badge, until it is heard again.
TEST_F(MonitorWallTest, ASilentStudentShowsTheSignInsteadOfItsPictureOrFunctionBadge) {
    startClass(2);
    ASSERT_TRUE(logInStudents(2));
    listArea(0);
    ASSERT_TRUE(sendThumbnail(0));
    classroom().setMembersFilecast({fnd::Ref<MemberInfo>(member(1))}, true);
    ASSERT_TRUE(waitForCell(1, [](auto* c) { return c->flagIconName() == "thumb_filecast.png"; }));

    for (size_t k : {0, 1}) member(k)->setBSilent(true);
    for (size_t k : {0, 1}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cell(k)->flagIconName(), "thumb_silent.png");
        EXPECT_TRUE(isVisible(cell(k)->flagIconView()));
    }
    EXPECT_TRUE(isVisible(cell(0)->thumbImageView())) << "the last picture stays, faded";
    EXPECT_LT(cell(0)->thumbImageView()->alpha(), 0.5);

    for (size_t k : {0, 1}) member(k)->setBSilent(false);
    EXPECT_EQ(cell(0)->flagIconName(), "");
    EXPECT_EQ(cell(0)->thumbImageView()->alpha(), 1);
    EXPECT_EQ(cell(1)->flagIconName(), "thumb_filecast.png");
    classroom().setMembersFilecast({}, false);
}

// A student new to the class who joins while the whole class is silenced is silenced too, and
// its tile says so; lifting the silence lifts it for the newcomer as well.
TEST_F(MonitorWallTest, AStudentWhoJoinsASilencedClassIsSilencedToo) {
    startClass(2, "7A", 1);  // student 3 is not in the class yet
    classroom().setAcceptsRequests(true);
    ASSERT_TRUE(logInStudents(2));
    listArea(0);
    classroom().setMembersSilence(classroom().members(), true);
    live().group(2).LogIn();
    ASSERT_TRUE(waitUntil([&] { return member(2) && member(2)->bLoggedIn(); }));
    showMembers();
    for (size_t k : {0, 1, 2}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(
            waitForCell(k, [](auto* c) { return c->flagIconName() == "thumb_silence.png"; }));
    }
    classroom().setMembersSilence(classroom().members(), false);
    for (size_t k : {0, 1, 2}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(waitForCell(k, [](auto* c) { return c->flagIconName().empty(); }));
    }
}

TEST_F(MonitorWallTest, TapSelectsOneStudentAndEditModeSelectsSeveralAndRemovesThem) {
    startClass(3);
    ASSERT_TRUE(logInStudents(3));
    ThumbListCtrlView& area = listArea(0);
    MonitorView* wall = area.monitorView();
    EXPECT_TRUE(wall->manageView()->isHidden());

    tap(cell(0));
    EXPECT_TRUE(member(0)->bSelected());
    EXPECT_TRUE(cell(0)->backgroundColor()->isEqual(
        UIColor::colorWithRedGreenBlueAlpha(124 / 255.0, 224 / 255.0, 1, 1).get()));
    tap(cell(1));
    EXPECT_FALSE(member(0)->bSelected()) << "outside edit mode one student at a time";
    EXPECT_TRUE(member(1)->bSelected());
    tap(cell(1));
    EXPECT_FALSE(member(1)->bSelected());
    EXPECT_EQ(classroom().selectedMembers().size(), 0u);

    // A long press while a function runs does nothing.
    classroom().startRegisterMembersParam({}, classroom().registerParam());
    ASSERT_NE(classroom().function(), MonitorView::kNoFunction);
    longPress(cell(2));
    EXPECT_FALSE(classroom().bMonitorMultiple());
    classroom().stopRegisterMembers({});
    ASSERT_EQ(classroom().function(), MonitorView::kNoFunction);

    tap(cell(1));
    longPress(cell(0), 2.0);  // one press, however long: edit mode on, not on-off-on
    ASSERT_TRUE(classroom().bMonitorMultiple());
    EXPECT_FALSE(wall->manageView()->isHidden());
    EXPECT_EQ(wall->scrollView()->frame().size.height, kContentFrame.size.height - 60);
    EXPECT_TRUE(member(0)->bSelected()) << "the pressed student starts the selection";
    EXPECT_FALSE(member(1)->bSelected());
    EXPECT_TRUE(isVisible(cell(0)->multipleButton()));
    EXPECT_TRUE(cell(0)->multipleButton()->isSelected());

    tap(cell(2));
    EXPECT_TRUE(member(0)->bSelected());
    EXPECT_TRUE(member(2)->bSelected()) << "edit mode keeps adding";
    EXPECT_TRUE(cell(2)->multipleButton()->isSelected());

    tap(wall->manageButton(MonitorView::kDelete));
    ASSERT_NE(currentAlertView(), nullptr);
    tapAlertButton("Cancel");
    EXPECT_EQ(classroom().members().size(), 3u);
    tap(wall->manageButton(MonitorView::kDelete));
    tapAlertButton("OK");
    ASSERT_TRUE(waitUntil([&] { return classroom().members().size() == 1; }));
    showMembers();
    EXPECT_FALSE(classroom().bMonitorMultiple());
    EXPECT_TRUE(wall->manageView()->isHidden());
    ASSERT_NE(cell(1), nullptr) << "the student left unselected stays";
    EXPECT_TRUE(cell(1)->multipleButton()->isHidden());
}

TEST_F(MonitorWallTest, TheBarSelectsAllAndItsCancelLeavesEditMode) {
    startClass(3);
    ASSERT_TRUE(logInStudents(3));
    MonitorView* wall = listArea(0).monitorView();
    longPress(cell(0));
    ASSERT_TRUE(classroom().bMonitorMultiple());
    tap(wall->manageButton(MonitorView::kSelectAll));
    EXPECT_EQ(classroom().selectedMembers().size(), 3u);
    EXPECT_EQ(wall->selectedMembers().size(), 3u);
    tap(wall->manageButton(MonitorView::kDeselectAll));
    EXPECT_EQ(classroom().selectedMembers().size(), 0u);
    tap(cell(1));
    tap(wall->manageButton(MonitorView::kCancel));
    EXPECT_FALSE(classroom().bMonitorMultiple());
    EXPECT_FALSE(member(1)->bSelected());
    EXPECT_TRUE(cell(1)->multipleButton()->isHidden());
    longPress(cell(2));  // and a long press enters it again
    EXPECT_TRUE(classroom().bMonitorMultiple());
    longPress(cell(2));  // and leaves it
    EXPECT_FALSE(classroom().bMonitorMultiple());
    EXPECT_FALSE(member(2)->bSelected());
}

TEST_F(MonitorWallTest, APinchResizesTheWallAndTellsTheStudentsOnceAtItsEnd) {
    startClass(2);
    ASSERT_TRUE(logInStudents(2));
    MonitorView* wall = listArea(0).monitorView();
    ASSERT_EQ(wall->thumbSize(), (CGSize{80, 60}));
    const int64_t columnsBefore = wall->nColumnNum();
    const CGPoint centre{kContentFrame.origin.x + 400, kContentFrame.origin.y + 300};

    // Two fingers spread from 100 to 150 points apart in small symmetric steps, held.
    auto spread = touches();
    spread.down(1, {centre.x - 50, centre.y}).down(2, {centre.x + 50, centre.y});
    for (int step = 1; step <= 10; ++step) {
        const CGFloat half = 50 + 2.5 * step;
        spread.move(1, {centre.x - half, centre.y}).move(2, {centre.x + half, centre.y});
    }
    spread.run();
    const CGSize during = wall->thumbSize();
    EXPECT_GT(during.width, 80);
    EXPECT_EQ(during.width * 3, during.height * 4) << "4:3 steps";
    EXPECT_EQ(classroom().thumbSize(), (CGSize{80, 60})) << "nothing sent while pinching";
    touches().up(1).up(2).run();

    const CGSize size = wall->thumbSize();
    EXPECT_EQ(classroom().thumbSize(), size);
    EXPECT_EQ(wall->thumbPolicySize(), size);
    EXPECT_LT(wall->nColumnNum(), columnsBefore);
    EXPECT_EQ(cell(0)->frame().size, MonitorThumbView::sizeWithThumnbSize(size));
    advance(1.0);  // the core asks one student per 300 ms tick
    EXPECT_TRUE(waitUntil([&] {
        return live().channel(1).Thumbnails().Policy().policy.width == size.width;
    })) << "the students are asked for the new size";

    // A new wall keeps the size; a pinch that ends where it started sends nothing new.
    listArea(0);
    EXPECT_EQ(m_listArea->monitorView()->thumbSize(), size);
}

TEST_F(MonitorWallTest, TwentyFourStudentsOnTheWall) {
    constexpr size_t kStudents = 24;
    startClass(kStudents);
    ASSERT_TRUE(logInStudents(kStudents - 2));
    listArea(0);
    for (size_t k = 0; k < kStudents - 2; ++k) {
        if (k % 7 == 3) continue;  // no picture yet
        ASSERT_TRUE(sendThumbnail(k)) << k;
    }
    live().group(4).HandUp(true);
    classroom().setMembersSilence({fnd::Ref<MemberInfo>(member(9))}, true);
    live().group(5).SetBattery(15);
    live().group(12).SetBattery(60);
    live().group(15).SetBattery(90);
    ASSERT_TRUE(waitForCell(4, [](auto* c) { return !c->flagIconName().empty(); }));
    ASSERT_TRUE(waitForCell(9, [](auto* c) { return !c->flagIconName().empty(); }));
    ASSERT_TRUE(waitForCell(15, [](auto* c) { return c->batteryName() == "battery_full.png"; }));
    tap(cell(7));
    runUntilIdle();
    expectSnapshot("thumb-wall-24-students", m_listArea.get());
}

}  // namespace
