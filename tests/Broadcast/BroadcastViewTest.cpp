// The student screen view with the renderer's notifications injected: the composed picture
// and when it shows, the fit and zoom limits, rotation, panning, the option buttons and the
// monitor toolbar with its 5-second hide, and the switching intervals timing a real monitor
// control on the virtual clock. Run inside tools/netns (the monitor control opens its socket).
#include <gtest/gtest.h>

#include "Library/LibDeskMonitor/MonitorControl.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/Input/TouchDispatcher_p.h"
#include "tests/Broadcast/ScreenViewFixture.h"
#include "tests/LibDeskMonitor/MonitorFakeCore.h"

namespace {

using namespace screen_view_test;

class BroadcastViewTest : public ScreenViewTest {};

std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
    return {lines.begin(), lines.end()};
}

// The pixel at (x, y) of a picture, {red, green, blue, alpha}.
std::vector<uint8_t> PixelOf(const UIImage* image, int x, int y) {
    const CGImage* picture = image->CGImage();
    const uint8_t* p = picture->bytes() + y * picture->bytesPerRow() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}
// A student's desktop: wallpaper, a document window with its lines, a taskbar with icons.
std::vector<uint8_t> Desktop(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    auto c = CGBitmapContextCreate(pixels.data(), width, height, 8, 0,
                                   PixelFormat::RGBA8888Premultiplied);
    for (int y = 0; y < height; y += 4) {
        const double t = double(y) / height;
        c->setRGBFillColor(0.10 + 0.15 * t, 0.35 + 0.2 * t, 0.55 + 0.2 * t, 1);
        c->fillRect(CGRectMake(0, y, width, 4));
    }
    for (int i = 0; i < 4; ++i) {  // desktop icons
        c->setRGBFillColor(0.95, 0.85 - 0.15 * i, 0.3 + 0.15 * i, 1);
        c->fillRect(CGRectMake(30, 30 + 100 * i, 56, 56));
    }
    const CGRect window = CGRectMake(width * 0.18, height * 0.1, width * 0.64, height * 0.7);
    c->setRGBFillColor(0, 0, 0, 0.25);  // shadow
    c->fillRect(CGRectOffset(window, 6, 8));
    c->setRGBFillColor(1, 1, 1, 1);
    c->fillRect(window);
    c->setRGBFillColor(0.22, 0.27, 0.35, 1);
    c->fillRect(CGRectMake(window.origin.x, window.origin.y, window.size.width, 34));
    for (int i = 0; i < 3; ++i) {
        c->setRGBFillColor(i == 0 ? 0.9 : 0.6, i == 1 ? 0.75 : 0.6, 0.3, 1);
        c->fillEllipseInRect(
            CGRectMake(window.origin.x + 12 + 22 * i, window.origin.y + 10, 14, 14));
    }
    for (int line = 0; line < 14; ++line) {
        c->setRGBFillColor(0.55, 0.58, 0.62, 1);
        const double length = (line % 5 == 4 ? 0.45 : 0.85 - 0.05 * (line % 3)) * window.size.width;
        c->fillRect(
            CGRectMake(window.origin.x + 40, window.origin.y + 70 + 30 * line, length - 80, 10));
    }
    c->setRGBFillColor(0.08, 0.09, 0.12, 0.92);  // taskbar
    c->fillRect(CGRectMake(0, height - 48, width, 48));
    for (int i = 0; i < 6; ++i) {
        c->setRGBFillColor(0.3 + 0.1 * i, 0.6, 0.9 - 0.1 * i, 1);
        c->fillRect(CGRectMake(16 + 52 * i, height - 40, 32, 32));
    }
    return pixels;
}

// A large screen in one colour: cheap to make where only sizes matter.
std::vector<uint8_t> Plain(int width, int height) {
    return std::vector<uint8_t>(size_t(width) * height * 4, 0xFF);
}

std::vector<uint8_t> Source(int x, int y) {
    const auto tile = Tile(x, y, 1, 1);
    return {tile.begin(), tile.end()};
}

}  // namespace

