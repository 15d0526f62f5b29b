#include <gtest/gtest.h>

#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "Library/LibTeacherFrame/PreferencesCoreSettings.h"
#include "tests/LibTeacherFrame/documents/DocumentTestSupport.h"

namespace {

using doctest::ScratchFolder;

// The saved layout of a record with every integer at a value of its own.
OrvPreferencesParam SampleParam() {
    OrvPreferencesParam p;
    p.AutoConnect = 1;
    p.ShowDefaultSlient = 0;
    p.HasSilentText = 1;
    p.SlientText = "Eyes <front> & \"quiet\"";
    p.SilentTextColor = -1;
    p.SilentBackgndColor = static_cast<int>(0xFF000000u);
    p.AutoCleanHandUp = 0;
    p.NotifyHandUp = 0;
    p.NotifyReceiveMsg = 0;
    p.BatteryShowAlways = 0;
    p.BatteryThresholdNum = 20;
    p.BindInterface = 1;
    p.NetworkType = 2;
    p.MaxTransRate = 4096;
    p.MaxPacketSize = 3;
    p.TransReliability = 0;
    p.WindowMode = 1;
    p.ScreenBroadcastQuality = 0;
    p.TcpComMode = 1;
    p.FileCastDuplicate = 2;
    p.FileCastError = 0;
    p.SaveInClassFolder = 0;
    p.NotifyFileReceived = 0;
    p.IsLimitFileSize = 1;
    p.LimitFileSize = 25;
    p.IsLimitFileCount = 1;
    p.LimitFileCount = 7;
    return p;
}

std::string ConfigWith(const std::string& children) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
           "<preferences Version=\"1.0\">" +
           children + "</preferences>\n";
}

TEST(Preferences, WithoutAFileTheRecordHoldsTheDefaults) {
    ScratchFolder folder;
    OrvPreferencesDocument doc(folder.Path());
    EXPECT_EQ(doc.LoadOrvPreferences(), 0);
    const OrvPreferencesParam p = doc.getOrvPreferences();
    EXPECT_EQ(p, OrvPreferencesParam{});
    EXPECT_EQ(p.HasSilentText, 0);
    EXPECT_EQ(p.SilentTextColor, -1);
    EXPECT_EQ(p.SilentBackgndColor, -16777216);
    EXPECT_EQ(p.MaxTransRate, 2048);
    EXPECT_EQ(p.LimitFileCount, 100);
}

TEST(Preferences, SavedFileMatchesTheGoldenLayoutAndLoadsBack) {
    ScratchFolder folder;
    {
        OrvPreferencesDocument doc(folder.Path());
        EXPECT_TRUE(doc.SaveOrvPreferences(SampleParam()));
    }
    doctest::ExpectGolden(folder / "config.xml", "config.xml");
    const std::string text = doctest::ReadText(folder / "config.xml");
    EXPECT_NE(text.find("<SilentTextColor value=\"-1\" />"), std::string::npos);
    EXPECT_NE(text.find("<SilentBackgndColor value=\"-16777216\" />"), std::string::npos);
    EXPECT_EQ(text.find("HasSilentText"), std::string::npos);

    OrvPreferencesDocument reloaded(folder.Path());
    EXPECT_EQ(reloaded.getOrvPreferences(), SampleParam());
}

TEST(Preferences, EmptyCustomTextLoadsBackAsReadText) {
    ScratchFolder folder;
    OrvPreferencesParam p;
    p.SlientText = "";
    OrvPreferencesDocument(folder.Path()).SaveOrvPreferences(p);
    const OrvPreferencesParam loaded = OrvPreferencesDocument(folder.Path()).getOrvPreferences();
    EXPECT_EQ(loaded.HasSilentText, 1);
    EXPECT_EQ(loaded.SlientText, "");
}

TEST(Preferences, SaveIntoAMissingFolderFailsAndKeepsTheNewValues) {
    ScratchFolder folder;
    OrvPreferencesDocument doc(folder / "missing");
    OrvPreferencesParam p;
    p.MaxTransRate = 999;
    EXPECT_FALSE(doc.SaveOrvPreferences(p));
    EXPECT_EQ(doc.getOrvPreferences().MaxTransRate, 999);
}

