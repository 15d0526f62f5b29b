// Injected taps, drags, pinches, swipes and long presses reach their recognisers through the
// real touch dispatcher, on the virtual clock.
#include <QCoreApplication>
#include <QMouseEvent>

#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Input/TouchDispatcher_p.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class GestureTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        pad = fnd::make<UIView>();
        pad->initWithFrame(CGRectMake(200, 200, 300, 300));
        window()->addSubview(pad.get());
    }
    template <class G>
    fnd::Ref<G> attach(std::vector<UIGestureRecognizerState>* seen) {
        auto g = fnd::make<G>();
        g->addAction([seen](UIGestureRecognizer* r) { seen->push_back(r->state()); });
        pad->addGestureRecognizer(g.get());
        return g;
    }
    fnd::Ref<UIView> pad;
    using States = std::vector<UIGestureRecognizerState>;
};

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
    States single, twice;
    auto one = attach<UITapGestureRecognizer>(&single);
    auto two = attach<UITapGestureRecognizer>(&twice);
    two->setNumberOfTapsRequired(2);
    one->requireGestureRecognizerToFail(two.get());

    tap(pad.get());
    EXPECT_TRUE(single.empty()) << "held while a second tap may come";
    advance(0.35);
    EXPECT_EQ(single, States{UIGestureRecognizerStateEnded});
    EXPECT_TRUE(twice.empty());

    doubleTap(pad.get());
    advance(1);
    EXPECT_EQ(twice, States{UIGestureRecognizerStateEnded});
    EXPECT_EQ(single.size(), 1u) << "the double tap wins";
    EXPECT_EQ(one->state(), UIGestureRecognizerStatePossible);
}

TEST_F(GestureTest, TapFailsWhenTheFingerWanders) {
    States seen;
    attach<UITapGestureRecognizer>(&seen);
    drag({300, 300}, {330, 300});
    EXPECT_TRUE(seen.empty());
    tap(pad.get());
    EXPECT_EQ(seen, States{UIGestureRecognizerStateEnded});
}

TEST_F(GestureTest, LongPressBeginsAfterItsDuration) {
    States seen;
    auto press = attach<UILongPressGestureRecognizer>(&seen);
    longPress(pad.get(), 0.4);
    EXPECT_TRUE(seen.empty());
    longPress(pad.get(), 0.6);
    EXPECT_EQ(seen, (States{UIGestureRecognizerStateBegan, UIGestureRecognizerStateEnded}));
}

TEST_F(GestureTest, PanReportsTranslationFromItsStart) {
    States seen;
    auto pan = attach<UIPanGestureRecognizer>(&seen);
    CGPoint last{};
    pan->addAction([&](UIGestureRecognizer*) { last = pan->translationInView(pad.get()); });
    drag({250, 250}, {250 + 60, 250 + 20}, 0.3, 6);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), UIGestureRecognizerStateBegan);
    EXPECT_EQ(seen.back(), UIGestureRecognizerStateEnded);
    EXPECT_NEAR(last.x, 60, 1e-9);
    EXPECT_NEAR(last.y, 20, 1e-9);
}

TEST_F(GestureTest, PinchScalesWithTheFingerDistance) {
    States seen;
    auto pinchRecognizer = attach<UIPinchGestureRecognizer>(&seen);
    CGFloat scale = 0;
    pinchRecognizer->addAction([&](UIGestureRecognizer*) { scale = pinchRecognizer->scale(); });
    pinch({350, 350}, 100, 200);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), UIGestureRecognizerStateBegan);
    EXPECT_EQ(seen.back(), UIGestureRecognizerStateEnded);
    EXPECT_NEAR(scale, 2.0, 1e-9);
}

TEST_F(GestureTest, SwipesRecogniseOnlyTheirDirections) {
    States seen;
    auto s = attach<UISwipeGestureRecognizer>(&seen);
    s->setDirection(UISwipeGestureRecognizerDirectionLeft | UISwipeGestureRecognizerDirectionUp);
    swipe(pad.get(), UISwipeGestureRecognizerDirectionRight);
    EXPECT_TRUE(seen.empty());
    swipe(pad.get(), UISwipeGestureRecognizerDirectionUp);
    EXPECT_EQ(seen, States{UIGestureRecognizerStateEnded});
}