TEST_F(BroadcastViewTest, RawUpdatesComposeAndShowOnceAFrameIsComplete) {
    auto& view = makeView(false);
    EXPECT_FALSE(view.waitingOverlay()->isHidden()) << "waiting from the start";
    SendTile(0, 0, 4, 4);  // before any size: dropped
    EXPECT_EQ(view.broadcastImage(), nullptr);

    Announce(64, 48);
    EXPECT_EQ(view.imageSizeInit(), (CGSize{64, 48}));
    SendTile(2, 3, 10, 5);
    SendTile(40, 30, 24, 18);
    ASSERT_NE(view.broadcastImage(), nullptr);
    EXPECT_EQ(view.broadcastImageView()->image(), nullptr) << "not shown before a whole frame";
    EXPECT_FALSE(view.pinchEnabled());

    FrameComplete();
    ASSERT_EQ(view.broadcastImageView()->image(), view.broadcastImage());
    EXPECT_TRUE(view.waitingOverlay()->isHidden());
    EXPECT_TRUE(view.pinchEnabled());
    const UIImage* shown = view.broadcastImage();
    EXPECT_EQ(PixelOf(shown, 2, 3), Source(2, 3)) << "the first update is kept";
    EXPECT_EQ(PixelOf(shown, 11, 7), Source(11, 7));
    EXPECT_EQ(PixelOf(shown, 63, 47), Source(63, 47));
    EXPECT_EQ(PixelOf(shown, 20, 20), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(shown->CGImage()->bytes(), view.frameBuffer().bytes()) << "no copy";

    // Once complete, every update shows at once; one outside the frame is clipped.
    SendRaw(60, 44, 8, 8, Tile(60, 44, 8, 8));
    EXPECT_EQ(PixelOf(view.broadcastImageView()->image(), 63, 47), Source(63, 47));
    // A short update and an H.264 frame of another size are dropped.
    const UIImage* before = view.broadcastImage();
    SendRaw(0, 0, 8, 8, Tile(0, 0, 8, 7));
    SendH264(Tile(0, 0, 32, 24));
    EXPECT_EQ(view.broadcastImage(), before);
    EXPECT_EQ(view.frameBuffer().dropped(ScreenFrameBuffer::Drop::kShortBytes), 1u);
    EXPECT_EQ(view.frameBuffer().dropped(ScreenFrameBuffer::Drop::kFrameBytes), 1u);

    // "broadcastStop" ends the observing: later reports change nothing.
    NSNotificationCenter::defaultCenter().postNotificationNameObject("broadcastStop", nullptr);
    EXPECT_EQ(view.broadcastImageView()->image(), nullptr);
    EXPECT_FALSE(view.isFullScreenReady());
    SendTile(0, 0, 4, 4);
    EXPECT_EQ(view.broadcastImage(), nullptr);
}

TEST_F(BroadcastViewTest, H264FramesShowAtOnceAndAMemberChangeWaitsForTheNextWholeFrame) {
    auto& view = makeView(true);
    Announce(32, 24);
    SendH264(Tile(0, 0, 32, 24));
    ASSERT_NE(view.broadcastImageView()->image(), nullptr) << "shown without a complete frame";
    EXPECT_EQ(PixelOf(view.broadcastImageView()->image(), 31, 23), Source(31, 23));
    FrameComplete();

    MemberChanged(0x0200000A);
    EXPECT_EQ(view.broadcastImageView()->image(), nullptr);
    EXPECT_FALSE(view.waitingOverlay()->isHidden());
    EXPECT_FALSE(view.pinchEnabled());
    EXPECT_EQ(view.monitorMemberLabel()->text(),
              "Monitoring \u2068Student 2\u2069 (not logged in)");
    MemberChanged(0x0900000A);  // nobody: the label stays
    EXPECT_EQ(view.monitorMemberLabel()->text(),
              "Monitoring \u2068Student 2\u2069 (not logged in)");
    SendTile(0, 0, 4, 4);
    EXPECT_NE(view.broadcastImageView()->image(), nullptr)
        << "the complete-frame flag outlives a change of member";
}

TEST_F(BroadcastViewTest, TheMonitoredStudentNotHeardForAWhileGetsABannerUntilHeardAgain) {
    auto& view = makeView(true);
    Announce(32, 24);
    SendH264(Tile(0, 0, 32, 24));
    FrameComplete();
    MemberChanged(0x0100000A);
    EXPECT_TRUE(view.silentBanner()->isHidden());
    Post("MemberSilent", "MemberInfo", Member(0x0200000A, "Student 2", true).get());
    EXPECT_TRUE(view.silentBanner()->isHidden()) << "another student's silence";

    Post("MemberSilent", "MemberInfo", Member(0x0100000A, "Student 1", true).get());
    EXPECT_TRUE(isVisible(view.silentBanner()));
    EXPECT_NE(view.silentBanner()->text().find("Student 1"), std::string::npos);
    EXPECT_LT(view.broadcastImageView()->alpha(), 1);
    Post("MemberHeard", "MemberInfo", Member(0x0100000A, "Student 1", true).get());
    EXPECT_TRUE(view.silentBanner()->isHidden());
    EXPECT_EQ(view.broadcastImageView()->alpha(), 1);

    // A student silent already when the monitoring turns to it.
    m_calls->members[1]->setBSilent(true);
    MemberChanged(0x0200000A);
    EXPECT_TRUE(isVisible(view.silentBanner()));
    EXPECT_NE(view.silentBanner()->text().find("Student 2"), std::string::npos);
}

// The student monitoring starts on is told by no member change: its silence shows all the same.
TEST_F(BroadcastViewTest, TheStudentMonitoringStartsOnGetsItsBannerWithoutAMemberChange) {
    auto& view = makeView(true);  // monitoring starts on Student 1
    Post("MemberSilent", "MemberInfo", Member(0x0200000A, "Student 2", true).get());
    EXPECT_TRUE(view.silentBanner()->isHidden()) << "another student's silence";
    Post("MemberSilent", "MemberInfo", Member(0x0100000A, "Student 1", true).get());
    EXPECT_TRUE(isVisible(view.silentBanner()));
    EXPECT_NE(view.silentBanner()->text().find("Student 1"), std::string::npos);
    Post("MemberHeard", "MemberInfo", Member(0x0100000A, "Student 1", true).get());
    EXPECT_TRUE(view.silentBanner()->isHidden());
}

// The class watches the demonstrating student's picture: while that student is not heard, the
// teacher is told it may be old, as in monitoring.
TEST_F(BroadcastViewTest, TheDemonstratingStudentNotHeardForAWhileGetsTheBannerToo) {
    auto classroom = std::make_unique<RecordingScreenClassroom>();
    classroom->members = {Member(0x0100000A, "Student 1", true),
                          Member(0x0200000A, "Student 2", true)};
    classroom->demonstrating = 0x0200000A;
    auto& view = makeView(false, std::move(classroom));
    Announce(32, 24);
    SendH264(Tile(0, 0, 32, 24));
    FrameComplete();
    Post("MemberSilent", "MemberInfo", Member(0x0100000A, "Student 1", true).get());
    EXPECT_TRUE(view.silentBanner()->isHidden()) << "a watcher's silence";

    Post("MemberSilent", "MemberInfo", Member(0x0200000A, "Student 2", true).get());
    EXPECT_TRUE(isVisible(view.silentBanner()));
    EXPECT_EQ(
        view.silentBanner()->text(),
        "Nothing heard from \u2068Student 2\u2069 for a few seconds: this picture may be old.");
    EXPECT_LT(view.broadcastImageView()->alpha(), 1);
    Post("MemberHeard", "MemberInfo", Member(0x0200000A, "Student 2", true).get());
    EXPECT_TRUE(view.silentBanner()->isHidden());
    EXPECT_EQ(view.broadcastImageView()->alpha(), 1);
}

// The bar's title follows the monitored student's logins, not only the changes of student.
TEST_F(BroadcastViewTest, TheMonitoringTitleSaysWhetherTheStudentIsLoggedInNow) {
    auto& view = makeView(true);
    MemberChanged(0x0200000A);
    ASSERT_EQ(view.monitorMemberLabel()->text(),
              "Monitoring \u2068Student 2\u2069 (not logged in)");
    Post("MemberLogin", "MemberInfo", Member(0x0200000A, "Student 2", true).get());
    EXPECT_EQ(view.monitorMemberLabel()->text(), "Monitoring \u2068Student 2\u2069");
    Post("MemberLogout", "MemberInfo", Member(0x0200000A, "Student 2", false).get());
    EXPECT_EQ(view.monitorMemberLabel()->text(),
              "Monitoring \u2068Student 2\u2069 (not logged in)");
    Post("MemberRelogin", "MemberInfo", Member(0x0200000A, "Student 2", true).get());
    EXPECT_EQ(view.monitorMemberLabel()->text(), "Monitoring \u2068Student 2\u2069");
    Post("MemberLogout", "MemberInfo", Member(0x0100000A, "Student 1", false).get());
    EXPECT_EQ(view.monitorMemberLabel()->text(), "Monitoring \u2068Student 2\u2069")
        << "another student";
}

TEST_F(BroadcastViewTest, APictureIsFittedAndItsZoomKeptBetweenPixelSizeAndTheViewport) {
    auto& view = makeView(true);  // the viewport is 1024 x 708 above the toolbar
    Announce(800, 600);
    SendH264(Plain(800, 600));
    EXPECT_EQ(view.imageScrollView()->frame(), (CGRect{{0, 0}, {1024, 708}}));
    EXPECT_EQ(view.dstRect(), (CGRect{{40, 0}, {944, 708}}));
    EXPECT_EQ(view.imageScrollView()->contentOffset(), (CGPoint{-40, 0}));
    EXPECT_FLOAT_EQ(view.getValidScale(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(view.getValidScale(0.5f), 600.0f / 708.0f);  // about 0.8475

    view.scaleImage(0.5f);  // at most down to the pixel size, centred with margins
    EXPECT_FLOAT_EQ(view.scale(), 600.0f / 708.0f);
    EXPECT_NEAR(view.dstRect().origin.x, 112, 1e-3);
    EXPECT_NEAR(view.dstRect().origin.y, 54, 1e-3);
    EXPECT_NEAR(view.dstRect().size.width, 800, 1e-3);
    EXPECT_NEAR(view.broadcastImageView()->frame().size.height, 600, 1e-3);
    EXPECT_NEAR(view.imageScrollView()->contentOffset().x, -112, 1e-3);

    // A picture larger than the viewport zooms from filling it up to its pixel size.
    Announce(1600, 1200);
    SendH264(Plain(1600, 1200));
    EXPECT_FLOAT_EQ(view.getValidScale(3.0f), 1200.0f / 708.0f);
    EXPECT_FLOAT_EQ(view.getValidScale(0.5f), 1.0f);
}

TEST_F(BroadcastViewTest, SnapshotOfAMonitoredStudentsScreenWithTheToolbar) {
    auto& view = makeView(true);
    constexpr int kWidth = 1280, kHeight = 800;
    Announce(kWidth, kHeight);
    SendH264(Desktop(kWidth, kHeight));
    FrameComplete();
    EXPECT_TRUE(view.waitingOverlay()->isHidden());
    runUntilIdle();
    expectSnapshot("student-screen-monitor", &view);
}

TEST_F(BroadcastViewTest, RotationSwapsTheSidesWithTheNextFrame) {
    auto& view = makeView(true);
    Announce(800, 600);
    SendH264(Plain(800, 600));
    FrameComplete();

    press(BroadcastView::kRotateRightItem);
    EXPECT_EQ(view.imageOrientation(), 1u);
    EXPECT_EQ(view.imageSize(), (CGSize{800, 600})) << "turns with the next frame";
    SendTile(0, 0, 8, 8);
    EXPECT_EQ(view.imageSize(), (CGSize{600, 800}));
    EXPECT_EQ(view.broadcastImage()->imageOrientation(), UIImageOrientationRight);
    EXPECT_EQ(view.broadcastImage()->size(), (CGSize{600, 800}));
    EXPECT_NEAR(view.dstRect().size.width, 531, 1e-3);
    EXPECT_NEAR(view.dstRect().origin.x, 246.5, 1e-3);

    const std::pair<NSInteger, UIImageOrientation> steps[] = {
        {BroadcastView::kRotateRightItem, UIImageOrientationDown},
        {BroadcastView::kRotateRightItem, UIImageOrientationLeft},
        {BroadcastView::kRotateRightItem, UIImageOrientationUp},
        {BroadcastView::kRotateLeftItem, UIImageOrientationLeft},
    };
    for (auto [item, orientation] : steps) {
        press(item);
        SendTile(0, 0, 8, 8);
        EXPECT_EQ(view.broadcastImage()->imageOrientation(), orientation);
    }
    EXPECT_EQ(view.imageOrientation(), 3u);
    EXPECT_EQ(view.imageSize(), (CGSize{600, 800}));

    // The demonstration's option buttons turn the same way.
    auto& demo = makeView(false);
    Announce(800, 600);
    tap(demo.imageScrollView());
    tap(demo.rotationButtonLeft());
    SendTile(0, 0, 8, 8);
    EXPECT_EQ(demo.imageOrientation(), 3u);
    EXPECT_EQ(demo.imageSize(), (CGSize{600, 800}));
}

TEST_F(BroadcastViewTest, PinchAndPanStayWithinTheirLimits) {
    auto& view = makeView(false);  // the viewport is the whole 1024 x 768 view
    Announce(1600, 1200);
    SendH264(Plain(1600, 1200));
    const CGPoint centre{512, 384};
    pinch(centre, 100, 300);
    EXPECT_FLOAT_EQ(view.scale(), 1.0f) << "no zooming before a complete frame";

    FrameComplete();
    drag({800, 400}, {100, 400});
    EXPECT_EQ(view.imageScrollView()->contentOffset(), (CGPoint{0, 0}))
        << "a picture within the viewport does not pan";
    pinch(centre, 100, 400);
    EXPECT_FLOAT_EQ(view.scale(), 1.5625f) << "up to the pixel size, no further";
    pinch(centre, 400, 100);
    EXPECT_FLOAT_EQ(view.scale(), 1.0f);

    view.scaleImage(1.5f);
    EXPECT_EQ(view.dstRect(), (CGRect{{-256, -192}, {1536, 1152}}));
    EXPECT_EQ(view.imageScrollView()->contentOffset(), (CGPoint{256, 192})) << "centred";
    drag({900, 700}, {100, 100});
    EXPECT_EQ(view.imageScrollView()->contentOffset(), (CGPoint{512, 384}));
    drag({100, 100}, {900, 700});
    drag({100, 100}, {900, 700});
    EXPECT_EQ(view.imageScrollView()->contentOffset(), (CGPoint{0, 0}));

    // Two fingers moving together do not pan, and their movement is not carried over when
    // one finger is left: only that finger's own movement pans.
    touches()
        .down(1, {500, 400})
        .down(2, {500, 400})
        .move(1, {400, 350})
        .move(2, {400, 350})
        .move(1, {300, 300})
        .move(2, {300, 300})
        .up(2)
        .move(1, {290, 300})
        .up(1)
        .run();
    EXPECT_EQ(view.imageScrollView()->contentOffset(), (CGPoint{10, 0}));
}

TEST_F(BroadcastViewTest, OptionButtonsShowOnATapForFiveSeconds) {
    auto& view = makeView(false);
    struct FullScreenDelegate : NSObject, BroadcastViewDelegate {
        std::vector<bool> modes;
        void fullScreenMode(bool on) override { modes.push_back(on); }
    };
    auto delegate = fnd::make<FullScreenDelegate>();
    view.setDelegate(delegate.get());
    const std::vector<BaseButton*> buttons{view.fullScreenButton(), view.rotationButtonLeft(),
                                           view.rotationButtonRight(), view.captureButton()};
    // Right to left from the bottom right corner, 10 points apart.
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->frame(), (CGRect{{768.0 + 64 * i, 704}, {54, 54}}));
        EXPECT_TRUE(buttons[i]->isHidden());
    }
    tap(view.imageScrollView());
    EXPECT_FALSE(view.captureButton()->isHidden());
    advance(4.9);
    tap(view.imageScrollView());  // restarts the 5 seconds
    advance(4.9);
    EXPECT_FALSE(view.captureButton()->isHidden());
    advance(0.2);
    for (BaseButton* b : buttons) EXPECT_TRUE(b->isHidden());

    tap(view.imageScrollView());
    tap(view.fullScreenButton());
    EXPECT_EQ(delegate->modes, (std::vector<bool>{true}));
    EXPECT_TRUE(view.fullScreenButton()->isSelected());
    tap(view.captureButton());
    EXPECT_EQ(takeCalls(), Lines({"demo off"}));
}

TEST_F(BroadcastViewTest, MonitorToolbarStepsStopsAndSetsTheInterval) {
    TopView::setSuperView(window());
    auto& view = makeView(true);
    ASSERT_NE(view.monitorToolbar(), nullptr);
    EXPECT_TRUE(view.captureButton()->isHidden());
    EXPECT_EQ(view.monitorToolbar()->frame(), (CGRect{{0, 708}, {1024, 60}}));
    EXPECT_EQ(view.monitorToolbar()->alpha(), 1.0);
    // Left to right: seven items, the member's name, full screen and stop at the right edge.
    for (NSInteger tag = 0; tag <= BroadcastView::kRotateRightItem; ++tag)
        EXPECT_EQ(view.toolbarItem(tag)->frame(), (CGRect{{10.0 + 70 * tag, 2}, {60, 56}}));
    EXPECT_EQ(view.monitorMemberLabel()->frame(), (CGRect{{500, 2}, {374, 56}}));
    EXPECT_EQ(view.monitorMemberLabel()->text(), "Monitoring \u2068Student 1\u2069");
    EXPECT_EQ(view.toolbarItem(BroadcastView::kStopItem)->frame(), (CGRect{{954, 2}, {60, 56}}));

    press(BroadcastView::kPrevItem);
    press(BroadcastView::kNextItem);
    press(BroadcastView::kPlayItem);
    EXPECT_TRUE(view.toolbarItem(BroadcastView::kPlayItem)->isSelected());
    // Opened, the toolbar sets the interval its popup ticks.
    EXPECT_EQ(takeCalls(), Lines({"switch 6", "prev", "next", "play"}));

    press(BroadcastView::kIntervalItem);
    SingleChoicePopupView* popup = view.switchingPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isHidden());
    EXPECT_EQ(popup->dataArray(), Lines({"6 seconds", "10 seconds", "30 seconds", "60 seconds"}));
    tap(popup->dataListView()->cellForRowAtIndexPath({0, 2}));
    EXPECT_TRUE(popup->isHidden());
    EXPECT_EQ(takeCalls(), Lines({"switch 30"}));
    press(BroadcastView::kIntervalItem);
    ASSERT_TRUE(view.switchingPopup()->dataListView()->indexPathForSelectedRow().has_value());
    EXPECT_EQ(view.switchingPopup()->dataListView()->indexPathForSelectedRow()->row(), 2);
    view.singleChoicePopupViewClickedItemAtIndex(view.switchingPopup(), 7);  // no such row
    EXPECT_TRUE(view.switchingPopup()->isHidden());
    EXPECT_TRUE(takeCalls().empty());

    press(BroadcastView::kStopItem);
    EXPECT_EQ(takeCalls(), Lines({"monitor off"}));

    // With one member there is nothing to step to.
    auto one = std::make_unique<RecordingScreenClassroom>();
    one->memberCount = 1;
    auto& single = makeView(true, std::move(one));
    for (NSInteger tag :
         {BroadcastView::kPrevItem, BroadcastView::kPlayItem, BroadcastView::kNextItem})
        EXPECT_FALSE(single.toolbarItem(tag)->isEnabled());
    EXPECT_TRUE(single.toolbarItem(BroadcastView::kIntervalItem)->isEnabled());
    TopView::setSuperView(nullptr);
}

