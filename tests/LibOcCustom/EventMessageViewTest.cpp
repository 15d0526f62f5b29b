// Toasts and the alert on the virtual clock: the corner toast slides in and out of the
// bottom-right corner, the centred toast sits in the middle, a new message replaces the one
// shown, and everything goes after 10 seconds.
#include <algorithm>
#include <functional>
#include <vector>

#include "KitTestCase.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Platform/UIKit/Containers/UITableView.h"
#include "Platform/UIKit/Text/UITextView.h"

namespace {

using kit::test::KitTestCase;

class OneRowTable : public NSObject, public UITableViewDataSource {
public:
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override { return 1; }
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView*, NSIndexPath) override {
        auto cell = fnd::make<UITableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, "row");
        return cell;
    }
};

class EventMessageViewTest : public KitTestCase {
protected:
    void SetUp() override {
        KitTestCase::SetUp();
        uik::setAnimationMode(uik::AnimationMode::Timed);
        toast = EventMessageView::shareInstance();
    }
    void TearDown() override {
        // The shared view outlives the test: let its timer run out and take it out of sight.
        advance(EventMessageView::kShownSeconds + 1);
        toast->dismissWithAnimation(false);
        toast->removeFromSuperview();
        KitTestCase::TearDown();
    }
    CGPoint drawnOrigin() { return uik::presentationFrame(toast).origin; }
    void showBoxOfSize(int32_t type, CGSize size) {
        if (type == EventMessageCornerToast)
            toast->setMessage("x");
        else
            toast->setMidViewMessage("x");
        toast->setFrame(CGRectMake(0, 0, size.width, size.height));
        toast->showWithType(type);
    }
    // Buttons at `frames` in the host, enabled or not.
    std::vector<fnd::Ref<UIButton>> addButtons(const std::vector<CGRect>& frames, bool enabled) {
        std::vector<fnd::Ref<UIButton>> buttons;
        for (const CGRect r : frames) {
            auto b = UIButton::buttonWithType(UIButtonTypeSystem);
            b->setFrame(r);
            b->setEnabled(enabled);
            host()->addSubview(b.get());
            buttons.push_back(b);
        }
        return buttons;
    }
    EventMessageView* toast = nullptr;
};

TEST_F(EventMessageViewTest, CornerToastSlidesInRestsTenSecondsAndSlidesOut) {
    showBoxOfSize(EventMessageCornerToast, {300, 80});
    EXPECT_EQ(drawnOrigin(), CGPointMake(714, 768));
    advance(EventMessageView::kSlideSeconds);
    EXPECT_EQ(frameInWindow(toast), CGRectMake(714, 678, 300, 80));
    EXPECT_EQ(drawnOrigin(), CGPointMake(714, 678));
    advance(EventMessageView::kShownSeconds - 0.1);
    EXPECT_EQ(drawnOrigin(), CGPointMake(714, 678)) << "still shown just before 10 s";
    EXPECT_TRUE(toast->isShown());
    advance(0.1 + EventMessageView::kSlideSeconds);
    EXPECT_EQ(drawnOrigin(), CGPointMake(714, 768));
    EXPECT_FALSE(toast->isShown());
    EXPECT_EQ(toast->superview(), host()) << "slid out of sight, not removed";
}

// A corner toast takes the first corner of its area where it covers no control: the bottom
// right, else the bottom left, else the top right; an enabled control is avoided before a
// disabled one (which may come on while the toast shows). A control that comes under a resting
// toast moves it off.
TEST_F(EventMessageViewTest, ACornerToastTakesACornerClearOfTheControls) {
    struct Case {
        const char* name;
        std::vector<CGRect> buttons;  // enabled, in the window
        bool enabled;
        CGPoint expected;
    };
    const CGRect bottomRight = CGRectMake(900, 700, 100, 50),
                 bottomLeft = CGRectMake(20, 700, 100, 50);
    for (const Case& c : {Case{"nothing under it", {}, true, {714, 678}},
                          Case{"a button at the bottom right", {bottomRight}, true, {10, 678}},
                          Case{"buttons at both feet", {bottomRight, bottomLeft}, true, {714, 10}},
                          Case{"a disabled button", {bottomRight}, false, {10, 678}}}) {
        SCOPED_TRACE(c.name);
        const auto buttons = addButtons(c.buttons, c.enabled);
        showBoxOfSize(EventMessageCornerToast, {300, 80});
        advance(EventMessageView::kSlideSeconds);
        EXPECT_EQ(frameInWindow(toast).origin, c.expected);
        for (const auto& b : buttons) b->removeFromSuperview();
        if (c.buttons.empty()) {
            // A button laid out under the resting toast.
            auto late = UIButton::buttonWithType(UIButtonTypeSystem);
            late->setFrame(CGRectMake(800, 700, 100, 50));
            host()->addSubview(late.get());
            runUntilIdle();
            EXPECT_EQ(frameInWindow(toast).origin, CGPointMake(10, 678)) << "moved off it";
            late->removeFromSuperview();
        }
        toast->dismissWithAnimation(false);
        runUntilIdle();
    }
}

