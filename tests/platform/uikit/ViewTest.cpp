// The view core: ownership along the tree, geometry and its widget mirror, coordinates, hit
// testing, autoresizing and the display cycle.
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

fnd::Ref<UIView> makeView(CGRect frame, NSInteger tag = 0) {
    auto v = fnd::make<UIView>();
    v->initWithFrame(frame);
    v->setTag(tag);
    return v;
}

class ViewTest : public UITestCase {};

TEST_F(ViewTest, SuperviewOwnsSubviewsAndRemovalLastsUntilTheTurnEnds) {
    fnd::Weak<UIView> weakChild;
    {
        auto child = makeView(CGRectMake(0, 0, 10, 10));
        weakChild = fnd::Weak<UIView>(child);
        window()->addSubview(child.get());
    }
    ASSERT_TRUE(weakChild.lock());  // held by the window
    UIView* child = weakChild.lock().get();
    EXPECT_EQ(child->superview(), window());
    EXPECT_EQ(child->window(), window());
    child->removeFromSuperview();
    EXPECT_TRUE(weakChild.lock()) << "still valid for the running operation";
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->window(), nullptr);
    runUntilIdle();
    EXPECT_FALSE(weakChild.lock());
}

TEST_F(ViewTest, OrderTagsAndRestacking) {
    auto a = makeView({}, 1), b = makeView({}, 2), c = makeView({}, 3), inner = makeView({}, 4);
    window()->addSubview(a.get());
    window()->addSubview(c.get());
    window()->insertSubviewBelowSubview(b.get(), c.get());
    b->addSubview(inner.get());
    auto tags = [&] {
        std::vector<NSInteger> t;
        for (auto& s : window()->subviews()) t.push_back(s->tag());
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<NSInteger>{1, 2, 3}));
    window()->bringSubviewToFront(a.get());
    EXPECT_EQ(tags(), (std::vector<NSInteger>{2, 3, 1}));
    window()->exchangeSubviewAtIndexWithSubviewAtIndex(0, 2);
    EXPECT_EQ(tags(), (std::vector<NSInteger>{1, 3, 2}));
    window()->sendSubviewToBack(b.get());
    EXPECT_EQ(tags(), (std::vector<NSInteger>{2, 1, 3}));
    EXPECT_EQ(window()->viewWithTag(4), inner.get());
    EXPECT_EQ(window()->viewWithTag(0), window());  // self first
    EXPECT_TRUE(inner->isDescendantOfView(window()));
    // Moving a view into another superview takes it out of the first.
    c->addSubview(b.get());
    EXPECT_EQ(tags(), (std::vector<NSInteger>{1, 3}));
    EXPECT_EQ(inner->window(), window());
    expectDiag("ui", "inside itself");
    inner->addSubview(c.get());
    EXPECT_EQ(c->superview(), window());
}

TEST_F(ViewTest, CoordinatesFollowFramesAndScrolledBounds) {
    auto outer = makeView(CGRectMake(100, 50, 300, 300));
    auto inner = makeView(CGRectMake(10, 20, 50, 50));
    window()->addSubview(outer.get());
    outer->addSubview(inner.get());
    outer->setBounds(CGRectMake(0, 10, 300, 300));  // scrolled down by 10
    EXPECT_EQ(frameInWindow(inner.get()), CGRectMake(110, 60, 50, 50));
    EXPECT_EQ(inner->convertPointFromView({115, 65}, nullptr), CGPointMake(5, 5));
    EXPECT_EQ(inner->convertPointToView({0, 0}, outer.get()), CGPointMake(10, 20));
    EXPECT_EQ(window()->hitTestWithEvent({115, 65}, nullptr), inner.get());
    EXPECT_EQ(window()->hitTestWithEvent({105, 65}, nullptr), outer.get());
    EXPECT_EQ(window()->hitTestWithEvent({115, 55}, nullptr),
              outer.get());  // above the scrolled child
    EXPECT_EQ(window()->hitTestWithEvent({115, 45}, nullptr), window());
    inner->setUserInteractionEnabled(false);
    EXPECT_EQ(window()->hitTestWithEvent({115, 65}, nullptr), outer.get());
    outer->setHidden(true);
    EXPECT_EQ(window()->hitTestWithEvent({115, 65}, nullptr), window());
    // The widget sits at the snapped position relative to the scrolled parent.
    const QRect g = uik::detail::ViewAccess::widget(inner.get())->geometry();
    EXPECT_EQ(g, QRect(10, 10, 50, 50));
}