// The interval the teacher picked is the one the next monitoring ticks and sets.
TEST_F(BroadcastViewTest, TheNextMonitoringKeepsTheIntervalLastPicked) {
    TopView::setSuperView(window());
    auto& first = makeView(true);
    press(BroadcastView::kIntervalItem);
    tap(first.switchingPopup()->dataListView()->cellForRowAtIndexPath({0, 3}));
    EXPECT_EQ(takeCalls().back(), "switch 60");
    press(BroadcastView::kStopItem);
    takeCalls();

    auto& next = makeView(true);
    EXPECT_EQ(next.autoSwitchIndex(), 3u);
    const auto opened = takeCalls();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front(), "switch 60");
    press(BroadcastView::kIntervalItem);
    ASSERT_TRUE(next.switchingPopup()->dataListView()->indexPathForSelectedRow().has_value());
    EXPECT_EQ(next.switchingPopup()->dataListView()->indexPathForSelectedRow()->row(), 3);
    TopView::setSuperView(nullptr);
}

// The interval popup's Cancel lies inside the window with every interval at each of the
// console's window sizes, and closes the popup as a touch outside does: the interval in force
// stays, and the popup ticks it again.
TEST_F(BroadcastViewTest, TheIntervalPopupsCancelKeepsTheIntervalInForce) {
    TopView::setSuperView(window());
    auto& view = makeView(true);
    press(BroadcastView::kIntervalItem);
    tap(view.switchingPopup()->dataListView()->cellForRowAtIndexPath({0, 2}));
    takeCalls();

    press(BroadcastView::kIntervalItem);
    fnd::Ref<SingleChoicePopupView> popup(view.switchingPopup());
    ASSERT_TRUE(popup && isVisible(popup.get()));
    ASSERT_EQ(popup->items().size(), 1u);
    UIButton* cancel = popup->items()[0].get();
    EXPECT_EQ(cancel->titleForState(UIControlStateNormal), "Cancel");
    expectInsideWindowAtEachSize([&] {
        std::vector<UIView*> controls{popup.get(), cancel};
        for (NSInteger row = 0; row < 4; ++row)
            controls.push_back(popup->dataListView()->cellForRowAtIndexPath({0, row}));
        return controls;
    });
    tap(cancel);
    EXPECT_FALSE(isVisible(popup.get()));
    EXPECT_TRUE(takeCalls().empty()) << "no interval sent";
    press(BroadcastView::kIntervalItem);
    ASSERT_TRUE(view.switchingPopup()->dataListView()->indexPathForSelectedRow().has_value());
    EXPECT_EQ(view.switchingPopup()->dataListView()->indexPathForSelectedRow()->row(), 2);
    view.switchingPopup()->dismiss();
    TopView::setSuperView(nullptr);
}

