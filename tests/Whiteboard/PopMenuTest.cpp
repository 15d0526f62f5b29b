// The popup container and its item grid: adapted size and content place, showing on the
// shared parent, closing by a touch outside (delegate told once) or by the owner (not told),
// the grid's rows, titles and split lines, the reported tags, and drawn bodies.
#include <gtest/gtest.h>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Whiteboard/MenuContentView.h"
#include "View/Whiteboard/PopMenuView.h"
#include "View/Whiteboard/WBColorSelectView.h"
#include "View/Whiteboard/WBInsertPicView.h"
#include "View/Whiteboard/WidthSelectView.h"

namespace {

using gfx::test::rgba;

class CountingDismiss : public popMenuViewDelegate {
public:
    void popMenuViewDismiss(popMenuView*) override { ++count; }
    int count = 0;
};

class RecordingMenu : public menuContentViewDelegate {
public:
    void menuContentViewItemSelectedWidthTag(menuContentView*, int tag) override {
        tags.push_back(tag);
    }
    std::vector<int> tags;
};

fnd::Ref<UIImage> Icon(CGFloat w, CGFloat h) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(w, h), false, 1);
    UIGraphicsGetCurrentContext()->setRGBFillColor(0.2, 0.4, 0.8, 1);
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(2, 2, w - 4, h - 4));
    fnd::Ref<UIImage> out = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return out;
}

std::vector<fnd::Ref<menuItem>> Items(int n, CGSize icon, const std::string& text = {}) {
    std::vector<fnd::Ref<menuItem>> items;
    for (int k = 0; k < n; ++k) {
        auto item = fnd::make<menuItem>();
        item->menuTag = 100 + k;
        item->menuIcon = Icon(icon.width, icon.height);
        item->menuText = text.empty() ? text : text + std::to_string(k);
        items.push_back(item);
    }
    return items;
}

fnd::Ref<menuContentView> Menu(std::vector<fnd::Ref<menuItem>> items, int rows, int columns,
                               bool titles = false, bool lines = false) {
    auto menu = fnd::make<menuContentView>();
    menu->initWithFrame(CGRectZero);
    menu->setItems(std::move(items));
    menu->setRowColoumnNum(rows, columns);
    menu->setShowItemTitle(titles);
    menu->setShowHorizontalSplitLine(lines);
    menu->layoutMenuItems();
    return menu;
}

class PopMenuTest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        popMenuView::setSuperView(window());
    }
    void TearDown() override {
        popMenuView::setSuperView(nullptr);
        UITestCase::TearDown();
    }
    fnd::Ref<popMenuView> Popup(fnd::Ref<UIView> content) {
        auto popup = fnd::make<popMenuView>();
        popup->initWithFrame(CGRectZero);
        popup->setBkImageInSetLeftTopRightBottom(12, 12, 12, 12);
        popup->setContentView(std::move(content));
        return popup;
    }
    // A popup with its arrow on the named side, the content placed past the arrow's inset.
    static fnd::Ref<popMenuView> ArrowPopup(fnd::Ref<UIView> content, int direction) {
        auto popup = fnd::make<popMenuView>();
        popup->initWithFrame(CGRectZero);
        if (direction == popMenuView::kBottom)
            popup->setBkImageInSetLeftTopRightBottom(0, 0, 0, 12);
        if (direction == popMenuView::kLeft) popup->setBkImageInSetLeftTopRightBottom(12, 0, 0, 0);
        popup->setContentView(std::move(content));
        popup->setArrowDirection(direction);
        return popup;
    }
    static fnd::Ref<UIView> Plain(CGSize size) {
        auto v = fnd::make<UIView>();
        v->initWithFrame(CGRectMake(0, 0, size.width, size.height));
        return v;
    }
};

TEST_F(PopMenuTest, AdaptSizeWrapsTheContentWithMarginsAndInsets) {
    auto popup = Popup(Plain({200, 100}));
    const CGSize size = popup->getAdaptSize();
    EXPECT_EQ(size.width, 216);
    EXPECT_EQ(size.height, 116);
    EXPECT_EQ(popup->contentView()->frame().origin.x, 14);
    EXPECT_EQ(popup->contentView()->frame().origin.y, 0);

    auto empty = fnd::make<popMenuView>();
    empty->initWithFrame(CGRectZero);
    EXPECT_EQ(empty->getAdaptSize().width, 4);
}