// Not only controls: text being typed and a list's cells a tap selects are kept clear too,
// while a control a page over it hides is not one the toast hides. A control on its way in
// counts where its slide ends. `add` puts what is tested at the window's bottom right.
TEST_F(EventMessageViewTest, ACornerToastKeepsClearOfWhatTheTeacherTapsOrTypes) {
    const CGRect bottomRight = CGRectMake(850, 690, 150, 60);
    const CGPoint free{714, 678}, moved{10, 678};
    fnd::Ref<OneRowTable> rows = fnd::make<OneRowTable>();
    struct Case {
        const char* name;
        std::function<fnd::Ref<UIView>()> add;  // the view to take away afterwards
        CGPoint expected;
    };
    const auto button = [&] {
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        b->setFrame(bottomRight);
        return b;
    };
    const auto table = [&](bool selects) {
        auto t = fnd::make<UITableView>();
        t->initWithFrame(bottomRight);
        t->setDataSource(rows.get());
        t->setAllowsSelection(selects);
        host()->addSubview(t.get());
        t->reloadData();
        return fnd::Ref<UIView>(t);
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a button under a page over it",
              [&] {
                  auto scene = fnd::make<UIView>();
                  scene->initWithFrame(host()->bounds());
                  scene->addSubview(button().get());
                  auto page = fnd::make<UIView>();
                  page->initWithFrame(host()->bounds());
                  scene->addSubview(page.get());
                  host()->addSubview(scene.get());
                  return scene;
              },
              free},
             {"a button sliding in",
              [&] {
                  auto panel = fnd::make<UIView>();
                  panel->initWithFrame(CGRectMake(1024, 0, 1024, 768));
                  panel->addSubview(button().get());
                  host()->addSubview(panel.get());
                  UIView::animateWithDurationAnimations(
                      4 * EventMessageView::kSlideSeconds,
                      [p = panel.get()] { p->setFrame(CGRectMake(0, 0, 1024, 768)); });
                  return fnd::Ref<UIView>(panel);
              },
              moved},
             {"a text view being edited",
              [&] {
                  auto text = fnd::make<UITextView>();
                  text->initWithFrame(bottomRight);
                  host()->addSubview(text.get());
                  text->becomeFirstResponder();
                  return fnd::Ref<UIView>(text);
              },
              moved},
             {"a text view only shown",
              [&] {
                  auto text = fnd::make<UITextView>();
                  text->initWithFrame(bottomRight);
                  text->setEditable(false);
                  host()->addSubview(text.get());
                  return fnd::Ref<UIView>(text);
              },
              free},
             {"a grid's cell",
              [&] {
                  auto grid = fnd::make<UIExtScrollView>();
                  grid->initWithFrame(bottomRight);
                  auto cell = fnd::make<UIExtView>();
                  cell->initWithFrame(CGRectMake(0, 0, 150, 60));
                  grid->addSubview(cell.get());
                  host()->addSubview(grid.get());
                  return fnd::Ref<UIView>(grid);
              },
              moved},
             {"a table's row", [&] { return table(true); }, moved},
             {"a table's row nothing selects", [&] { return table(false); }, free}}) {
        SCOPED_TRACE(c.name);
        const fnd::Ref<UIView> added = c.add();
        showBoxOfSize(EventMessageCornerToast, {300, 80});
        advance(EventMessageView::kSlideSeconds);
        EXPECT_EQ(frameInWindow(toast).origin, c.expected);
        toast->dismissWithAnimation(false);
        added->removeFromSuperview();
        advance(4 * EventMessageView::kSlideSeconds);
        runUntilIdle();
    }
}

