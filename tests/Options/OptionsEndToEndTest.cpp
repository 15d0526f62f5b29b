// Every kind of row edited as the teacher does, from the settings menu to the close: switches,
// check marks, choice lists, numbers, colours from the wheel, the battery picker and the
// silence message. Then config.xml holds the values in its element order, and the running
// core works with them: silence colours as 0x00BBGGRR, the quality as recording quality,
// frame rate and the screen source's quality, the packet size, the TCP mode and the
// submission quota.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibMachinery/ConsoleMachinery.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "Library/LibTeacherFrame/PreferencesCoreSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/Options/OptionsUITest.h"
#include "tests/support/ClassroomCore.h"

namespace options_test {
namespace {

// The elements of config.xml in the order they are written.
const std::vector<std::string> kElementOrder = {
    "AutoConnect",         "ShowDefaultSlient",      "SlientText",
    "SilentTextColor",     "SilentBackgndColor",     "AutoCleanHandUp",
    "NotifyHandUp",        "NotifyReceiveMsg",       "BatteryShowAlways",
    "BatteryThresholdNum", "BindInterface",          "NetworkType",
    "MaxTransRate",        "MaxPacketSize",          "TransReliability",
    "WindowMode",          "ScreenBroadcastQuality", "TcpComMode",
    "FileCastDuplicate",   "FileCastError",          "SaveInClassFolder",
    "NotifyFileReceived",  "IsLimitFileSize",        "LimitFileSize",
    "IsLimitFileCount",    "LimitFileCount"};

// Element name → its "value" attribute, in file order.
std::vector<std::pair<std::string, std::string>> elementsOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    static const std::regex element(R"re(<(\w+)\s+value="([^"]*)"\s*/>)re");
    std::vector<std::pair<std::string, std::string>> found;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element);
         it != std::sregex_iterator(); ++it)
        found.emplace_back((*it)[1], (*it)[2]);
    return found;
}

class OptionsEndToEndTest : public OptionsUITest {};

TEST_F(OptionsEndToEndTest, EveryKindOfRowReachesConfigXmlAndTheRunningCore) {
    ASSERT_TRUE(classroom->UseScreenMachinery(""));  // the synthetic screen
    showConsole();
    OptionsMasterViewController* master = openOptionsFromSettingsMenu();
    ASSERT_NE(master, nullptr);

    // General: a switch, a check mark, the silence message with both colours.
    OptionGeneralPageViewController* general = master->generalPage();
    tap(switchAt(general, 0, 0));
    tapRow(general, 1, 1);
    auto* message = pushedBy<SetUserDefinedMessageViewController>(general);
    ASSERT_NE(message, nullptr);
    retype(message->textFieldMessage(), "Eyes front");
    EXPECT_EQ(general->strSilent(), "Eyes front") << "every keystroke reaches the page";
    tap(message->viewTextColor());
    auto* picker = pushedBy<ColorPickerViewController>(general);
    ASSERT_NE(picker, nullptr);
    const CGRect disc = picker->colorPicker()->discRect();
    tap(picker->colorPicker(), CGPoint{CGRectGetMaxX(disc) - 2, CGRectGetMidY(disc)});  // red
    const uint32_t textArgb =
        SetUserDefinedMessageViewController::argbOf(picker->colorPicker()->color());
    EXPECT_GE((textArgb >> 16) & 0xFF, 0xF0u);
    EXPECT_LE(textArgb & 0xFFFF, 0x1010u);
    tapNavigationBack(general->navigationController());
    tap(message->viewBackgroundColor());
    picker = pushedBy<ColorPickerViewController>(general);
    ASSERT_NE(picker, nullptr);
    const CGRect bar = picker->colorPicker()->barRect();
    tap(picker->colorPicker(), CGPoint{CGRectGetMidX(bar), CGRectGetMidY(bar)});  // grey
    const uint32_t backgroundArgb =
        SetUserDefinedMessageViewController::argbOf(picker->colorPicker()->color());
    EXPECT_NE(backgroundArgb, 0xFF000000u);
    tapNavigationBack(general->navigationController());
    tapNavigationBack(general->navigationController());
    EXPECT_TRUE(markedAt(general, 1, 1));
    EXPECT_EQ(detailAt(general, 1, 1), "Eyes front");

    // Notifications: a switch and the battery picker.
    tapRow(master, 0, 1);
    OptionNotificationPageViewController* notification = master->notificationPage();
    tap(switchAt(notification, 0, 1));
    tapRow(notification, 1, 1);
    auto* battery = pushedBy<SetBetteryThresholdViewController>(notification);
    ASSERT_NE(battery, nullptr);
    turnPickerTo(battery->picker(), 19);  // "20"
    tapNavigationBack(notification->navigationController());
    EXPECT_EQ(detailAt(notification, 1, 1), "20%");

    // Network: a choice list and a number.
    tapRow(master, 1, 0);
    OptionNetworkPageViewController* network = master->networkPage();
    tapRow(network, 0, OptionNetworkPageViewController::kPacketSizeRow);
    auto* sizes = pushedBy<SingleChoiceViewController>(network);
    ASSERT_NE(sizes, nullptr);
    tapRow(sizes, 0, 1);  // 1024 bytes
    tapNavigationBack(network->navigationController());
    tapRow(network, 0, OptionNetworkPageViewController::kRateRow);
    auto* rate = pushedBy<TextEditViewController>(network);
    ASSERT_NE(rate, nullptr);
    retype(rate->textField(), "3000");
    tapNavigationBack(network->navigationController());

    // Screen broadcast: the inverted multicast switch, the window switch and the quality.
    tapRow(master, 2, 0);
    OptionScreenbroadcastPageViewController* screen = master->screenbroadcastPage();
    ASSERT_TRUE(switchAt(screen, 0, 0)->isOn()) << "first run: multicast, not TCP";
    tap(switchAt(screen, 0, 0));
    tap(switchAt(screen, 0, 1));
    tapRow(screen, 0, OptionScreenbroadcastPageViewController::kQualityRow);
    auto* qualities = pushedBy<SingleChoiceViewController>(screen);
    ASSERT_NE(qualities, nullptr);
    tapRow(qualities, 0, 3);
    tapNavigationBack(screen->navigationController());

    // File distribution: a choice list.
    tapRow(master, 2, 1);
    OptionFileDistributionPageViewController* distribution = master->fileDistributionPage();
    tapRow(distribution, 0, OptionFileDistributionPageViewController::kFileExistRow);
    auto* exists = pushedBy<SingleChoiceViewController>(distribution);
    ASSERT_NE(exists, nullptr);
    tapRow(exists, 0, 0);
    tapNavigationBack(distribution->navigationController());

    // File receiving: a switch and both limits with their editors' switches.
    tapRow(master, 2, 2);
    OptionFileReceivingPageViewController* receiving = master->fileReceivingPage();
    tap(switchAt(receiving, 0, 1));
    tapRow(receiving, 0, OptionFileReceivingPageViewController::kSizeRow);
    auto* size = pushedBy<TextEditViewController>(receiving);
    ASSERT_NE(size, nullptr);
    tap(size->switchButton());
    retype(size->textField(), "25");
    tapNavigationBack(receiving->navigationController());
    tapRow(receiving, 0, OptionFileReceivingPageViewController::kCountRow);
    auto* count = pushedBy<TextEditViewController>(receiving);
    ASSERT_NE(count, nullptr);
    tap(count->switchButton());
    retype(count->textField(), "7");
    tapNavigationBack(receiving->navigationController());

    tapListBack(master);

    // config.xml: every element once, in order, with the edited values.
    const auto elements = elementsOf(fnd::AppPaths::documents() + "/config.xml");
    std::vector<std::string> names;
    for (const auto& e : elements) names.push_back(e.first);
    EXPECT_EQ(names, kElementOrder);
    std::map<std::string, std::string> values(elements.begin(), elements.end());
    const std::map<std::string, std::string> expected = {
        {"AutoConnect", "1"},
        {"ShowDefaultSlient", "0"},
        {"SlientText", "Eyes front"},
        {"SilentTextColor", std::to_string(static_cast<int32_t>(textArgb))},
        {"SilentBackgndColor", std::to_string(static_cast<int32_t>(backgroundArgb))},
        {"AutoCleanHandUp", "1"},
        {"NotifyHandUp", "0"},
        {"NotifyReceiveMsg", "1"},
        {"BatteryShowAlways", "0"},
        {"BatteryThresholdNum", "20"},
        {"BindInterface", std::to_string(static_cast<int32_t>(kTeacherAddress))},
        {"NetworkType", "0"},
        {"MaxTransRate", "3000"},
        {"MaxPacketSize", "1"},
        {"TransReliability", "1"},
        {"WindowMode", "1"},
        {"ScreenBroadcastQuality", "3"},
        {"TcpComMode", "1"},
        {"FileCastDuplicate", "0"},
        {"FileCastError", "1"},
        {"SaveInClassFolder", "1"},
        {"NotifyFileReceived", "0"},
        {"IsLimitFileSize", "1"},
        {"LimitFileSize", "25"},
        {"IsLimitFileCount", "1"},
        {"LimitFileCount", "7"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(values[name], value) << name;

    // The running core took them.
    const TeacherCoreSettings& core = CoreOf(*classroom).Settings();
    EXPECT_EQ(core.silenceCustomText, 1);
    EXPECT_EQ(core.silenceText, "Eyes front");
    EXPECT_EQ(core.silenceTextColor, ArgbToBgr(static_cast<int>(textArgb)));
    EXPECT_EQ(core.silenceTextColor & 0xFF, (textArgb >> 16) & 0xFF) << "red in the low byte";
    EXPECT_EQ(core.silenceBackgroundColor, ArgbToBgr(static_cast<int>(backgroundArgb)));
    EXPECT_EQ(core.broadcastQuality, 100);
    EXPECT_EQ(FrameRateOfQuality(core.broadcastQuality), 10);
    EXPECT_EQ(classroom->screenMachinery()->Source().quality(), 3);
    EXPECT_EQ(core.packetSize, 1024);
    EXPECT_EQ(core.maxTransRate, 3000);
    EXPECT_EQ(core.tcpComMode, 1);
    EXPECT_EQ(CoreOf(*classroom).State().tcpMode, 1u);
    EXPECT_EQ(core.windowMode, 1);
    EXPECT_EQ(core.fileCastDuplicate, 0);
    EXPECT_EQ(core.notifyFileReceived, 0);
    const SubmitQuota quota = SubmitQuotaOf(core);
    EXPECT_EQ(quota.bytes, 25ull * 1048576);
    EXPECT_EQ(quota.count, 7u);
    // The file cast record of a distribution carries the rate and the packet size.
    const auto record = BuildFileCastRecord(core, ChannelPlan{}, kTeacherAddress);
    EXPECT_EQ(record[12] | record[13] << 8, 3000);
    EXPECT_EQ(record[16] | record[17] << 8, 1024);
}

}  // namespace
}  // namespace options_test
