// The window is the screen: resized by the desktop it takes the new size, the main screen
// with it, and what it shows autoresizes and lays out again; never below its minimum size.
#include <QWidget>
#include <QWindow>

#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Core/WindowSize.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class SizeRecorder : public UIViewController, public UIAlertViewDelegate {
public:
    CGSize laidOut{};
    void viewWillLayoutSubviews() override {
        UIViewController::viewWillLayoutSubviews();
        laidOut = view()->bounds().size;
    }
};

class WindowSizeTest : public UITestCase {};

TEST_F(WindowSizeTest, TheWindowFollowsTheDesktopDownToItsMinimum) {
    auto root = fnd::make<SizeRecorder>();
    uik::setRootViewController(window(), root.get());
    auto alert = fnd::make<UIAlertView>();
    alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("Saved", "", root.get(),
                                                                          "OK", {});
    alert->show();
    uik::setWindowMinimumSize(window(), {1024, 640});
    runUntilIdle();

    const struct {
        CGSize asked, got;
    } cases[] = {
        {{1366, 705}, {1366, 705}}, {{1920, 1017}, {1920, 1017}}, {{700, 500}, {1024, 640}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.width) + "x" + std::to_string(c.asked.height));
        resizeWindow(c.asked);
        EXPECT_EQ(window()->bounds().size, c.got);
        EXPECT_EQ(UIScreen::mainScreen()->bounds().size, c.got);
        EXPECT_EQ(root->view()->frame(), (CGRect{{0, 0}, c.got}));
        EXPECT_EQ(root->laidOut, c.got);
        // The alert's dim covers the whole window; its panel stays in the middle.
        const CGRect panel = frameInWindow(buttonTitled("OK"));
        EXPECT_NEAR(CGRectGetMidX(panel), c.got.width / 2, 1);
    }
}

// A desktop without a window manager (or one that ignores size hints) sets the window's size
// itself, below the minimum; the window keeps its minimum and every later size lays out whole.
TEST_F(WindowSizeTest, ADesktopResizeBelowTheMinimumLeavesEveryLaterSizeWhole) {
    uik::setWindowMinimumSize(window(), {1024, 640});
    runUntilIdle();
    auto header = fnd::make<UIView>();
    header->initWithFrame({{0, 0}, {window()->bounds().size.width, 44}});
    header->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    window()->addSubview(header.get());
    auto wall = fnd::make<UIView>();
    wall->initWithFrame(
        {{0, 44}, {window()->bounds().size.width, window()->bounds().size.height - 44}});
    wall->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    window()->addSubview(wall.get());

    const struct {
        CGSize asked, got;
    } cases[] = {{{800, 600}, {1024, 640}},
                 {{1024, 768}, {1024, 768}},
                 {{1366, 705}, {1366, 705}},
                 {{1920, 1017}, {1920, 1017}},
                 {{1024, 640}, {1024, 640}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.width) + "x" + std::to_string(c.asked.height));
        uik::detail::ViewAccess::widget(window())->windowHandle()->resize(
            static_cast<int>(c.asked.width), static_cast<int>(c.asked.height));
        runUntilIdle();
        EXPECT_EQ(window()->bounds().size, c.got);
        EXPECT_EQ(UIScreen::mainScreen()->bounds().size, c.got);
        EXPECT_EQ(header->frame(), (CGRect{{0, 0}, {c.got.width, 44}}));
        EXPECT_EQ(wall->frame(), (CGRect{{0, 44}, {c.got.width, c.got.height - 44}}));
    }
}

}  // namespace
