// The width list, the palette, the toolbar's width and colour buttons and the pen strip:
// what each reports to its delegate, which mark it shows after a choice, and their looks.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Whiteboard/BrushView.h"
#include "View/Whiteboard/WBColorSelectView.h"
#include "View/Whiteboard/WBToolbarButtons.h"
#include "View/Whiteboard/WidthSelectView.h"
#include "tests/Whiteboard/ScopedIdiom.h"

namespace {

using gfx::test::rgba;

class RecordingPickers : public widthSelectButtonClick,
                         public WBColorSelectDelegate,
                         public BrushViewDelegate {
public:
    void widthSelectedWidthRow(int width, int row) override { widths.push_back({width, row}); }
    void colorSelected(UIColor* c) override { colors.push_back(c); }
    void brushViewItemSelected(int index) override { pens.push_back(index); }
    std::vector<std::pair<int, int>> widths;
    std::vector<fnd::Ref<UIColor>> colors;
    std::vector<int> pens;
};

template <class T>
fnd::Ref<T> Made(CGRect frame = CGRectZero) {
    auto v = fnd::make<T>();
    v->initWithFrame(frame);
    return v;
}

std::vector<bool> Marks(const WidthSelectView* v) {
    std::vector<bool> out;
    for (int i = 0; i < WidthSelectView::kBars; ++i) out.push_back(v->bar(i)->isSelected());
    return out;
}

class PickersTest : public uik::test::UITestCase {
protected:
    RecordingPickers recorder;
};

TEST_F(PickersTest, WidthListMarksTheGivenWidthAndReportsPressedBars) {
    auto list = Made<WidthSelectView>();
    EXPECT_EQ(list->frame().size.width, 154);
    EXPECT_EQ(list->frame().size.height, 190);
    const int widths[] = {8, 16, 25, 32};
    list->setWidthArrayCountWidthSelectWidth(widths, 4, 20);
    EXPECT_EQ(Marks(list.get()), (std::vector<bool>{false, false, false, false}));
    list->setWidthArrayCountWidthSelectWidth(widths, 4, 16);
    EXPECT_EQ(Marks(list.get()), (std::vector<bool>{false, true, false, false}));
    int back[4] = {};
    list->getWidthArrayCount(back, 4);
    EXPECT_EQ(std::vector<int>(back, back + 4), std::vector<int>(widths, widths + 4));

    window()->addSubview(list.get());
    tap(list->bar(3));  // no delegate: nothing reported, nothing marked
    EXPECT_EQ(Marks(list.get()), (std::vector<bool>{false, true, false, false}));
    list->setWidthSelectedDelegate(&recorder);
    tap(list->bar(3));
    EXPECT_EQ(recorder.widths, (std::vector<std::pair<int, int>>{{32, 3}}));
    EXPECT_EQ(Marks(list.get()), (std::vector<bool>{false, false, false, true}));
    list->setSelectWidth(8);
    EXPECT_EQ(Marks(list.get()), (std::vector<bool>{true, false, false, false}));
}

TEST_F(PickersTest, ToolbarWidthButtonKeepsItsBarForAnUnknownWidth) {
    auto button = Made<WBWidthButton>();
    EXPECT_EQ(button->selectedRow(), 2);
    const int widths[] = {8, 16, 25, 32};
    button->setSelectRowWithCountSelectWidth(widths, 4, 25);
    EXPECT_EQ(button->selectedRow(), 2);
    button->setSelectRowWithCountSelectWidth(widths, 4, 8);
    EXPECT_EQ(button->selectedRow(), 0);
    button->setSelectRowWithCountSelectWidth(widths, 4, 99);
    EXPECT_EQ(button->selectedRow(), 0);
}

TEST_F(PickersTest, PaletteSelectsReportsAndRemembersItsButton) {
    {
        wbtest::ScopedIdiom phone(UIUserInterfaceIdiomPhone);
        EXPECT_TRUE(CGRectEqualToRect(Made<WBColorSelectView>()->getContentSize(),
                                      CGRectMake(0, 0, 268, 312)));
    }
    auto palette = Made<WBColorSelectView>();
    ASSERT_EQ(palette->colorButtons().size(), 36u);
    EXPECT_TRUE(CGRectEqualToRect(palette->getContentSize(), CGRectMake(0, 0, 412, 480)));
    const auto& b = palette->colorButtons();

    palette->setSelectColor(UIColor::redColor().get());
    EXPECT_TRUE(b[17]->isSelected());  // row 3, column 6
    EXPECT_EQ(palette->lastSelectedButton(), b[17].get());

    auto violet = UIColor::colorWithRedGreenBlueAlpha(0.5, 0.1, 0.9, 1);
    palette->setSelectColor(violet.get());
    for (const auto& button : b) EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(palette->lastSelectedButton(), b[17].get());

    palette->setColorSelectDelegate(&recorder);
    window()->addSubview(palette.get());
    tap(b[0].get());
    tap(b[0].get());
    ASSERT_EQ(recorder.colors.size(), 2u);
    EXPECT_EQ(recorder.colors[0]->green(), 1);
    EXPECT_EQ(recorder.colors[0]->blue(), 192 / 255.0);
    EXPECT_TRUE(b[0]->isSelected());
    EXPECT_FALSE(b[17]->isSelected());
    EXPECT_EQ(palette->lastSelectedButton(), b[0].get());
}

TEST_F(PickersTest, MoreColoursRunsItsActionOnlyWhenGiven) {
    auto palette = Made<WBColorSelectView>();
    window()->addSubview(palette.get());
    EXPECT_EQ(palette->moreColorButton()->currentTitle(), "More colours");
    tap(palette->moreColorButton());  // no action: nothing happens
    int runs = 0;
    palette->setBtnMoreClocked([&] { ++runs; });
    tap(palette->moreColorButton());
    EXPECT_EQ(runs, 1);
}

// The swatch's outline per state: grey, pale orange pressed, orange selected.
TEST_F(PickersTest, PaletteButtonOutlinesItsStates) {
    auto palette = Made<WBColorSelectView>();
    WBColorSelectButton* b = palette->colorButtons()[16].get();
    const std::pair<unsigned, uint32_t> states[] = {
        {UIControlStateNormal, rgba(130, 130, 130)},
        {UIControlStateHighlighted, rgba(255, 226, 148)},
        {UIControlStateSelected, rgba(242, 148, 54)}};
    for (auto [state, outline] : states) {
        auto out = canvas(64, 64, rgba(255, 255, 255));
        UIGraphicsPushContext(out.get());
        gfx::drawAtPoint(b->imageForState(state), CGPointZero);
        UIGraphicsPopContext();
        EXPECT_EQ(pixel(out.get(), 32, 32), rgba(0, 0, 255));
        EXPECT_EQ(pixel(out.get(), 1, 32), outline) << state;
    }
}

TEST_F(PickersTest, ColourButtonDrawsItsSwatch) {
    auto button = Made<WBColorButton>(CGRectMake(0, 0, 32, 32));
    button->setColor(UIColor::blueColor());
    auto out = canvas(32, 32, rgba(255, 255, 255));
    UIGraphicsPushContext(out.get());
    gfx::drawAtPoint(button->imageForState(UIControlStateNormal), CGPointZero);
    UIGraphicsPopContext();
    EXPECT_EQ(pixel(out.get(), 16, 16), rgba(0, 0, 255));
    EXPECT_EQ(pixel(out.get(), 0, 16), rgba(130, 130, 130));
}

TEST_F(PickersTest, PenStripMarksOnePenAndReportsIt) {
    auto strip = Made<BrushView>();
    strip->set_delegate(&recorder);
    window()->addSubview(strip.get());
    strip->setItemSelected(0);
    tap(strip->penButton(3));
    EXPECT_EQ(recorder.pens, (std::vector<int>{3}));
    EXPECT_FALSE(strip->penButton(0)->isSelected());
    EXPECT_TRUE(strip->penButton(3)->isSelected());
    EXPECT_EQ(strip->getViewHeight(), int(strip->penButton(0)->frame().size.height) + 8);
}

TEST_F(PickersTest, Snapshots) {
    auto list = Made<WidthSelectView>();
    const int widths[] = {2, 6, 12, 20};
    list->setWidthArrayCountWidthSelectWidth(widths, 4, 6);
    window()->addSubview(list.get());
    expectSnapshot("whiteboard-width-list", list.get());

    auto palette = Made<WBColorSelectView>();
    palette->setSelectColor(UIColor::redColor().get());
    window()->addSubview(palette.get());
    expectSnapshot("whiteboard-palette", palette.get());
}

}  // namespace
