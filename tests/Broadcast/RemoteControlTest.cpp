// Remote control of the monitored student: the control item's toggle and what it stops, and
// the touch-to-mouse tables: statuses (0 down, 1 move, 2 up) at 0..65535 coordinates of the
// picture as fitted into the image view, for taps, drags leaving and re-entering the picture,
// touches in the letterbox bands and a rotated picture. Run inside tools/netns.
#include <gtest/gtest.h>

#include "tests/Broadcast/ScreenViewFixture.h"

namespace {

using namespace screen_view_test;

struct Step {
    UITouchPhase phase;
    CGPoint at;  // in the image view
};

struct TouchCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> sent;
};

class RemoteControlTest : public ScreenViewTest {
protected:
    // The monitor over a 800 x 600 picture whose first whole frame has not come: the image
    // view is the 1024 x 708 viewport, the picture fitted into it 944 wide from x 40, with
    // letterbox bands left and right. Control is on.
    BroadcastView& controlled() {
        auto& view = makeView(true);
        Announce(800, 600);
        press(BroadcastView::kControlItem);
        EXPECT_TRUE(view.isMonitorOnControl());
        EXPECT_EQ(view.broadcastImageView()->frame(), (CGRect{{0, 0}, {1024, 708}}));
        takeCalls();
        return view;
    }
    void touch(UITouchPhase phase, CGPoint at) {
        UIView* imageView = m_view->broadcastImageView();
        auto t = fnd::make<UITouch>();
        t->setWindow(window());
        t->setView(imageView);
        t->update(phase, imageView->convertPointToView(at, nullptr), 0);
        m_view->monitorTouchesWithEventWithPhase({t}, nullptr, phase);
    }
    void run(const TouchCase& c) {
        SCOPED_TRACE(c.name);
        for (const Step& s : c.steps) touch(s.phase, s.at);
        EXPECT_EQ(takeCalls(), c.sent);
        EXPECT_FALSE(m_view->isDown());
    }
};

constexpr UITouchPhase kBegan = UITouchPhaseBegan, kMoved = UITouchPhaseMoved,
                       kStill = UITouchPhaseStationary, kEnded = UITouchPhaseEnded,
                       kCancelled = UITouchPhaseCancelled;

}  // namespace

TEST_F(RemoteControlTest, TouchesBecomeMouseEventsOnTheFittedPicture) {
    // x' = (x - 40) * 65535 / 944, y' = y * 65535 / 708, truncated.
    const TouchCase cases[] = {
        {"tap at the top left corner",
         {{kBegan, {40, 0}}, {kEnded, {40, 0}}},
         {"mouse 1 0 0", "mouse 0 0 0", "mouse 2 0 0"}},
        {"tap at the centre",
         {{kBegan, {512, 354}}, {kEnded, {512, 354}}},
         {"mouse 1 32767 32767", "mouse 0 32767 32767", "mouse 2 32767 32767"}},
        {"drag that leaves and re-enters the picture",
         {{kBegan, {100, 100}},
          {kMoved, {500, 300}},
          {kMoved, {20, 300}},   // into the left band: release at the last inside point
          {kMoved, {10, 300}},   // still outside: nothing
          {kMoved, {600, 300}},  // back inside: moves, no new press
          {kEnded, {600, 300}}},
         {"mouse 1 4165 9256", "mouse 0 4165 9256", "mouse 1 31934 27769", "mouse 2 31934 27769",
          "mouse 1 38876 27769", "mouse 2 38876 27769"}},
        {"touch that begins in a band and ends on the picture",
         {{kBegan, {20, 300}}, {kEnded, {500, 300}}},
         {"mouse 2 31934 27769"}},
        {"touch that stays in the bands releases where it was last",
         {{kBegan, {20, 300}}, {kEnded, {1000, 300}}},
         {"mouse 2 -1388 27769"}},
        {"a stationary touch moves the last point only",
         {{kBegan, {100, 100}}, {kStill, {500, 300}}, {kMoved, {1010, 300}}},
         {"mouse 1 4165 9256", "mouse 0 4165 9256", "mouse 2 31934 27769"}},
        {"a cancel releases only an outstanding press",
         {{kBegan, {20, 300}},
          {kCancelled, {500, 300}},
          {kBegan, {500, 300}},
          {kCancelled, {1020, 300}}},
         {"mouse 1 31934 27769", "mouse 0 31934 27769", "mouse 2 31934 27769"}},
    };
    controlled();
    for (const TouchCase& c : cases) run(c);
    EXPECT_EQ(m_view->lastPoint(), (CGPoint{68034, 27769})) << "outside the range is kept";
}