// A panel sliding in moves no layout pass, yet brings its controls under a resting toast: the
// toast sees it within its next look.
TEST_F(EventMessageViewTest, APanelThatSlidesAControlUnderARestingToastMovesItOff) {
    auto panel = fnd::make<UIView>();
    panel->initWithFrame(CGRectMake(1024, 0, 1024, 768));
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(800, 700, 100, 50));
    panel->addSubview(button.get());
    host()->addSubview(panel.get());
    showBoxOfSize(EventMessageCornerToast, {300, 80});
    advance(EventMessageView::kSlideSeconds);
    ASSERT_EQ(frameInWindow(toast).origin, CGPointMake(714, 678));
    panel->setFrame(CGRectMake(0, 0, 1024, 768));
    advance(EventMessageView::kPlaceCheckSeconds);
    EXPECT_EQ(frameInWindow(toast).origin, CGPointMake(10, 678)) << "moved off the button";
    panel->removeFromSuperview();
}

// A corner area lower than the toast, or one whose corners all lie over controls, sends it
// along the window's foot: into the gap between the controls there, wherever the gap lies; a
// button as wide as the foot sends it to the top.
TEST_F(EventMessageViewTest, AlongTheFootOrElseTheTopAToastFindsTheGapBetweenControls) {
    struct Case {
        const char* name;
        std::vector<CGRect> buttons;
        CGPoint expected;
        CGRect area = CGRectMake(0, 698, 220, 70);  // lower than the toast
    };
    const auto bar = [](CGFloat x, CGFloat width) { return CGRectMake(x, 710, width, 50); };
    const CGRect column = CGRectMake(0, 618, 220, 150);  // tall enough for it
    for (const Case& c :
         {Case{"a gap between two buttons", {bar(230, 480), bar(870, 154)}, {720, 678}},
          Case{"a gap at the left", {bar(170, 854)}, {10, 678}},
          Case{"a button along the whole foot", {bar(30, 964)}, {864, 10}},
          Case{"a page-wide button over the whole area",
               {CGRectMake(0, 640, 1024, 120)},
               {864, 10},
               column},
          Case{"buttons over the area's corners",
               {CGRectMake(0, 620, 220, 40), bar(0, 220)},
               {864, 678},
               column}}) {
        SCOPED_TRACE(c.name);
        toast->setCornerArea([area = c.area] { return std::optional<CGRect>(area); });
        const auto buttons = addButtons(c.buttons, true);
        showBoxOfSize(EventMessageCornerToast, {150, 80});
        advance(EventMessageView::kSlideSeconds);
        EXPECT_EQ(frameInWindow(toast).origin, c.expected);
        for (const auto& b : buttons) b->removeFromSuperview();
        toast->dismissWithAnimation(false);
        toast->setCornerArea({});
        runUntilIdle();
    }
}

// The window resized while a toast shows: the corner toast stays at the foot of its corner area
// (the console's menu column, or the window's bottom-right corner), whole inside the window;
// the centred toast stays in the middle.
TEST_F(EventMessageViewTest, ToastsFollowAResizedWindow) {
    struct Case {
        const char* name;
        bool column;  // a corner area along the window's left foot, or none
        CGSize size;
        CGRect corner;
    };
    for (const Case& c :
         {Case{"column, lower", true, {1366, 705}, CGRectMake(10, 615, 200, 80)},
          Case{"column, taller", true, {1920, 1017}, CGRectMake(10, 927, 200, 80)},
          Case{"window corner, lower", false, {1366, 705}, CGRectMake(1056, 615, 300, 80)}}) {
        SCOPED_TRACE(c.name);
        resizeWindow({1024, 768});
        toast->setCornerArea([this, column = c.column]() -> std::optional<CGRect> {
            if (!column) return std::nullopt;
            const CGFloat h = host()->bounds().size.height;
            return CGRectMake(0, h - 150, 220, 150);
        });
        const CGSize box = c.column ? CGSizeMake(200, 80) : CGSizeMake(300, 80);
        showBoxOfSize(EventMessageCornerToast, box);
        advance(EventMessageView::kSlideSeconds);
        resizeWindow(c.size);
        runUntilIdle();
        EXPECT_EQ(frameInWindow(toast), c.corner);
        advance(EventMessageView::kShownSeconds + EventMessageView::kSlideSeconds);
        EXPECT_EQ(toast->frame().origin.y, c.size.height) << "slid out below the new foot";
        toast->setCornerArea({});
    }
    resizeWindow({1024, 768});
    showBoxOfSize(EventMessageCentredToast, {300, 80});
    advance(EventMessageView::kSlideSeconds);
    resizeWindow({1366, 705});
    runUntilIdle();
    EXPECT_EQ(frameInWindow(toast), CGRectMake(533, 312.5, 300, 80));
}

