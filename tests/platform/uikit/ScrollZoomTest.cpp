// Scroll view zoom (pinch, limits, zoomToRect, ctrl + wheel), the holding of content touches
// (delaysContentTouches, touchesShouldBegin / touchesShouldCancel), the mouse wheel and the
// scroll indicators, all on the virtual clock.
#include <QCoreApplication>
#include <QWheelEvent>

#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class ZoomDelegate : public NSObject, public UIScrollViewDelegate {
public:
    fnd::Ref<UIView> zoomed;
    std::vector<CGFloat> endedAt;
    std::vector<std::string> calls;
    int zooms = 0;
    UIView* viewForZoomingInScrollView(UIScrollView*) override { return zoomed.get(); }
    void scrollViewDidZoom(UIScrollView*) override { ++zooms; }
    void scrollViewDidEndZoomingWithViewAtScale(UIScrollView*, UIView*, CGFloat s) override {
        endedAt.push_back(s);
    }
    void scrollViewWillBeginDragging(UIScrollView*) override { calls.push_back("willBegin"); }
    void scrollViewDidEndDraggingWillDecelerate(UIScrollView*, bool) override {
        calls.push_back("didEnd");
    }
};

// Records what it hears of its touches.
class TouchLog : public UIView {
public:
    std::vector<std::string> heard;
    void touchesBeganWithEvent(const UITouchList&, UIEvent*) override { heard.push_back("began"); }
    void touchesMovedWithEvent(const UITouchList&, UIEvent*) override { heard.push_back("moved"); }
    void touchesEndedWithEvent(const UITouchList&, UIEvent*) override { heard.push_back("ended"); }
    void touchesCancelledWithEvent(const UITouchList&, UIEvent*) override {
        heard.push_back("cancelled");
    }
};

class RefusingScrollView : public UIScrollView {
public:
    bool touchesShouldBeginWithEventInContentView(const UITouchList&, UIEvent*, UIView*) override {
        return false;
    }
};

class ScrollZoomTest : public UITestCase {
protected:
    template <class S = UIScrollView>
    fnd::Ref<S> addScroll() {
        auto s = fnd::make<S>();
        s->initWithFrame(CGRectMake(100, 100, 400, 300));
        s->setContentSize({400, 1200});
        s->setDelegate(delegate.get());
        window()->addSubview(s.get());
        return s;
    }
    template <class V>
    fnd::Ref<V> addContent(UIView* scroll, CGRect frame) {
        auto v = fnd::make<V>();
        v->initWithFrame(frame);
        scroll->addSubview(v.get());
        runUntilIdle();
        return v;
    }
    fnd::Ref<ZoomDelegate> delegate = fnd::make<ZoomDelegate>();
};

TEST_F(ScrollZoomTest, PinchZoomsWithinTheLimits) {
    auto scroll = addScroll();
    delegate->zoomed = addContent<UIView>(scroll.get(), CGRectMake(0, 0, 400, 300));
    pinch({300, 250}, 100, 200);  // limits still 1..1: nothing happens
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(delegate->zooms, 0);

    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(3);
    pinch({300, 250}, 100, 200);
    EXPECT_NEAR(scroll->zoomScale(), 2, 1e-9);
    EXPECT_EQ(scroll->contentSize(), CGSizeMake(800, 600));
    EXPECT_EQ(delegate->zoomed->frame(), CGRectMake(0, 0, 800, 600));
    EXPECT_NEAR(delegate->endedAt.back(), 2, 1e-9);
    // The point under the fingers stays there: about (200, 150) of the view (where the pinch
    // began, one finger's step in), now at (400, 300).
    EXPECT_NEAR(scroll->contentOffset().x, 200, 6);
    EXPECT_NEAR(scroll->contentOffset().y, 150, 1);

    pinch({300, 250}, 50, 400);  // ×8 asked: held at the maximum
    EXPECT_NEAR(scroll->zoomScale(), 3, 1e-9);
    pinch({300, 250}, 300, 20);  // far below the minimum
    EXPECT_NEAR(scroll->zoomScale(), 0.5, 1e-9);
    EXPECT_EQ(scroll->contentSize(), CGSizeMake(200, 150));
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));
}

TEST_F(ScrollZoomTest, ZoomToRectFillsTheViewAndCtrlWheelPinches) {
    auto scroll = addScroll();
    delegate->zoomed = addContent<UIView>(scroll.get(), CGRectMake(0, 0, 400, 300));
    scroll->setMaximumZoomScale(4);
    scroll->zoomToRectAnimated(CGRectMake(100, 75, 200, 150), true);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(200, 150));  // the rectangle's centre
    scroll->zoomToRectAnimated(CGRectMake(0, 0, 10, 10), false);
    EXPECT_EQ(scroll->zoomScale(), 4);
    scroll->setZoomScale(1);
    wheel({300, 250}, -1, true);  // one notch in
    EXPECT_NEAR(scroll->zoomScale(), 1.1, 1e-6);
    wheel({300, 250}, 1, true);
    EXPECT_NEAR(scroll->zoomScale(), 1.0, 1e-6);
}