TEST_F(RemoteControlTest, ARotatedPictureMapsAsShown) {
    auto& view = controlled();
    press(BroadcastView::kRotateRightItem);
    SendTile(0, 0, 8, 8);
    ASSERT_EQ(view.imageSize(), (CGSize{600, 800}));
    takeCalls();
    // Now 531 wide (708 / (4/3)) from x 246.5; the bands are wider.
    run({"corner and centre of the turned picture",
         {{kBegan, {246.5, 0}}, {kEnded, {246.5, 0}}, {kBegan, {512, 354}}, {kEnded, {512, 354}}},
         {"mouse 1 0 0", "mouse 0 0 0", "mouse 2 0 0", "mouse 1 32767 32767", "mouse 0 32767 32767",
          "mouse 2 32767 32767"}});
    run({"a touch where the unturned picture was is in the band now",
         {{kBegan, {100, 354}}, {kCancelled, {100, 354}}},
         {}});
}

TEST_F(RemoteControlTest, ControlTogglesStopsSwitchingAndEndsOnAStep) {
    auto& view = makeView(true);
    Announce(800, 600);
    SendH264(std::vector<uint8_t>(800 * 600 * 4, 0xFF));
    FrameComplete();
    view.scaleImage(0.5f);
    press(BroadcastView::kPlayItem);
    takeCalls();

    press(BroadcastView::kControlItem);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"control", "play"}))
        << "switching would hand control to the next student";
    EXPECT_FALSE(view.toolbarItem(BroadcastView::kPlayItem)->isSelected());
    EXPECT_TRUE(view.toolbarItem(BroadcastView::kControlItem)->isSelected());
    EXPECT_FLOAT_EQ(view.scale(), 1.0f) << "the picture fills the viewport";
    EXPECT_TRUE(view.broadcastImageView()->isUserInteractionEnabled());

    // A real tap on the picture goes all the way through the image view.
    const CGRect picture = frameInWindow(view.broadcastImageView());
    EXPECT_EQ(picture, (CGRect{{40, 0}, {944, 708}}));
    tap(view.broadcastImageView());
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"mouse 1 32767 32767", "mouse 0 32767 32767",
                                                     "mouse 2 32767 32767"}));
    // A drag is the student's drag all the way: the view's own pan keeps out of it.
    touches().down(1, {512, 354}).move(1, {300, 200}).move(1, {40, 0}).up(1).run();
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"mouse 1 32767 32767", "mouse 0 32767 32767",
                                        "mouse 1 18049 18512", "mouse 1 0 0", "mouse 2 0 0"}));
    pinch({512, 354}, 300, 100);
    EXPECT_FLOAT_EQ(view.scale(), 1.0f) << "pinching is off under control";
    takeCalls();

    press(BroadcastView::kControlItem);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"view only"}));
    EXPECT_FALSE(view.isMonitorOnControl());
    tap(view.broadcastImageView());
    EXPECT_TRUE(takeCalls().empty()) << "with control off touches send nothing";
    touch(kBegan, {512, 354});
    EXPECT_TRUE(takeCalls().empty());

    // Next under control: the step ends control here without telling the core.
    press(BroadcastView::kControlItem);
    takeCalls();
    press(BroadcastView::kNextItem);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"next"}));
    EXPECT_FALSE(view.isMonitorOnControl());
    EXPECT_FALSE(view.toolbarItem(BroadcastView::kControlItem)->isSelected());
    EXPECT_FALSE(view.broadcastImageView()->isUserInteractionEnabled());
}