TEST_F(ViewTest, WidgetsSnapToWholePixels) {
    auto v = makeView(CGRectMake(10.4, 10.6, 20.2, 5.5));
    window()->addSubview(v.get());
    EXPECT_EQ(uik::detail::ViewAccess::widget(v.get())->geometry(),
              QRect(10, 11, 21, 5));  // x1 = 31, y1 = 16
    EXPECT_EQ(v->frame(), CGRectMake(10.4, 10.6, 20.2, 5.5));
}

TEST_F(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        unsigned mask;
        CGRect after;
    } cases[] = {
        {UIViewAutoresizingNone, CGRectMake(20, 10, 60, 20)},
        {UIViewAutoresizingFlexibleWidth, CGRectMake(20, 10, 160, 20)},
        {UIViewAutoresizingFlexibleLeftMargin, CGRectMake(120, 10, 60, 20)},
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
         CGRectMake(70, 10, 60, 20)},
        // 20 : 60 : 20 of the 100 added.
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth |
             UIViewAutoresizingFlexibleRightMargin,
         CGRectMake(40, 10, 120, 20)},
        // 10 : 20 of the 30 added.
        {UIViewAutoresizingFlexibleHeight | UIViewAutoresizingFlexibleTopMargin,
         CGRectMake(20, 20, 60, 40)},
    };
    for (const Case& k : cases) {
        auto host = makeView(CGRectMake(0, 0, 100, 40));
        auto child = makeView(CGRectMake(20, 10, 60, 20));
        child->setAutoresizingMask(k.mask);
        host->addSubview(child.get());
        host->setFrame(CGRectMake(0, 0, 200, 70));
        EXPECT_EQ(child->frame(), k.after) << "mask " << k.mask;
    }
    // All flexible parts of zero length share equally.
    auto host = makeView(CGRectMake(0, 0, 100, 0));
    auto full = makeView(CGRectMake(0, 0, 100, 0));
    full->setAutoresizingMask(UIViewAutoresizingFlexibleHeight |
                              UIViewAutoresizingFlexibleBottomMargin |
                              UIViewAutoresizingFlexibleTopMargin);
    host->addSubview(full.get());
    host->setBounds(CGRectMake(0, 0, 100, 30));
    EXPECT_EQ(full->frame(), CGRectMake(0, 10, 100, 10));
}

class CountingView : public UIView {
public:
    int layouts = 0, draws = 0, grow = 0;
    void layoutSubviews() override {
        ++layouts;
        if (grow > 0) {
            --grow;
            setNeedsLayout();  // asks again while laying out
        }
    }
    void drawRect(CGRect) override { ++draws; }
};

TEST_F(ViewTest, DisplayCycleLaysOutOncePerTurnAndDrawsWhenPainted) {
    auto v = fnd::make<CountingView>();
    v->initWithFrame(CGRectMake(0, 0, 50, 50));
    window()->addSubview(v.get());
    runUntilIdle();
    EXPECT_EQ(v->layouts, 1);
    EXPECT_GE(v->draws, 1);
    v->setNeedsLayout();
    v->setNeedsLayout();
    v->setFrame(CGRectMake(0, 0, 60, 60));
    EXPECT_EQ(v->layouts, 1);  // nothing until the turn ends
    runUntilIdle();
    EXPECT_EQ(v->layouts, 2);
    v->setNeedsLayout();
    v->layoutIfNeeded();  // at once
    EXPECT_EQ(v->layouts, 3);
    runUntilIdle();
    EXPECT_EQ(v->layouts, 3);
    const int draws = v->draws;
    v->setNeedsDisplay();
    runUntilIdle();
    EXPECT_GT(v->draws, draws);
}

