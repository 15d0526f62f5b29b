// Timed view animations and layer animations on the virtual clock: model values at once,
// presentation values along the curve, completions at the end, take-overs from the
// presentation, touches refused while animating; CABasicAnimation on shape layers.
#include <cmath>

#include "Platform/UIKit/Core/CAAnimation.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class AnimationTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        uik::setAnimationMode(uik::AnimationMode::Timed);
        box = fnd::make<UIView>();
        box->initWithFrame(CGRectMake(0, 100, 100, 100));
        window()->addSubview(box.get());
        runUntilIdle();
    }
    void moveBox(double duration, CGFloat x, unsigned options = UIViewAnimationOptionCurveLinear,
                 double delay = 0) {
        UIView::animateWithDurationDelayOptionsAnimationsCompletion(
            duration, delay, options, [this, x] { box->setFrame(CGRectMake(x, 100, 100, 100)); },
            [this](bool finished) { completions.push_back(finished); });
    }
    fnd::Ref<UIView> box;
    std::vector<bool> completions;
};

TEST_F(AnimationTest, ModelJumpsWhilePresentationFollowsTheClock) {
    moveBox(1.0, 200);
    EXPECT_EQ(box->frame().origin.x, 200) << "the model answers the end value at once";
    EXPECT_EQ(uik::presentationFrame(box.get()).origin.x, 0);
    EXPECT_TRUE(uik::isAnimating(box.get()));
    advance(0.5);
    EXPECT_NEAR(uik::presentationFrame(box.get()).origin.x, 100, 1e-6);
    const int drawnAt = uik::detail::ViewAccess::widget(box.get())->x();
    EXPECT_NEAR(drawnAt, 100, 4) << "the widget moves on the ticks";
    EXPECT_TRUE(completions.empty());
    advance(0.5);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_FALSE(uik::isAnimating(box.get()));
    EXPECT_EQ(uik::detail::ViewAccess::widget(box.get())->x(), 200);
}

TEST_F(AnimationTest, CurvesShapeTheMidpointAndDelayHoldsTheStart) {
    struct Row {
        unsigned curve;
        double atHalf;
    } rows[] = {{UIViewAnimationOptionCurveLinear, 0.5},
                {UIViewAnimationOptionCurveEaseInOut, 0.5},
                {UIViewAnimationOptionCurveEaseIn, 0.3153},
                {UIViewAnimationOptionCurveEaseOut, 0.6847}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.curve);
        EXPECT_NEAR(uik::animationCurveProgress(r.curve, 0.5), r.atHalf, 1e-3);
        EXPECT_EQ(uik::animationCurveProgress(r.curve, 0), 0);
        EXPECT_EQ(uik::animationCurveProgress(r.curve, 1), 1);
    }
    moveBox(1.0, 200, UIViewAnimationOptionCurveEaseIn, 0.5);
    advance(0.4);
    EXPECT_EQ(uik::presentationFrame(box.get()).origin.x, 0);
    advance(0.6);  // half way through the duration
    EXPECT_NEAR(uik::presentationFrame(box.get()).origin.x, 200 * 0.3153, 0.5);
    advance(0.49);
    EXPECT_TRUE(completions.empty());
    advance(0.02);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationTest, AlphaAndTransformFollowTheClockToo) {
    UIView::animateWithDurationAnimations(1.0, [this] {
        box->setAlpha(0);
        box->setTransform(CGAffineTransformMakeScale(2, 2));
    });
    EXPECT_EQ(box->alpha(), 0);
    advance(0.5);
    EXPECT_NEAR(uik::presentationAlpha(box.get()), 0.5, 1e-6);
    EXPECT_NEAR(uik::presentationFrame(box.get()).size.width, 150, 1e-6);
    advance(0.5);
    EXPECT_EQ(uik::presentationFrame(box.get()), box->frame());
    EXPECT_EQ(box->frame().size.width, 200);
}

TEST_F(AnimationTest, NewAnimationStartsFromThePresentationAndTheOldOneStillCompletes) {
    moveBox(1.0, 200);
    advance(0.5);
    moveBox(1.0, 0);  // from 100, where it is drawn
    EXPECT_NEAR(uik::presentationFrame(box.get()).origin.x, 100, 1e-6);
    advance(0.5);
    EXPECT_EQ(completions, std::vector<bool>{true}) << "the first ends on time, finished";
    EXPECT_NEAR(uik::presentationFrame(box.get()).origin.x, 50, 1e-6);
    advance(0.5);
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
    EXPECT_EQ(box->frame().origin.x, 0);
}

TEST_F(AnimationTest, AnimatingViewsTakeNoTouchesUnlessAllowed) {
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(400, 400, 100, 44));
    window()->addSubview(button.get());
    int presses = 0;
    button->addActionForControlEvents([&](UIControl*) { ++presses; }, UIControlEventTouchUpInside);
    UIView::animateWithDurationAnimations(1.0, [&] { button->setAlpha(0.5); });
    tap(button.get());
    EXPECT_EQ(presses, 0);
    const CGPoint middle = CGPointMake(450, 422);
    EXPECT_NE(window()->hitTestWithEvent(middle, nullptr), button.get());
    EXPECT_EQ(uik::hitTestAsLaidOut(window(), middle), button.get()) << "the tap it will take";
    EXPECT_NE(window()->hitTestWithEvent(middle, nullptr), button.get()) << "refuses again";
    advance(1.0);
    tap(button.get());
    EXPECT_EQ(presses, 1);
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        1.0, 0, UIViewAnimationOptionAllowUserInteraction, [&] { button->setAlpha(1); }, {});
    tap(button.get());
    EXPECT_EQ(presses, 2);
}

