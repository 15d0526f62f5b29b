// Controls: target-action through real touches, button state lookup and layout, labels,
// image placement, and the Qt main-loop backend.
#include <QCoreApplication>
#include <QMouseEvent>

#include "Platform/UIKit/Core/QtMainLoopBackend_p.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class Recorder : public NSObject {
public:
    std::vector<std::string> calls;
    void tapped(NSObject*) { calls.push_back("tapped"); }
    void other() { calls.push_back("other"); }
};

class ControlTest : public UITestCase {
protected:
    fnd::Ref<UIButton> button(CGRect frame) {
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        b->setFrame(frame);
        b->setTitleForState("OK", UIControlStateNormal);
        window()->addSubview(b.get());
        runUntilIdle();
        return b;
    }
};

TEST_F(ControlTest, TapsAndDragsSendTheirEventsToWeakTargets) {
    auto b = button(CGRectMake(100, 100, 80, 40));
    auto rec = fnd::make<Recorder>();
    b->addTargetActionForControlEvents(rec.get(), &Recorder::tapped, UIControlEventTouchUpInside);
    b->addTargetActionForControlEvents(rec.get(), &Recorder::other, UIControlEventTouchUpOutside);
    std::vector<unsigned> events;
    b->addActionForControlEvents([&](UIControl*) { events.push_back(1); }, UIControlEventTouchDown);

    tap(b.get());
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"tapped"}));
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(b->isHighlighted());

    drag({140, 120}, {140, 150});  // lifted within the 70-pt slop: still inside
    drag({140, 120}, {140, 300});  // lifted far away
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"tapped", "tapped", "other"}));

    b->removeTargetActionForControlEvents(rec.get(), &Recorder::tapped,
                                          UIControlEventTouchUpInside);
    tap(b.get());
    EXPECT_EQ(rec->calls.size(), 3u);

    b->setEnabled(false);
    tap(b.get());
    EXPECT_EQ(events.size(), 4u);  // three touch-downs while enabled

    b->setEnabled(true);
    b->addTargetActionForControlEvents(rec.get(), &Recorder::tapped, UIControlEventTouchUpInside);
    rec = nullptr;  // a dead target is skipped
    tap(b.get());
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(ControlTest, MouseClicksOnTheWindowBecomeTouches) {
    auto b = button(CGRectMake(100, 100, 80, 40));
    int taps = 0;
    b->addActionForControlEvents([&](UIControl*) { ++taps; }, UIControlEventTouchUpInside);
    QWidget* w = uik::detail::ViewAccess::widget(window());
    const QPointF at(140, 120);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    EXPECT_TRUE(b->isHighlighted());
    QCoreApplication::sendEvent(w, &release);
    EXPECT_EQ(taps, 1);
}

TEST_F(ControlTest, ButtonStateLookupFallsBackInOrder) {
    auto b = UIButton::buttonWithType(UIButtonTypeCustom);
    b->setTitleForState("normal", UIControlStateNormal);
    b->setTitleForState("selected", UIControlStateSelected);
    b->setTitleForState("disabled", UIControlStateDisabled);
    b->setTitleForState("sel+dis", UIControlStateSelected | UIControlStateDisabled);
    struct Case {
        unsigned state;
        const char* title;
    } cases[] = {
        {UIControlStateNormal, "normal"},
        {UIControlStateHighlighted, "normal"},
        {UIControlStateSelected, "selected"},
        {UIControlStateSelected | UIControlStateHighlighted, "selected"},
        {UIControlStateDisabled, "disabled"},
        {UIControlStateSelected | UIControlStateDisabled, "sel+dis"},
        {UIControlStateHighlighted | UIControlStateDisabled, "disabled"},
    };
    for (const Case& k : cases) EXPECT_EQ(b->titleForState(k.state), k.title) << k.state;
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "selected");
    EXPECT_EQ(b->titleLabel()->text(), "selected");
    EXPECT_EQ(b->imageForState(UIControlStateNormal), nullptr);
}

