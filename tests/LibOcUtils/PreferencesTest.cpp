// Feature switches read from the bundle's "FeatureList": what each value type means, a missing
// or malformed list, and the student name kept across a restart.
#include <gtest/gtest.h>

#include <string>

#include "Library/LibOcUtils/Preferences.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibOcUtils/BundleFixture.h"

namespace {

using oc::test::plistDict;
using oc::test::writeFile;

class PreferencesTest : public fnd::test::MainLoopTest {
protected:
    // A reader over a fresh bundle whose FeatureList is `text` (none when empty).
    Preferences readerOf(const std::string& text) {
        const std::string bundle = tempRoot() + "/bundle" + std::to_string(++m_bundles);
        std::filesystem::create_directories(bundle);
        if (!text.empty()) writeFile(bundle, "FeatureList.plist", text);
        return Preferences(NSBundle::bundleWithPath(bundle));
    }

private:
    int m_bundles = 0;
};

TEST_F(PreferencesTest, EachSwitchReadsItsValueTypeAsTheListDefines) {
    struct Case {
        const char* value;  // the plist element under every key
        bool menu, lumora, airplayOnlyWhenUsed;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"<integer>0</integer>", false, false, false, std::nullopt},
        {"<integer>2</integer>", true, true, true, std::nullopt},
        {"<false/>", false, false, false, std::nullopt},
        {"<true/>", true, true, true, std::nullopt},
        {"<real>0.5</real>", false, false, false, std::nullopt},  // its integer part is 0
        {"<integer>4294967296</integer>", false, false, false, std::nullopt},  // 32-bit: 0
        {"<string>0</string>", true, false, false, "0"},
        {"<string>1</string>", true, true, false, "1"},
        {"<string>yes</string>", true, false, false, "yes"},
        {"<string></string>", true, false, false, ""},
        {"<array/>", true, false, false, std::nullopt},
    };
    const char* keys[] = {"TeacherLeftMenuBroadcast", "Enable Lumora", "Classroom website url",
                          "AirplayOpenedOnlyWhenUsed"};
    for (const Case& c : cases) {
        std::string body;
        for (const char* key : keys) body += std::string("<key>") + key + "</key>" + c.value;
        const Preferences reader = readerOf(plistDict(body));
        EXPECT_EQ(c.menu, reader.isMenuEnableWithKey("TeacherLeftMenuBroadcast")) << c.value;
        EXPECT_TRUE(reader.isMenuEnableWithKey("TeacherTopMenuPolicy")) << c.value;  // absent
        EXPECT_EQ(c.lumora, reader.isLumoraEnable()) << c.value;
        EXPECT_EQ(c.url, reader.teacherConfigedURL()) << c.value;
        EXPECT_EQ(c.airplayOnlyWhenUsed, reader.isAirplayOpenedOnlyWhenUsed()) << c.value;
    }
}

TEST_F(PreferencesTest, MissingOrMalformedListGivesTheDefaults) {
    expectDiag("resources", "");  // the reader reports the malformed files
    const std::string lists[] = {
        "",  // no resource
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>0</integer></array></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>TeacherLeftMenuDemo</key>",
        plistDict("<key>TeacherLeftMenuDemo</key><integer>0</integer><key>TeacherLeftMenuDemo"
                  "</key><integer>1</integer>"),
        "\x89PNG not a list",
    };
    for (const std::string& list : lists) {
        const Preferences reader = readerOf(list);
        EXPECT_TRUE(reader.isMenuEnableWithKey("TeacherLeftMenuDemo")) << list;
        EXPECT_FALSE(reader.isLumoraEnable()) << list;
        EXPECT_EQ(std::nullopt, reader.teacherConfigedURL()) << list;
        EXPECT_FALSE(reader.isAirplayOpenedOnlyWhenUsed()) << list;
    }
}

TEST_F(PreferencesTest, ShippedListSwitchesEverythingOn) {
    const Preferences reader(NSBundle::bundleWithPath(CLASSROOM_SOURCE_DIR "/Resources"));
    ASSERT_TRUE(reader.getFeatureListDict());
    for (const char* key :
         {"TeacherLeftMenuBroadcast", "TeacherLeftMenuDemo", "TeacherLeftMenuMonitor",
          "TeacherLeftMenuFileSend", "TeacherLeftMenuFileCollect", "TeacherLeftMenuRegister",
          "TeacherTopMenuPolicy", "TeacherTopMenuMessage"}) {
        EXPECT_TRUE(reader.getFeatureListDict()->count(key)) << key;
        EXPECT_TRUE(reader.isMenuEnableWithKey(key)) << key;
    }
    EXPECT_TRUE(reader.isLumoraEnable());
    EXPECT_FALSE(reader.isAirplayOpenedOnlyWhenUsed());
}

TEST_F(PreferencesTest, StudentNameSurvivesARestart) {
    Preferences* preferences = Preferences::shareInstance();
    EXPECT_EQ(preferences, Preferences::shareInstance());
    EXPECT_EQ(std::nullopt, preferences->studentName());
    EXPECT_TRUE(preferences->setStudentName("Li \xE6\x98\x8E"));
    NSUserDefaults::resetStandardUserDefaults();  // read again from storage
    EXPECT_EQ("Li \xE6\x98\x8E", preferences->studentName());
}

}  // namespace