// A toast leaves through the edge it came in from, even when the corner area has moved
// since (a screen over the console went away): crossing the window it would sweep over it.
TEST_F(EventMessageViewTest, CornerToastLeavesThroughTheEdgeItCameInFrom) {
    struct Case {
        const char* name;
        CGRect shownIn, leftFrom;  // the corner area while shown, then while leaving
        CGFloat outY;
    };
    for (const Case& c :
         {Case{"a top bar's", CGRectMake(300, 0, 424, 64), CGRectMake(0, 618, 220, 150), -80},
          Case{"a foot's", CGRectMake(0, 618, 220, 150), CGRectMake(300, 0, 424, 64), 768}}) {
        SCOPED_TRACE(c.name);
        CGRect area = c.shownIn;
        toast->setCornerArea([&area]() -> std::optional<CGRect> { return area; });
        showBoxOfSize(EventMessageCornerToast, {200, 80});
        advance(EventMessageView::kSlideSeconds);
        area = c.leftFrom;
        advance(EventMessageView::kShownSeconds + EventMessageView::kSlideSeconds);
        EXPECT_FALSE(toast->isShown());
        EXPECT_EQ(toast->frame().origin.y, c.outY);
        toast->setCornerArea({});
    }
}

TEST_F(EventMessageViewTest, CentredToastSitsInTheMiddleAndHides) {
    showBoxOfSize(EventMessageCentredToast, {300, 80});
    advance(EventMessageView::kSlideSeconds);
    EXPECT_EQ(frameInWindow(toast), CGRectMake(362, 344, 300, 80));
    EXPECT_TRUE(isVisible(toast));
    EXPECT_EQ(toast->messageView()->textAlignment(), NSTextAlignmentCenter);
    advance(EventMessageView::kShownSeconds + EventMessageView::kSlideSeconds);
    EXPECT_TRUE(toast->isHidden());
}

TEST_F(EventMessageViewTest, CornerToastBoxIsSizedFromTheMeasuredText) {
    toast->showMessageWithType("Files sent", EventMessageCornerToast);
    const std::string shown = toast->messageView()->text();
    EXPECT_EQ(shown.substr(shown.find('\n')), "\nFiles sent") << "the app name heads the toast";
    const auto font = UIFont::systemFontOfSize(16);
    const CGSize measured =
        StringSize::sizeForStringWithFontFontSizeSize(shown, font, 16, CGSizeMake(1e5, 1e5));
    EXPECT_GT(measured.height,
              1.5 * StringSize::sizeForStringWithFontFontSize("x", font, 16).height)
        << "both lines are measured";
    // As tall as the label needs at its final width, so that its last line is whole.
    const CGRect label = toast->messageView()->frame();
    const CGFloat needed = toast->messageView()->sizeThatFits({label.size.width, 1e5}).height;
    EXPECT_EQ(label.origin, CGPointMake(10, 10));
    EXPECT_EQ(label.size.width, measured.width + 25);
    EXPECT_GE(label.size.height, needed + 5);
    EXPECT_EQ(label.size.height, std::max(measured.height, needed) + 5);
    EXPECT_EQ(toast->frame().size, CGSizeMake(label.size.width + 20, label.size.height + 20));
    EXPECT_EQ(toast->messageView()->textAlignment(), NSTextAlignmentLeft);
    EXPECT_EQ(toast->messageView()->verticalAlignment(), VerticalAlignmentMiddle);
    advance(EventMessageView::kSlideSeconds);
    expectSnapshot("kit-corner-toast", toast);
}