TEST_F(ControlTest, ButtonPutsTheImageLeftOfTheTitleInsideTheInsets) {
    UIGraphicsBeginImageContext({20, 10});
    auto icon = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto b = button(CGRectMake(0, 0, 200, 50));
    b->setImageForState(icon, UIControlStateNormal);
    runUntilIdle();
    const CGRect image = b->imageView()->frame(), title = b->titleLabel()->frame();
    const CGSize titleSize = b->titleLabel()->sizeThatFits({0, 0});
    EXPECT_DOUBLE_EQ(image.origin.x, (200 - 20 - titleSize.width) / 2);
    EXPECT_DOUBLE_EQ(title.origin.x, CGRectGetMaxX(image));
    EXPECT_DOUBLE_EQ(CGRectGetMidY(image), 25);
    b->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    b->setContentEdgeInsets({0, 10, 0, 0});
    b->setTitleEdgeInsets({0, 5, 0, -5});
    runUntilIdle();
    EXPECT_DOUBLE_EQ(b->imageView()->frame().origin.x, 10);
    EXPECT_DOUBLE_EQ(b->titleLabel()->frame().origin.x, 35);
    EXPECT_EQ(b->sizeThatFits({}), CGSizeMake(10 + 20 + titleSize.width, titleSize.height));
}

TEST_F(ControlTest, LabelSizesAndWrapsItsText) {
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectMake(0, 0, 100, 100));
    label->setText("a few words to wrap across lines");
    const CGSize one = label->sizeThatFits({100, 0});
    EXPECT_GT(one.width, 100);  // one line: the whole text
    EXPECT_DOUBLE_EQ(one.height, std::ceil(UIFont::systemFontOfSize(17)->lineHeight()));
    label->setNumberOfLines(0);
    const CGSize wrapped = label->sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 2 * one.height);
    EXPECT_EQ(label->intrinsicContentSize(), label->sizeThatFits({0, 0}));
    label->setNumberOfLines(2);
    const CGRect text = label->textRectForBoundsLimitedToNumberOfLines(label->bounds(), 2);
    EXPECT_NEAR(text.size.height, 2 * UIFont::systemFontOfSize(17)->lineHeight(), 0.01);
    label->setText("");
    EXPECT_EQ(label->sizeThatFits({100, 0}), CGSizeMake(0, 0));
}

TEST_F(ControlTest, ImagePlacementFollowsTheContentMode) {
    const CGRect b = CGRectMake(0, 0, 100, 50);
    const CGSize s{20, 20};
    struct Case {
        UIViewContentMode mode;
        CGRect at;
    } cases[] = {
        {UIViewContentModeScaleToFill, b},
        {UIViewContentModeScaleAspectFit, CGRectMake(25, 0, 50, 50)},
        {UIViewContentModeScaleAspectFill, CGRectMake(0, -25, 100, 100)},
        {UIViewContentModeCenter, CGRectMake(40, 15, 20, 20)},
        {UIViewContentModeTopLeft, CGRectMake(0, 0, 20, 20)},
        {UIViewContentModeBottomRight, CGRectMake(80, 30, 20, 20)},
        {UIViewContentModeRight, CGRectMake(80, 15, 20, 20)},
    };
    for (const Case& k : cases) EXPECT_EQ(UIImageView::placeImage(s, b, k.mode), k.at) << k.mode;
    auto view = fnd::make<UIImageView>();
    UIGraphicsBeginImageContext({30, 12});
    view->initWithImage(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsEndImageContext();
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 30, 12));
    EXPECT_FALSE(view->isUserInteractionEnabled());
}

TEST_F(ControlTest, ControlsRenderForReview) {
    auto system = button(CGRectMake(20, 20, 120, 44));
    auto custom = UIButton::buttonWithType(UIButtonTypeCustom);
    custom->setFrame(CGRectMake(160, 20, 120, 44));
    custom->setBackgroundColor(UIColor::darkGrayColor());
    custom->setTitleForState("Custom", UIControlStateNormal);
    custom->layer()->setCornerRadius(8);
    window()->addSubview(custom.get());
    auto add = UIButton::buttonWithType(UIButtonTypeContactAdd);
    add->setCenter({320, 42});
    window()->addSubview(add.get());
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectMake(20, 80, 260, 60));
    label->setNumberOfLines(0);
    label->setText("A label that wraps onto a second line in DejaVu Sans 17");
    window()->addSubview(label.get());
    expectSnapshot("controls-basic", window());
}

TEST_F(ControlTest, QtBackendDrainsTheMainLoopFromPostedEvents) {
    uik::detail::installQtMainLoop();
    int ran = 0;
    DispatchQueue::main().async([&] { ++ran; });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, 1);
    fnd::MainLoop::setBackend(nullptr);
}

}  // namespace