TEST_F(BroadcastViewTest, MonitorFullScreenHidesTheToolbarFiveSecondsAfterTheLastTouch) {
    auto& view = makeView(true);
    Announce(800, 600);
    SendH264(Plain(800, 600));
    FrameComplete();
    press(BroadcastView::kFullScreenItem);
    EXPECT_TRUE(view.isMonitorFullscreen());
    EXPECT_EQ(view.imageScrollView()->frame(), (CGRect{{0, 0}, {1024, 768}}));
    EXPECT_DOUBLE_EQ(view.monitorToolbar()->alpha(), 0.6);
    advance(4.9);
    EXPECT_FALSE(view.monitorToolbar()->isHidden());
    advance(0.2);
    EXPECT_TRUE(view.monitorToolbar()->isHidden());
    tap(view.imageScrollView());
    EXPECT_FALSE(view.monitorToolbar()->isHidden());
    advance(5.1);
    EXPECT_TRUE(view.monitorToolbar()->isHidden());

    // Under remote control the picture stays above an opaque toolbar that does not hide.
    tap(view.imageScrollView());
    press(BroadcastView::kControlItem);
    EXPECT_EQ(view.imageScrollView()->frame(), (CGRect{{0, 0}, {1024, 708}}));
    EXPECT_DOUBLE_EQ(view.monitorToolbar()->alpha(), 1.0);
    advance(10);
    EXPECT_FALSE(view.monitorToolbar()->isHidden());
}

