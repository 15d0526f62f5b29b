// Picker: selections from code are silent; a user scroll settles on a whole row and reports it;
// a tap picks the row tapped; the band marks the selected row.
#include "Platform/UIKit/Controls/UIPickerView.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class Threshold : public NSObject, public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    std::vector<NSInteger> picked;
    NSInteger numberOfComponentsInPickerView(UIPickerView*) override { return 1; }
    NSInteger pickerViewNumberOfRowsInComponent(UIPickerView*, NSInteger) override { return 100; }
    std::optional<std::string> pickerViewTitleForRowForComponent(UIPickerView*, NSInteger row,
                                                                 NSInteger) override {
        return std::to_string(row + 1) + "%";
    }
    void pickerViewDidSelectRowInComponent(UIPickerView*, NSInteger row, NSInteger) override {
        picked.push_back(row);
    }
};

class PickerViewTest : public UITestCase {};

TEST_F(PickerViewTest, UserScrollSettlesOnARowAndReportsIt) {
    auto source = fnd::make<Threshold>();
    auto picker = fnd::make<UIPickerView>();
    picker->initWithFrame({{100, 100}, {200, 160}});
    window()->addSubview(picker.get());
    picker->setDataSource(source.get());
    picker->setDelegate(source.get());
    runUntilIdle();
    picker->selectRowInComponentAnimated(19, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 19);
    EXPECT_DOUBLE_EQ(picker->columnAtIndex(0)->contentOffset().y, 19 * 32);
    EXPECT_TRUE(source->picked.empty());
    snapshot("picker", picker.get());
    // A slow drag up by three rows and a bit; the column coasts a little, then snaps to a row.
    drag({200, 220}, {200, 220 - 100}, 2.0, 20);
    EXPECT_TRUE(source->picked.empty());  // still moving
    advance(2);
    ASSERT_EQ(source->picked.size(), 1u);
    EXPECT_GE(source->picked[0], 22);
    EXPECT_LE(source->picked[0], 24);
    EXPECT_EQ(picker->selectedRowInComponent(0), source->picked[0]);
    EXPECT_DOUBLE_EQ(picker->columnAtIndex(0)->contentOffset().y,
                     32.0 * static_cast<double>(source->picked[0]));
}

TEST_F(PickerViewTest, ATapPicksTheRowTappedIntoTheMarkedBand) {
    auto source = fnd::make<Threshold>();
    auto picker = fnd::make<UIPickerView>();
    picker->initWithFrame({{100, 100}, {200, 160}});
    window()->addSubview(picker.get());
    picker->setDataSource(source.get());
    picker->setDelegate(source.get());
    picker->selectRowInComponentAnimated(19, 0, false);
    runUntilIdle();
    // The band across the middle, 32 high: row 20 (19 from 0) in it.
    EXPECT_EQ(frameInWindow(picker->selectionBand()), (CGRect{{100, 164}, {200, 32}}));
    EXPECT_TRUE(isVisible(picker->selectionBand()));
    const struct {
        CGFloat y;
        NSInteger row;
    } taps[] = {{164 + 16 + 2 * 32, 21}, {164 + 16 - 32, 20}, {164 + 16, 20}, {164 + 16 - 64, 18}};
    for (const auto& t : taps) {
        SCOPED_TRACE(t.row);
        source->picked.clear();
        tapAt({150, t.y});
        advance(1);
        EXPECT_EQ(source->picked, std::vector<NSInteger>{t.row});
        EXPECT_EQ(picker->selectedRowInComponent(0), t.row);
        EXPECT_DOUBLE_EQ(picker->columnAtIndex(0)->contentOffset().y,
                         32.0 * static_cast<double>(t.row));
    }
}

}  // namespace