// The mouse reaches the recognisers as the pointer's touch. A hand drags a mouse more slowly
// than a finger flicks: a drag of a second still swipes, which a finger's does not.
TEST_F(GestureTest, AMouseDragSwipesAtAHandsPace) {
    States seen;
    attach<UISwipeGestureRecognizer>(&seen);  // to the right
    QWidget* widget = uik::detail::ViewAccess::widget(window());
    const auto mouse = [&](QEvent::Type type, CGPoint p) {
        const QPointF at(p.x, p.y);
        QMouseEvent e(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &e);
    };
    const CGPoint from{300, 350};
    mouse(QEvent::MouseButtonPress, from);
    for (int step = 1; step <= 10; ++step) {
        advance(0.1);
        mouse(QEvent::MouseMove, {from.x + 8.0 * step, from.y});
    }
    mouse(QEvent::MouseButtonRelease, {from.x + 80, from.y});
    runUntilIdle();
    EXPECT_EQ(seen, States{UIGestureRecognizerStateEnded});

    seen.clear();
    drag(from, {from.x + 80, from.y}, 1.0, 10);
    EXPECT_TRUE(seen.empty()) << "a finger that slow does not swipe";
}

TEST_F(GestureTest, RecognisedGestureCancelsTheViewsTouches) {
    // A button inside a swipe area: the swipe wins and the button hears a cancel, not a tap.
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(100, 100, 100, 100));
    pad->addSubview(button.get());
    std::vector<unsigned> events;
    button->addActionForControlEvents(
        [&](UIControl*) { events.push_back(UIControlEventTouchUpInside); },
        UIControlEventTouchUpInside);
    button->addActionForControlEvents(
        [&](UIControl*) { events.push_back(UIControlEventTouchCancel); },
        UIControlEventTouchCancel);
    States seen;
    attach<UISwipeGestureRecognizer>(&seen);
    swipe(button.get(), UISwipeGestureRecognizerDirectionRight);
    EXPECT_EQ(seen, States{UIGestureRecognizerStateEnded});
    EXPECT_EQ(events, std::vector<unsigned>{UIControlEventTouchCancel});
    tap(button.get());
    EXPECT_EQ(events.back(), unsigned{UIControlEventTouchUpInside});
}

class TouchCounter : public UIView {
public:
    int began = 0, ended = 0;
    void touchesBeganWithEvent(const UITouchList& t, UIEvent*) override {
        began += static_cast<int>(t.size());
    }
    void touchesEndedWithEvent(const UITouchList& t, UIEvent*) override {
        ended += static_cast<int>(t.size());
    }
};

TEST_F(GestureTest, SingleTouchAndExclusiveViewsHearOneTouchAtATime) {
    auto& dispatcher = uik::detail::TouchDispatcher::shared();
    auto a = fnd::make<TouchCounter>(), b = fnd::make<TouchCounter>();
    a->initWithFrame(CGRectMake(0, 0, 100, 100));
    b->initWithFrame(CGRectMake(150, 0, 100, 100));
    pad->addSubview(a.get());
    pad->addSubview(b.get());
    dispatcher.down(window(), 1, {210, 210});
    dispatcher.down(window(), 2, {220, 220});  // a second finger on a single-touch view
    dispatcher.up(2, {220, 220});
    dispatcher.up(1, {210, 210});
    EXPECT_EQ(a->began, 1);
    EXPECT_EQ(a->ended, 1);
    a->setMultipleTouchEnabled(true);
    dispatcher.down(window(), 1, {210, 210});
    dispatcher.down(window(), 2, {220, 220});
    dispatcher.up(2, {220, 220});
    dispatcher.up(1, {210, 210});
    EXPECT_EQ(a->began, 3);

    a->setExclusiveTouch(true);
    dispatcher.down(window(), 1, {210, 210});
    dispatcher.down(window(), 2, {360, 210});  // another view while the exclusive one is held
    dispatcher.up(2, {360, 210});
    dispatcher.up(1, {210, 210});
    EXPECT_EQ(b->began, 0);
    dispatcher.down(window(), 2, {360, 210});
    dispatcher.down(window(), 1, {210, 210});  // the exclusive view while another is held
    dispatcher.up(1, {210, 210});
    dispatcher.up(2, {360, 210});
    EXPECT_EQ(b->began, 1);
    EXPECT_EQ(a->began, 4);
    runUntilIdle();
}

}  // namespace