TEST_F(AnimationTest, WithoutAnimationOrInImmediateModeChangesLandAtOnce) {
    UIView::animateWithDurationAnimations(1.0, [this] {
        UIView::performWithoutAnimation([this] { box->setFrame(CGRectMake(300, 100, 100, 100)); });
    });
    EXPECT_FALSE(uik::isAnimating(box.get()));
    uik::setAnimationMode(uik::AnimationMode::Immediate);
    moveBox(1.0, 50);
    EXPECT_FALSE(uik::isAnimating(box.get()));
    EXPECT_TRUE(completions.empty());
    runUntilIdle();
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(AnimationTest, TransitionSwapsViewsAtOnceAndCompletesAfterItsDuration) {
    auto next = fnd::make<UIView>();
    next->initWithFrame(CGRectMake(0, 100, 100, 100));
    bool done = false;
    UIView::transitionFromViewToViewDurationOptionsCompletion(
        box.get(), next.get(), 0.5, UIViewAnimationOptionTransitionCrossDissolve,
        [&](bool) { done = true; });
    EXPECT_EQ(next->superview(), window());
    EXPECT_EQ(box->superview(), nullptr);
    advance(0.4);
    EXPECT_FALSE(done);
    advance(0.1);
    EXPECT_TRUE(done);
}

class AnimationLog : public NSObject, public CAAnimationDelegate {
public:
    std::vector<std::string> calls;
    void animationDidStart(CAAnimation*) override { calls.push_back("start"); }
    void animationDidStopFinished(CAAnimation*, bool finished) override {
        calls.push_back(finished ? "stop finished" : "stop cut");
    }
};

class LayerAnimationTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        ring = CAShapeLayer::layer();
        ring->setFrame(CGRectMake(0, 0, 100, 100));
        box->layer()->addSublayer(ring.get());
    }
    fnd::Ref<CABasicAnimation> strokeAnimation(double duration) {
        auto a = CABasicAnimation::animationWithKeyPath("strokeEnd");
        a->setFromValue(0.0);
        a->setToValue(0.8);
        a->setDuration(duration);
        a->setDelegate(log.get());
        return a;
    }
    fnd::Ref<CAShapeLayer> ring;
    fnd::Ref<AnimationLog> log = fnd::make<AnimationLog>();
};

TEST_F(LayerAnimationTest, StrokeEndRunsOnTheClockThenShowsTheModelAgain) {
    ring->addAnimationForKey(strokeAnimation(0.7).get(), "ring");
    EXPECT_EQ(log->calls, std::vector<std::string>{"start"});
    advance(0.35);
    EXPECT_NEAR(ring->strokeEnd(), 0.4, 0.03);
    advance(0.35);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"start", "stop finished"}));
    EXPECT_EQ(ring->strokeEnd(), 1);  // the model value
    EXPECT_EQ(ring->animationForKey("ring"), nullptr);
}

TEST_F(LayerAnimationTest, KeptAnimationLeavesItsEndValueUntilRemoved) {
    auto a = strokeAnimation(0.7);
    a->setRemovedOnCompletion(false);
    a->setFillMode(kCAFillModeForwards);
    ring->addAnimationForKey(a.get(), "ring");
    advance(1);
    EXPECT_DOUBLE_EQ(ring->strokeEnd(), 0.8);
    EXPECT_EQ(ring->animationForKey("ring"), a.get());
    ring->removeAnimationForKey("ring");
    EXPECT_EQ(ring->strokeEnd(), 1);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"start", "stop finished"}));
}

TEST_F(LayerAnimationTest, RemovingOrReplacingCutsTheAnimationShort) {
    ring->addAnimationForKey(strokeAnimation(0.7).get(), "ring");
    advance(0.2);
    ring->addAnimationForKey(strokeAnimation(0.7).get(), "ring");  // same key: replaces
    EXPECT_EQ(log->calls, (std::vector<std::string>{"start", "stop cut", "start"}));
    ring->removeAllAnimations();
    EXPECT_EQ(ring->strokeEnd(), 1);
    advance(1);
    EXPECT_EQ(log->calls.size(), 4u);

    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setToValue(0.0);
    fade->setDuration(1);
    box->layer()->addAnimationForKey(fade.get(), "fade");
    advance(0.5);
    EXPECT_NEAR(uik::presentationAlpha(box.get()), 0.5, 0.03);
    advance(0.5);
    EXPECT_EQ(box->alpha(), 1);
}

TEST_F(LayerAnimationTest, ImmediateModeStartsAndStopsOnTheNextTurn) {
    uik::setAnimationMode(uik::AnimationMode::Immediate);
    auto a = strokeAnimation(0.7);
    a->setRemovedOnCompletion(false);
    a->setFillMode(kCAFillModeForwards);
    ring->addAnimationForKey(a.get(), "ring");
    EXPECT_DOUBLE_EQ(ring->strokeEnd(), 0.8);
    EXPECT_EQ(log->calls, std::vector<std::string>{"start"});
    runUntilIdle();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"start", "stop finished"}));
}

}  // namespace