// The catcher covers its whole parent, also after the window grows, but for the owner's
// pass-through view, whose touches go on to it and leave the popup open.
TEST_F(PopMenuTest, TheCatcherCoversThePartOfTheWindowNotPassedThrough) {
    CountingDismiss dismissed;
    auto passthrough = fnd::make<UIView>();
    passthrough->initWithFrame(CGRectMake(0, 700, 400, 100));
    window()->addSubview(passthrough.get());
    auto popup = Popup(Plain({200, 100}));
    popup->setDismissDelegate(&dismissed);
    popup->setPassthroughView(passthrough.get());
    popup->setFrame(CGRectMake(300, 300, 216, 116));
    resizeWindow({1920, 1017});
    popup->show();
    EXPECT_EQ(popup->touchCatcher()->frame(), window()->bounds());
    resizeWindow({1366, 705});
    EXPECT_EQ(popup->touchCatcher()->frame(), window()->bounds());
    resizeWindow({1920, 1017});
    passthrough->setFrame(CGRectMake(0, 900, 400, 100));

    tapAt({200, 950});
    EXPECT_EQ(dismissed.count, 0) << "the pass-through view's touch";
    EXPECT_EQ(popup->superview(), window());
    tapAt({1800, 950});
    EXPECT_EQ(dismissed.count, 1) << "beyond where a tablet's screen would end";
    EXPECT_EQ(popup->superview(), nullptr);
}

TEST_F(PopMenuTest, ShowWithoutSharedParentAddsNothing) {
    popMenuView::setSuperView(nullptr);
    auto popup = Popup(Plain({200, 100}));
    popup->show();
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(popup->touchCatcher()->superview(), nullptr);
}

TEST_F(PopMenuTest, TouchOutsideClosesAndTellsOnceOwnerDismissTellsNothing) {
    CountingDismiss dismissed;
    auto popup = Popup(Plain({200, 100}));
    popup->setDismissDelegate(&dismissed);
    popup->setFrame(CGRectMake(300, 300, 216, 116));
    popup->show();
    ASSERT_EQ(popup->superview(), window());
    EXPECT_EQ(popup->touchCatcher()->superview(), window());
    EXPECT_EQ(window()->subviews().back().get(), popup.get());  // above its catcher

    tapAt({50, 600});
    EXPECT_EQ(dismissed.count, 1);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(popup->touchCatcher()->superview(), nullptr);

    popup->show();
    popup->dismiss();
    EXPECT_EQ(dismissed.count, 1);
    EXPECT_EQ(popup->superview(), nullptr);
}

TEST_F(PopMenuTest, GridFillsRowsInOrderAndReportsTags) {
    auto menu = Menu(Items(26, {32, 32}), 5, 6);
    ASSERT_EQ(menu->itemButtons().size(), 26u);
    // Rows of 6, 6, 6, 6 and 2: each button 40 × 40 apart by the margin 4.
    const auto& b = menu->itemButtons();
    for (size_t k = 0; k < b.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(CGRectEqualToRect(
            b[k]->frame(), CGRectMake(4 + 44 * CGFloat(k % 6), 4 + 44 * CGFloat(k / 6), 40, 40)));
    }
    EXPECT_EQ(menu->getViewWidth(), 4 + 6 * 44);
    EXPECT_EQ(menu->getViewHeight(), 5 * 44);

    RecordingMenu recorder;
    menu->set_delegate(&recorder);
    window()->addSubview(menu.get());
    tap(b[25].get());
    tap(b[7].get());
    EXPECT_EQ(recorder.tags, (std::vector<int>{125, 107}));
    EXPECT_FALSE(b[25]->isSelected());  // the owner marks
    menu->setItemSelectedByTag(true, 107);
    EXPECT_TRUE(menu->findItemByTag(107)->isSelected());
    menu->resetItemSelected();
    EXPECT_FALSE(menu->findItemByTag(107)->isSelected());
    EXPECT_EQ(menu->findItemByTag(99), nullptr);
}

TEST_F(PopMenuTest, TitledRowsShareOneWidthWithSplitLineBetween) {
    auto menu = Menu(Items(2, {32, 32}, "Pen "), 2, 1, true, true);
    const auto& b = menu->itemButtons();
    ASSERT_EQ(b.size(), 2u);
    ASSERT_EQ(menu->splitLines().size(), 1u);
    EXPECT_GE(b[0]->frame().size.width, 150 - 8);
    EXPECT_EQ(b[0]->frame().size.width, b[1]->frame().size.width);
    EXPECT_EQ(b[0]->frame().size.width, menu->getViewWidth() - 8);
    const CGRect line = menu->splitLines()[0]->frame();
    EXPECT_GT(line.origin.y, CGRectGetMaxY(b[0]->frame()));
    EXPECT_LT(CGRectGetMaxY(line), b[1]->frame().origin.y);
    EXPECT_EQ(line.size.width, menu->getViewWidth() - 16);
}