TEST_F(ViewTest, EndlessLayoutStopsWithADiagnostic) {
    auto v = fnd::make<CountingView>();
    v->initWithFrame(CGRectMake(0, 0, 50, 50));
    window()->addSubview(v.get());
    runUntilIdle();
    v->grow = 100;
    v->setNeedsLayout();
    expectDiag("layout", "layout loop");
    runUntilIdle();
    EXPECT_EQ(v->layouts, 1 + 8);
}

class HiddenObserver : public NSObject {
public:
    std::vector<bool> seen;
    void observeValueForKeyPathOfObjectChangeContext(const std::string& key, NSObject*,
                                                     const NSKeyValueChange& change,
                                                     void*) override {
        if (key == "hidden") seen.push_back(change.newValue.toBool());
    }
};

TEST_F(ViewTest, HiddenIsObservableAndHidesTheWidget) {
    auto v = makeView(CGRectMake(0, 0, 10, 10));
    window()->addSubview(v.get());
    auto observer = fnd::make<HiddenObserver>();
    v->addObserverForKeyPathOptionsContext(observer.get(), "hidden", NSKeyValueObservingOptionNew,
                                           nullptr);
    v->setHidden(true);
    v->setHidden(false);
    EXPECT_EQ(observer->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(uik::detail::ViewAccess::widget(v.get())->isVisible());
    v->setHidden(true);
    EXPECT_FALSE(uik::detail::ViewAccess::widget(v.get())->isVisible());
    v->removeObserverForKeyPath(observer.get(), "hidden");
}

TEST_F(ViewTest, PaintsBackgroundCornersBorderAndShapeLayers) {
    auto card = makeView(CGRectMake(20, 20, 100, 60));
    card->setBackgroundColor(UIColor::redColor());
    card->layer()->setCornerRadius(12);
    card->layer()->setBorderWidth(2);
    card->layer()->setBorderColor(UIColor::blueColor().get());
    auto arc = CAShapeLayer::layer();
    arc->setFrame(CGRectMake(0, 0, 100, 60));
    CGPath line;
    line.moveTo({10, 30});
    line.lineTo({90, 30});
    arc->setPath(line);
    arc->setFillColor(nullptr);
    arc->setStrokeColor(UIColor::greenColor().get());
    arc->setLineWidth(4);
    arc->setStrokeEnd(0.5);  // the first half only
    card->layer()->addSublayer(arc.get());
    window()->addSubview(card.get());
    const QImage img =
        QImage(QString::fromStdString(snapshot("view-card"))).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixelColor(70, 40), QColor(255, 0, 0));  // inside: background
    EXPECT_EQ(img.pixelColor(20, 20),
              QColor(255, 255, 255));                       // the rounded corner shows the window
    EXPECT_EQ(img.pixelColor(70, 21), QColor(0, 0, 255));   // border
    EXPECT_EQ(img.pixelColor(40, 50), QColor(0, 255, 0));   // stroked part of the shape layer
    EXPECT_EQ(img.pixelColor(100, 50), QColor(255, 0, 0));  // beyond strokeEnd
}

TEST_F(ViewTest, AnimationsApplyAtOnceAndCompleteNextTurn) {
    auto v = makeView(CGRectMake(0, 0, 10, 10));
    window()->addSubview(v.get());
    std::vector<bool> finished;
    UIView::animateWithDurationAnimationsCompletion(
        0.3, [&] { v->setFrame(CGRectMake(50, 0, 10, 10)); },
        [&](bool f) { finished.push_back(f); });
    EXPECT_EQ(v->frame().origin.x, 50);  // the model value at once
    EXPECT_TRUE(finished.empty());
    runUntilIdle();
    EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(ViewTest, RotationIsRefusedButScaleAppliesToTheFrame) {
    auto v = makeView(CGRectMake(0, 0, 40, 20));
    v->setTransform(CGAffineTransformMakeScale(2, 2));
    EXPECT_EQ(v->frame(), CGRectMake(-20, -10, 80, 40));
    EXPECT_EQ(v->bounds().size, CGSizeMake(40, 20));
    expectDiag("ui", "rotation ignored");
    v->setTransform(CGAffineTransformMakeRotation(1));
    EXPECT_EQ(v->transform(), CGAffineTransformMakeScale(2, 2));
}

}  // namespace
