// The options' storyboard entries: "OptionsMainViewController" with its screens (the split
// frame, the list, the six pages and the five editors, each under its class name), the list's
// reusable cell "Cell" and the eight segues from the pages and the silence-message editor to
// their editors. Called once at start-up; any thread (the registry locks itself).
#pragma once

namespace options_storyboard {
constexpr const char* kName = "OptionsMainViewController";
constexpr const char* kMain = "OptionsMainViewController";
constexpr const char* kMaster = "OptionsMasterViewController";
constexpr const char* kGeneral = "OptionGeneralPageViewController";
constexpr const char* kNotification = "OptionNotificationPageViewController";
constexpr const char* kNetwork = "OptionNetworkPageViewController";
constexpr const char* kScreenbroadcast = "OptionScreenbroadcastPageViewController";
constexpr const char* kFileDistribution = "OptionFileDistributionPageViewController";
constexpr const char* kFileReceiving = "OptionFileReceivingPageViewController";
constexpr const char* kSingleChoice = "SingleChoiceViewController";
constexpr const char* kTextEdit = "TextEditViewController";
constexpr const char* kColorPicker = "ColorPickerViewController";
constexpr const char* kBatteryThreshold = "SetBetteryThresholdViewController";
constexpr const char* kUserDefinedMessage = "SetUserDefinedMessageViewController";
}  // namespace options_storyboard

void RegisterOptionsStoryboard();