TEST_F(EventMessageViewTest, SecondToastReplacesTheFirstAndOnlyItsTimerRuns) {
    showBoxOfSize(EventMessageCornerToast, {300, 80});
    advance(5);
    showBoxOfSize(EventMessageCornerToast, {200, 60});
    EXPECT_EQ(drawnOrigin(), CGPointMake(814, 768)) << "the first jumps out, the second starts low";
    advance(EventMessageView::kSlideSeconds);
    EXPECT_EQ(drawnOrigin(), CGPointMake(814, 698));
    advance(6);  // past the first toast's 10 s
    EXPECT_TRUE(toast->isShown());
    advance(4);
    EXPECT_FALSE(toast->isShown());
}

TEST_F(EventMessageViewTest, AlertIsReplacedByTheNextAndGoesOnOkOrAfterTenSeconds) {
    toast->showMessageWithType("first", EventMessageAlert);
    ASSERT_TRUE(currentAlertView());
    EXPECT_EQ(currentAlertView()->message(), "first");
    toast->showMessageTitleWithType("second", "Whiteboard", EventMessageAlert);
    ASSERT_EQ(UIAlertView::visibleAlerts(window()).size(), 1u);
    EXPECT_EQ(currentAlertView()->title(), "Whiteboard");
    EXPECT_EQ(currentAlertView()->message(), "second");

    tapAlertButton("OK");
    EXPECT_FALSE(currentAlertView());
    EXPECT_FALSE(toast->alertView());
    advance(EventMessageView::kShownSeconds + 1);  // the timer was stopped: nothing to take

    toast->showMessageWithType("third", EventMessageAlert);
    advance(EventMessageView::kShownSeconds);
    EXPECT_FALSE(currentAlertView());
}

TEST_F(EventMessageViewTest, ToastsLetTouchesThroughToTheControlsUnderThem) {
    for (int32_t type : {EventMessageCornerToast, EventMessageCentredToast}) {
        int taps = 0;
        showBoxOfSize(type, {300, 80});
        advance(EventMessageView::kSlideSeconds);
        const CGRect box = frameInWindow(toast);
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        button->setFrame(box);
        button->addActionForControlEvents([&taps](UIControl*) { ++taps; },
                                          UIControlEventTouchUpInside);
        host()->insertSubviewBelowSubview(button.get(), toast);
        tapAt(CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box)));
        EXPECT_EQ(taps, 1) << "the control under toast kind " << type << " takes the tap";
        button->removeFromSuperview();
        toast->dismissWithAnimation(false);
    }
}

// The toast and the alert each go after their own 10 s, whichever came first, and OK on the
// alert leaves the toast's timer running.
TEST_F(EventMessageViewTest, ToastAndAlertEachGoAfterTheirOwnTenSeconds) {
    struct Case {
        const char* name;
        bool alertFirst;
        bool pressOk;
    };
    for (const Case& c :
         {Case{"toast then alert", false, false}, Case{"alert then toast", true, false},
          Case{"toast then alert, OK", false, true}}) {
        SCOPED_TRACE(c.name);
        if (c.alertFirst) toast->showMessageWithType("alert", EventMessageAlert);
        showBoxOfSize(EventMessageCornerToast, {300, 80});
        advance(EventMessageView::kSlideSeconds + 3);
        if (!c.alertFirst) toast->showMessageWithType("alert", EventMessageAlert);
        if (c.pressOk) tapAlertButton("OK");
        advance(EventMessageView::kShownSeconds);
        EXPECT_FALSE(toast->isShown()) << "the toast went after its own 10 s";
        EXPECT_EQ(toast->frame().origin.y, 768) << "slid out of sight";
        advance(EventMessageView::kSlideSeconds + 4);
        EXPECT_FALSE(currentAlertView()) << "the alert went after its own 10 s";
        EXPECT_FALSE(toast->alertView());
    }
}

}  // namespace