// On a desktop the pointer brought over the hidden tool bar brings it back, so the first click
// on Stop stops; while it rests there the bar stays, and it hides 5 s after it left.
TEST_F(BroadcastViewTest, InFullScreenTheHoveredToolbarComesBackAndStopTakesOneClick) {
    auto& view = makeView(true);
    press(BroadcastView::kFullScreenItem);
    advance(5.1);
    ASSERT_TRUE(view.monitorToolbar()->isHidden());
    UIView* stop = view.toolbarItem(BroadcastView::kStopItem);
    const CGRect stopBox = stop->convertRectToView(stop->bounds(), nullptr);
    const CGPoint onStop{CGRectGetMidX(stopBox), CGRectGetMidY(stopBox)};
    auto& pointer = uik::detail::TouchDispatcher::shared();
    pointer.hover(window(), {onStop.x - 200, onStop.y});
    EXPECT_FALSE(view.monitorToolbar()->isHidden()) << "the bar's place, hovered, shows it";
    advance(4);
    pointer.hover(window(), onStop);
    advance(4);
    EXPECT_FALSE(view.monitorToolbar()->isHidden()) << "the pointer on the bar keeps it";
    takeCalls();
    tapAt(onStop);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"monitor off"}));

    // The pointer over the picture leaves the hidden bar hidden.
    advance(5.1);
    ASSERT_TRUE(view.monitorToolbar()->isHidden());
    pointer.hover(window(), {512, 300});
    EXPECT_TRUE(view.monitorToolbar()->isHidden());
}