TEST_F(ScrollZoomTest, ContentTouchesAreHeldUntilTheMomentPasses) {
    auto scroll = addScroll();
    auto log = addContent<TouchLog>(scroll.get(), CGRectMake(50, 50, 200, 100));
    touches().down(1, {200, 200}).wait(0.1).run();
    EXPECT_TRUE(log->heard.empty());
    touches().wait(0.05).move(1, {202, 201}).up(1).run();
    EXPECT_EQ(log->heard, (std::vector<std::string>{"began", "moved", "ended"}));

    log->heard.clear();  // a quick tap: began and ended at once
    tapAt({200, 200});
    EXPECT_EQ(log->heard, (std::vector<std::string>{"began", "ended"}));

    log->heard.clear();  // a drag inside the moment: the content never sees it
    drag({200, 200}, {200, 100}, 0.1, 5);
    EXPECT_TRUE(log->heard.empty());
    EXPECT_EQ(scroll->contentOffset().y, 100);

    scroll->setDelaysContentTouches(false);
    scroll->setContentOffset({0, 0});
    log->heard.clear();
    touches().down(1, {200, 200}).run();
    EXPECT_EQ(log->heard, (std::vector<std::string>{"began"}));
    touches().up(1).run();
}

TEST_F(ScrollZoomTest, LateDragCancelsPlainContentButNotControls) {
    auto scroll = addScroll();
    auto log = addContent<TouchLog>(scroll.get(), CGRectMake(50, 50, 200, 100));
    touches().down(1, {200, 200}).wait(0.2).move(1, {200, 150}).move(1, {200, 100}).up(1).run();
    EXPECT_EQ(log->heard, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(scroll->contentOffset().y, 100);

    scroll->setContentOffset({0, 0});
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(50, 200, 200, 60));
    scroll->addSubview(button.get());
    int ups = 0;
    button->addActionForControlEvents([&](UIControl*) { ++ups; }, UIControlEventTouchUpInside);
    runUntilIdle();
    touches().down(1, {200, 330}).wait(0.2).move(1, {200, 310}).move(1, {200, 300}).up(1).run();
    EXPECT_EQ(scroll->contentOffset().y, 0) << "a control keeps its touch";
    EXPECT_EQ(ups, 1);
}

TEST_F(ScrollZoomTest, TouchesShouldBeginCanKeepTouchesFromTheContent) {
    auto scroll = addScroll<RefusingScrollView>();
    auto log = addContent<TouchLog>(scroll.get(), CGRectMake(50, 50, 200, 100));
    tapAt({200, 200});
    touches().down(1, {200, 200}).wait(0.3).up(1).run();
    EXPECT_TRUE(log->heard.empty());
}

TEST_F(ScrollZoomTest, WheelScrollsAsADragAndIndicatorsShowForAMoment) {
    auto scroll = addScroll();
    runUntilIdle();
    QWidget* bars =
        uik::detail::ViewAccess::widget(scroll.get())->findChild<QWidget*>("uik-scroll-indicators");
    EXPECT_TRUE(!bars || !bars->isVisible());
    wheel({300, 250}, 120);
    wheel({300, 250}, 60);
    EXPECT_EQ(scroll->contentOffset().y, 180);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBegin"}));
    bars =
        uik::detail::ViewAccess::widget(scroll.get())->findChild<QWidget*>("uik-scroll-indicators");
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(bars->isVisible());
    advance(0.2);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBegin", "didEnd"}));
    EXPECT_TRUE(bars->isVisible());
    advance(0.5);
    EXPECT_FALSE(bars->isVisible());
    wheel({300, 250}, 5000);  // clamped to the content
    EXPECT_EQ(scroll->contentOffset().y, 900);

    scroll->setPagingEnabled(true);
    scroll->setContentOffset({0, 0});
    wheel({300, 250}, 200);  // two thirds of a page: snaps on to the next when it ends
    advance(0.2);
    EXPECT_EQ(scroll->contentOffset().y, 300);
}

// Qt's own wheel events reach the dispatcher: a notch down scrolls the content up.
TEST_F(ScrollZoomTest, QtWheelEventsScrollTheViewUnderThePointer) {
    auto scroll = addScroll();
    runUntilIdle();
    QWidget* windowWidget = uik::detail::ViewAccess::widget(window());
    QWheelEvent notchDown({300, 250}, windowWidget->mapToGlobal(QPointF(300, 250)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(windowWidget, &notchDown);
    EXPECT_EQ(scroll->contentOffset().y, 40);
}

}  // namespace
