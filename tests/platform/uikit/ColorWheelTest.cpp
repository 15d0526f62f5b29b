// The colour wheel: a touch on the disc picks hue and saturation, the bar brightness; every
// movement is reported, a colour set from code is not.
#include "Platform/UIKit/Extras/ColorWheelView.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class ColorWheelTest : public UITestCase {};

TEST_F(ColorWheelTest, DiscAndBarSetTheColourAndReportEachMove) {
    auto wheel = fnd::make<uik::ColorWheelView>();
    wheel->initWithFrame({{100, 100}, {246, 200}});
    window()->addSubview(wheel.get());
    runUntilIdle();
    EXPECT_EQ(wheel->discRect(), CGRectMake(0, 0, 200, 200));
    int reports = 0;
    wheel->onChange([&](UIColor*) { ++reports; });
    wheel->setColor(UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1));
    EXPECT_EQ(reports, 0);
    EXPECT_NEAR(wheel->hue(), 2.0 / 3, 1e-9);

    tapAt({100 + 199, 200});  // the rim straight right of the centre: pure red
    EXPECT_NEAR(wheel->color()->red(), 1, 1e-6);
    EXPECT_NEAR(wheel->color()->green(), 0, 0.02);
    drag({100 + 230, 100}, {100 + 230, 200}, 0.2, 4);  // the bar from the top to half way
    EXPECT_NEAR(wheel->brightness(), 0.5, 1e-6);
    EXPECT_NEAR(wheel->color()->red(), 0.5, 1e-6);
    EXPECT_GE(reports, 5);
    snapshot("color-wheel", wheel.get());
}

}  // namespace