// The interval chosen in the popup times a real monitor control's switching.
TEST_F(BroadcastViewTest, ChosenIntervalsTimeTheAutomaticSwitching) {
    TopView::setSuperView(window());
    struct MonitorClassroom final : ScreenViewClassroom {
        CMonitorControl monitor;
        FakeMonitorCore core;
        std::vector<fnd::Ref<MemberInfo>> members;
        void setMembersDemoFromMember(const Members&, bool, MemberInfo*) override {}
        void setMembersMonitor(const Members&, bool) override {}
        void deskMonitorPrev() override { monitor.MonitorPrev(); }
        void deskMonitorNext() override { monitor.MonitorNext(); }
        void deskMonitorPlay() override { monitor.MonitorPlay(); }
        void deskMonitorSetSwitchSecond(int s) override { monitor.SetSwitchSecond(s); }
        int deskMonitorMemberCount() override { return monitor.GetMemberCount(); }
        uint32_t getDeskMonitorMemberIp() override { return monitor.GetMonitorMemberIp(); }
        uint32_t demoMemberIp() override { return 0; }
        MemberInfo* FinderMemberByIp(uint32_t address) override {
            for (const auto& m : members)
                if (m->ipAddress() == address) return m.get();
            return nullptr;
        }
        void deskMonitorOnControl() override { monitor.OnControl(); }
        void deskMonitorOnMonitor() override { monitor.OnMonitor(); }
        void deskMonitorOnMouseStatusOnPoint(int, CGPoint) override {}
    };
    auto owned = std::make_unique<MonitorClassroom>();
    MonitorClassroom& classroom = *owned;
    const std::vector<uint32_t> addresses{0x0100000A, 0x0200000A, 0x0300000A};
    for (size_t k = 0; k < addresses.size(); ++k)
        classroom.members.push_back(Member(addresses[k], "Student " + std::to_string(k + 1), true));
    classroom.monitor.SetMonitorJNIBinderSendCallback(&classroom.core);
    const std::vector<uint8_t> record(monitor::kMonitorParamsSize, 0);
    classroom.monitor.StartMonitor(false, 0x0A00000A, 4806, record, addresses, addresses[0], 5036);
    auto& view = makeView(true, std::move(owned));
    runUntilIdle();
    EXPECT_EQ(view.monitorMemberLabel()->text(), "Monitoring \u2068Student 1\u2069");

    // Before any choice the switching keeps the interval the popup ticks.
    press(BroadcastView::kIntervalItem);
    ASSERT_TRUE(view.switchingPopup()->dataListView()->indexPathForSelectedRow().has_value());
    EXPECT_EQ(view.switchingPopup()->dataListView()->indexPathForSelectedRow()->row(), 0);
    view.singleChoicePopupViewClickedItemAtIndex(view.switchingPopup(), -1);
    press(BroadcastView::kPlayItem);  // on
    advance(BroadcastView::kSwitchSeconds[0] - 0.1);
    EXPECT_EQ(classroom.monitor.GetMonitorMemberIp(), addresses[0]);
    advance(0.2);
    EXPECT_EQ(classroom.monitor.GetMonitorMemberIp(), addresses[1]);
    press(BroadcastView::kPlayItem);  // off

    size_t shown = 1;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        press(BroadcastView::kIntervalItem);
        tap(view.switchingPopup()->dataListView()->cellForRowAtIndexPath({0, row}));
        press(BroadcastView::kPlayItem);  // on
        const double seconds = BroadcastView::kSwitchSeconds[static_cast<size_t>(row)];
        advance(seconds - 0.1);
        EXPECT_EQ(classroom.monitor.GetMonitorMemberIp(), addresses[shown]);
        advance(0.2);
        shown = (shown + 1) % addresses.size();
        EXPECT_EQ(classroom.monitor.GetMonitorMemberIp(), addresses[shown]);
        EXPECT_EQ(view.monitorMemberLabel()->text(),
                  "Monitoring \u2068Student " + std::to_string(shown + 1) + "\u2069");
        press(BroadcastView::kPlayItem);  // off
    }
    classroom.monitor.StopMonitor();
    TopView::setSuperView(nullptr);
}
