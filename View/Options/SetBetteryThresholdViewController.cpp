#include "View/Options/SetBetteryThresholdViewController.h"

#include "Library/LibComm/Log.h"
#include "Platform/Foundation/String.h"

namespace {
constexpr unsigned kLogLevel = 3, kLogModule = 10;
constexpr CGFloat kPickerHeight = 216;
}  // namespace

SetBetteryThresholdViewController* SetBetteryThresholdViewController::init() {
    UIViewController::init();
    return this;
}

void SetBetteryThresholdViewController::loadView() {
    UIViewController::loadView();
    view()->setBackgroundColor(UIColor::whiteColor());
    m_picker = fnd::make<UIPickerView>();
    m_picker->initWithFrame({{0, 0}, {view()->bounds().size.width, kPickerHeight}});
    m_picker->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    view()->addSubview(m_picker.get());
}

void SetBetteryThresholdViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    setEdgesForExtendedLayout(UIRectEdgeNone);
    m_pickerArray.clear();
    for (int i = 1; i <= kRows; ++i) m_pickerArray.push_back(fnd::stringWithFormat("%d", i));
    m_picker->setDelegate(this);
    m_picker->setDataSource(this);
    m_picker->selectRowInComponentAnimated(static_cast<NSInteger>(m_pickerSelectedIndex), 0, false);
}

void SetBetteryThresholdViewController::setPickerSelectedIndex(uint64_t index) {
    m_pickerSelectedIndex = index;
    if (m_picker) m_picker->selectRowInComponentAnimated(static_cast<NSInteger>(index), 0, true);
}

NSInteger SetBetteryThresholdViewController::pickerViewNumberOfRowsInComponent(UIPickerView*,
                                                                               NSInteger) {
    return static_cast<NSInteger>(m_pickerArray.size());
}

std::optional<std::string> SetBetteryThresholdViewController::pickerViewTitleForRowForComponent(
    UIPickerView*, NSInteger row, NSInteger) {
    if (row < 0 || static_cast<size_t>(row) >= m_pickerArray.size()) return std::nullopt;
    return m_pickerArray[static_cast<size_t>(row)];
}

void SetBetteryThresholdViewController::pickerViewDidSelectRowInComponent(UIPickerView*,
                                                                          NSInteger row,
                                                                          NSInteger) {
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(kLogLevel, kLogModule, __FILE__, __func__,
                                                       __LINE__, "font %d is selected.",
                                                       static_cast<int>(row + 1));
    if (m_pickerSelectedBlock) m_pickerSelectedBlock(static_cast<uint64_t>(row));
}
