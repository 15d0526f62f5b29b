// SetBetteryThresholdViewController: the battery-threshold picker: one wheel of the texts
// "1" to "100". Choosing a row reports the row (0-99) through the selection callback; the page
// turns it into the threshold row + 1. Made by the notification page's segue each time; main
// thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIPickerView.h"

class SetBetteryThresholdViewController : public UIViewController,
                                          public UIPickerViewDataSource,
                                          public UIPickerViewDelegate {
public:
    static constexpr int kRows = 100;
    using SelectedBlock = std::function<void(uint64_t)>;

    SetBetteryThresholdViewController* init() override;
    void loadView() override;
    void viewDidLoad() override;

    uint64_t pickerSelectedIndex() const { return m_pickerSelectedIndex; }
    // Stores the index and selects that row, animated, once the picker exists.
    void setPickerSelectedIndex(uint64_t index);
    void setPickerSelectedBlock(SelectedBlock block) { m_pickerSelectedBlock = std::move(block); }
    const std::vector<std::string>& pickerArray() const { return m_pickerArray; }
    UIPickerView* picker() const { return m_picker.get(); }

    NSInteger numberOfComponentsInPickerView(UIPickerView*) override { return 1; }
    NSInteger pickerViewNumberOfRowsInComponent(UIPickerView*, NSInteger) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(UIPickerView*, NSInteger row,
                                                                 NSInteger) override;
    void pickerViewDidSelectRowInComponent(UIPickerView*, NSInteger row, NSInteger) override;

private:
    std::vector<std::string> m_pickerArray;
    fnd::Ref<UIPickerView> m_picker;
    SelectedBlock m_pickerSelectedBlock;
    uint64_t m_pickerSelectedIndex = 0;
};