TEST(Preferences, MalformedFilesLoadWithDefaultsWhereTheyFallShort) {
    struct Case {
        const char* name;
        std::string file;
        int loaded;
        OrvPreferencesParam expected;
    };
    auto with = [](auto change) {
        OrvPreferencesParam p;
        change(p);
        return p;
    };
    const std::vector<Case> cases = {
        {"empty file", "", 0, {}},
        {"not XML", "\x01\x02 garbage <", 0, {}},
        // Cut inside its first option: kept aside, and the root read is written back whole.
        {"truncated", ConfigWith("<MaxTransRate value=\"77\" />").substr(0, 70), 1,
         with([](auto& p) { p.HasSilentText = 1; })},
        {"other root", "<settings><MaxTransRate value=\"77\" /></settings>", 0, {}},
        {"no children", ConfigWith(""), 1, {}},
        {"element without value", ConfigWith("<MaxTransRate /><LimitFileCount value=\"5\" />"), 1,
         with([](auto& p) { p.LimitFileCount = 5; })},
        {"text without value", ConfigWith("<SlientText />"), 1, {}},
        {"packet size index 4", ConfigWith("<MaxPacketSize value=\"4\" />"), 1, {}},
        {"packet size index -1", ConfigWith("<MaxPacketSize value=\"-1\" />"), 1, {}},
        {"reliability index 3", ConfigWith("<TransReliability value=\"3\" />"), 1, {}},
        {"quality index huge",
         ConfigWith("<ScreenBroadcastQuality value=\"99999999999\" />"),
         1,
         {}},
        {"quality index 3", ConfigWith("<ScreenBroadcastQuality value=\"3\" />"), 1,
         with([](auto& p) { p.ScreenBroadcastQuality = 3; })},
        {"number with trailing text", ConfigWith("<BatteryThresholdNum value=\"15%\" />"), 1,
         with([](auto& p) { p.BatteryThresholdNum = 15; })},
        {"overflowing number saturates", ConfigWith("<MaxTransRate value=\"99999999999\" />"), 1,
         with([](auto& p) { p.MaxTransRate = 2147483647; })},
        {"element order does not matter",
         ConfigWith("<LimitFileCount value=\"3\" /><AutoConnect value=\"1\" />"), 1,
         with([](auto& p) {
             p.LimitFileCount = 3;
             p.AutoConnect = 1;
         })},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        doctest::WriteText(folder / "config.xml", c.file);
        OrvPreferencesDocument doc(folder.Path());
        EXPECT_EQ(doc.LoadOrvPreferences(), c.loaded) << c.name;
        EXPECT_EQ(doc.getOrvPreferences(), c.expected) << c.name;
    }
}

TEST(PreferencesCoreSettings, InitGivesTheDefaultsAndMakesTheTeachersFolders) {
    ScratchFolder root;
    CGlobalConfig::SetInternalFilesPath(root.Path());
    CGlobalConfig::SetTeacherName("T");
    TeacherCoreSettings settings;
    settings.packetSize = 1;
    InitCoreSettings(settings);
    EXPECT_EQ(settings.packetSize, 1440);
    EXPECT_EQ(settings.broadcastQuality, 75);
    EXPECT_EQ(settings.transReliability, 1);
    EXPECT_EQ(settings.mediaServerPort, 4806);
    EXPECT_EQ(settings.silenceTextColor, 0xFFFFFFu);
    EXPECT_EQ(settings.receivedFilesFolder, root / "T/Received Files");
    EXPECT_EQ(settings.recordedFilesFolder, root / "T/Recorded Files");
    EXPECT_EQ(settings.messageHistoryFile, root / "T/Message History/HistoryMessage.txt");
    EXPECT_TRUE(std::filesystem::is_directory(root / "T/Message History"));
    EXPECT_EQ(SubmitQuotaOf(settings).bytes, 0u);
}

TEST(PreferencesCoreSettings, IndexChoicesMapThroughTheirTablesAndFallBackOutside) {
    struct Case {
        int packetIndex, reliabilityIndex, qualityIndex;
        int packetSize, reliability, quality;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 512, 2, 25},
        {1, 1, 1, 1024, 1, 50},
        {2, 2, 2, 1440, 0, 75},
        {3, 2, 3, 1440, 0, 100},
        {4, 3, 4, 1440, 1, 75},
        {-1, -1, -1, 1440, 1, 75},
        {1 << 30, 1 << 30, 1 << 30, 1440, 1, 75},
    };
    for (const Case& c : cases) {
        OrvPreferencesParam p;
        p.MaxPacketSize = c.packetIndex;
        p.TransReliability = c.reliabilityIndex;
        p.ScreenBroadcastQuality = c.qualityIndex;
        TeacherCoreSettings settings;
        ApplyPreferencesToCore(settings, p);
        EXPECT_EQ(settings.packetSize, c.packetSize) << c.packetIndex;
        EXPECT_EQ(settings.transReliability, c.reliability) << c.reliabilityIndex;
        EXPECT_EQ(settings.broadcastQuality, c.quality) << c.qualityIndex;
    }
}

TEST(PreferencesCoreSettings, ColoursSilenceFlagAndSubmitQuota) {
    OrvPreferencesParam p = SampleParam();
    p.SilentTextColor = static_cast<int>(0x80112233u);
    p.SilentBackgndColor = static_cast<int>(0xFF000000u);
    p.IsLimitFileSize = 1;
    p.LimitFileSize = 10;
    p.IsLimitFileCount = 0;
    p.LimitFileCount = 55;
    TeacherCoreSettings settings;
    ApplyPreferencesToCore(settings, p);
    EXPECT_EQ(settings.silenceTextColor, 0x332211u);
    EXPECT_EQ(settings.silenceBackgroundColor, 0u);
    EXPECT_EQ(settings.silenceCustomText, 1);
    EXPECT_EQ(settings.silenceText, p.SlientText);
    EXPECT_EQ(settings.maxTransRate, 4096);
    EXPECT_EQ(settings.autoCleanHandUp, 0);
    EXPECT_EQ(settings.saveInClassFolder, 0);
    const SubmitQuota quota = SubmitQuotaOf(settings);
    EXPECT_EQ(quota.bytes, 10485760u);
    EXPECT_EQ(quota.count, 0u);
    EXPECT_EQ(ArgbToBgr(-1), 0xFFFFFFu);
}

}  // namespace
