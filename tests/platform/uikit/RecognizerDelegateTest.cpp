// The recogniser delegate's rules: shouldBegin, shouldReceiveTouch and simultaneous
// recognition, and a required failure that holds a recogniser back.
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class Rules : public NSObject, public UIGestureRecognizerDelegate {
public:
    std::optional<bool> begin, receive, together;
    int asked = 0;
    std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer*) override {
        ++asked;
        return begin;
    }
    std::optional<bool> gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                            UITouch*) override {
        return receive;
    }
    std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        UIGestureRecognizer*, UIGestureRecognizer*) override {
        return together;
    }
};

class Touched : public UIView {
public:
    int began = 0, ended = 0, cancelled = 0;
    void touchesBeganWithEvent(const UITouchList&, UIEvent*) override { ++began; }
    void touchesEndedWithEvent(const UITouchList&, UIEvent*) override { ++ended; }
    void touchesCancelledWithEvent(const UITouchList&, UIEvent*) override { ++cancelled; }
};

class RecognizerDelegateTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        outer = fnd::make<UIView>();
        outer->initWithFrame(CGRectMake(0, 0, 600, 600));
        window()->addSubview(outer.get());
        inner = fnd::make<Touched>();
        inner->initWithFrame(CGRectMake(100, 100, 300, 300));
        outer->addSubview(inner.get());
    }
    template <class G>
    fnd::Ref<G> add(UIView* v, int& fired) {
        auto g = fnd::make<G>();
        g->addAction([&fired](UIGestureRecognizer* r) {
            if (r->state() != UIGestureRecognizerStateChanged) ++fired;
        });
        v->addGestureRecognizer(g.get());
        return g;
    }
    fnd::Ref<UIView> outer;
    fnd::Ref<Touched> inner;
    fnd::Ref<Rules> rules = fnd::make<Rules>();
};

TEST_F(RecognizerDelegateTest, ShouldBeginNoFailsTheRecogniserAndSparesTheView) {
    int taps = 0;
    auto tap = add<UITapGestureRecognizer>(inner.get(), taps);
    tap->setDelegate(rules.get());
    rules->begin = false;
    tapAt({200, 200});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(rules->asked, 1);
    EXPECT_EQ(inner->ended, 1);
    EXPECT_EQ(inner->cancelled, 0);
    rules->begin = std::nullopt;  // no answer: the platform's YES
    tapAt({200, 200});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(inner->cancelled, 1);
}

TEST_F(RecognizerDelegateTest, ShouldReceiveTouchNoKeepsTheTouchAway) {
    int pans = 0;
    auto pan = add<UIPanGestureRecognizer>(inner.get(), pans);
    pan->setDelegate(rules.get());
    rules->receive = false;
    drag({200, 200}, {300, 200});
    EXPECT_EQ(pans, 0);
    EXPECT_EQ(pan->state(), UIGestureRecognizerStatePossible);
    EXPECT_EQ(inner->ended, 1);
    rules->receive = true;
    drag({200, 200}, {300, 200});
    EXPECT_EQ(pans, 2);  // began and ended
}

TEST_F(RecognizerDelegateTest, SimultaneousRecognitionNeedsOneSideToAgree) {
    int innerPans = 0, outerPans = 0;
    auto innerPan = add<UIPanGestureRecognizer>(inner.get(), innerPans);
    auto outerPan = add<UIPanGestureRecognizer>(outer.get(), outerPans);
    drag({200, 200}, {300, 250});
    EXPECT_EQ(innerPans, 2);
    EXPECT_EQ(outerPans, 0) << "the innermost recogniser wins alone";
    outerPan->setDelegate(rules.get());
    rules->together = true;
    drag({200, 200}, {300, 250});
    EXPECT_EQ(innerPans, 4);
    EXPECT_EQ(outerPans, 2);
}

TEST_F(RecognizerDelegateTest, RequiredFailureAsksShouldBeginOnlyWhenItIsDecided) {
    int singles = 0, doubles = 0;
    auto single = add<UITapGestureRecognizer>(inner.get(), singles);
    auto twice = add<UITapGestureRecognizer>(inner.get(), doubles);
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice.get());
    single->setDelegate(rules.get());
    tapAt({200, 200});
    EXPECT_EQ(rules->asked, 0);  // still waiting on the double tap
    advance(0.4);
    EXPECT_EQ(rules->asked, 1);
    EXPECT_EQ(singles, 1);
    doubleTap(inner.get());
    EXPECT_EQ(doubles, 1);
    advance(0.4);
    EXPECT_EQ(singles, 1);
}

}  // namespace