TEST_F(PopMenuTest, WiderSecondRowSetsTheWidth) {
    auto items = Items(1, {32, 32});
    auto wide = Items(2, {60, 32});
    items.insert(items.end(), wide.begin(), wide.end());
    auto menu = Menu(items, 2, 1);
    EXPECT_EQ(menu->getViewWidth(), 4 + 68 + 4);
}

struct ArrowCase {
    const char* name;
    int direction;
    CGPoint arrow;  // inside the arrow, outside the body
    CGPoint blank;  // beside the arrow, outside the body
};

TEST_F(PopMenuTest, BodyDrawsItsArrowOnTheNamedSide) {
    const ArrowCase cases[] = {
        {"top", 1, {100, 8}, {20, 5}},
        {"bottom", 2, {100, 112}, {20, 115}},
        {"left", 3, {8, 60}, {5, 10}},
        {"right", 4, {192, 60}, {195, 10}},
    };
    for (const ArrowCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto popup = Popup(Plain({10, 10}));
        popup->setFrame(CGRectMake(0, 0, 200, 120));
        popup->setArrowDirection(k.direction);
        auto out = canvas(200, 120, rgba(255, 0, 0));
        UIGraphicsPushContext(out.get());
        popup->drawRect(popup->bounds());
        UIGraphicsPopContext();
        const uint32_t tip = pixel(out.get(), int(k.arrow.x), int(k.arrow.y));
        EXPECT_TRUE(tip == rgba(240, 240, 240) || tip == rgba(247, 247, 247)) << std::hex << tip;
        EXPECT_EQ(pixel(out.get(), int(k.blank.x), int(k.blank.y)), rgba(255, 0, 0));
    }
    // Any other direction: the body over the whole popup, no arrow.
    auto popup = Popup(Plain({10, 10}));
    popup->setFrame(CGRectMake(0, 0, 200, 120));
    popup->setArrowDirection(5);
    auto out = canvas(200, 120, rgba(255, 0, 0));
    UIGraphicsPushContext(out.get());
    popup->drawRect(popup->bounds());
    UIGraphicsPopContext();
    EXPECT_NE(pixel(out.get(), 100, 3), rgba(255, 0, 0));
    EXPECT_EQ(pixel(out.get(), 0, 0), rgba(255, 0, 0));  // the rounded corner
}

TEST_F(PopMenuTest, Snapshots) {
    auto menu = Menu(Items(8, {32, 32}), 2, 4);
    auto popup = ArrowPopup(menu, popMenuView::kBottom);
    const CGSize size = popup->getAdaptSize();
    popup->setFrame(CGRectMake(0, 0, size.width, size.height));
    popup->show();
    expectSnapshot("whiteboard-popup-grid", popup.get());

    auto titled = Menu(Items(3, {32, 32}, "Shape "), 3, 1, true, true);
    auto left = ArrowPopup(titled, popMenuView::kLeft);
    const CGSize ls = left->getAdaptSize();
    left->setFrame(CGRectMake(300, 0, ls.width, ls.height));
    left->show();
    expectSnapshot("whiteboard-popup-titled", left.get());
}

// The pickers as the frames show them: each in a popup with the arrow towards its button.
TEST_F(PopMenuTest, PickerPopupSnapshots) {
    struct Case {
        const char* name;
        fnd::Ref<UIView> content;
        int arrow;
    };
    auto widths = fnd::make<WidthSelectView>();
    widths->initWithFrame(CGRectZero);
    const int values[] = {1, 4, 8, 16};
    widths->setWidthArrayCountWidthSelectWidth(values, 4, 8);
    auto palette = fnd::make<WBColorSelectView>();
    palette->initWithFrame(CGRectZero);
    palette->setSelectColor(UIColor::blueColor().get());
    auto pictures = fnd::make<WBInsertPicView>();
    pictures->initWithFrame(CGRectMake(0, 0, 420, 380));
    const Case cases[] = {{"whiteboard-popup-widths", widths, popMenuView::kBottom},
                          {"whiteboard-popup-colours", palette, popMenuView::kBottom},
                          {"whiteboard-popup-pictures", pictures, popMenuView::kLeft}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto popup = ArrowPopup(k.content, k.arrow);
        const CGSize size = popup->getAdaptSize();
        popup->setFrame(CGRectMake(20, 20, size.width, size.height));
        popup->show();
        popup->layoutIfNeeded();
        runUntilIdle();
        expectSnapshot(k.name, popup.get());
        popup->dismiss();
    }
}

}  // namespace
