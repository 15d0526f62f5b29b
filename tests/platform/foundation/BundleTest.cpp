// Bundles: string-table lookup and its fallbacks, the .strings reader, resource paths, and
// the shipped resource skeleton.
#include <gtest/gtest.h>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

const std::string kFixture =
    std::string(CLASSROOM_SOURCE_DIR) + "/tests/platform/foundation/fixtures/TestBundle";
const std::string kResources = std::string(CLASSROOM_SOURCE_DIR) + "/Resources";

class BundleTest : public fnd::test::MainLoopTest {};

TEST_F(BundleTest, LookupFallsBackFromTableToValueToKey) {
    NSBundle::setMainBundlePath(kFixture);
    EXPECT_EQ(NSLocalizedString("greeting", ""), "Hello");
    EXPECT_EQ(NSLocalizedString("dup", ""), "second") << "a later duplicate wins";
    EXPECT_EQ(NSLocalizedString("missing", ""), "missing");
    auto* bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle->localizedStringForKeyValueTable("missing", "fallback", ""), "fallback");
    EXPECT_EQ(NSLocalizedStringFromTable("rootOnly", "Extra", ""), "from the root");
    EXPECT_EQ(NSLocalizedStringFromTable("greeting", "NoSuchTable", ""), "greeting");
}

TEST_F(BundleTest, StringsReaderHandlesEscapesCommentsAndBadLines) {
    const std::string text =
        "/* header\n   comment */\n"
        "\"quote\" = \"say \\\"hi\\\"\";  // trailing comment\n"
        "\"lines\" = \"a\\nb\\tc\\\\\";\n"
        "\"bad line\" \"no equals\";\n"
        "\"smile\" = \"\\U263A \\uD83D\\uDE00\";\n"
        "\"unterminated\" = \"oops\n";
    const auto table = fnd::parseStringsTable(text, "test.strings");
    EXPECT_EQ(table.at("quote"), "say \"hi\"");
    EXPECT_EQ(table.at("lines"), "a\nb\tc\\");
    EXPECT_EQ(table.at("smile"), "\xE2\x98\xBA \xF0\x9F\x98\x80");
    EXPECT_EQ(table.count("bad line"), 0u);
    EXPECT_TRUE(diagnostics().contains("resources", "test.strings:5: bad strings entry"));
    EXPECT_TRUE(diagnostics().contains("resources", "test.strings:7: bad strings entry"));
    expectDiag("resources", "bad strings entry");
}

TEST_F(BundleTest, ResourcePathsAndImagesWithoutCodecs) {
    NSBundle::setMainBundlePath(kFixture);
    auto* bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle->pathForResourceOfType("Localizable", "strings"),
              kFixture + "/en.lproj/Localizable.strings");
    EXPECT_EQ(bundle->pathForResourceOfType("Extra.strings", ""), kFixture + "/Extra.strings");
    EXPECT_FALSE(bundle->pathForResourceOfType("../BundleTest", "cpp")) << "no escaping the bundle";
    EXPECT_EQ(NSBundle::bundleWithPath(kFixture + "/nope"), nullptr);
    EXPECT_EQ(UIImage::imageNamed("absent"), nullptr);
    expectDiag("resources", "image 'absent' not found");
}

TEST_F(BundleTest, ShippedSkeletonCarriesIdentityFeaturesAndTables) {
    NSBundle::setMainBundlePath(kResources);
    auto* main = NSBundle::mainBundle();
    EXPECT_EQ(main->bundleIdentifier(), "classroom.teacher");
    EXPECT_EQ(main->objectForInfoDictionaryKey("CFBundleName").toString(), "Classroom");
    EXPECT_EQ(NSLocalizedStringFromTable("frm_classroom_home_title_company", "oem", ""),
              "Classroom");
    auto features = fnd::readPropertyListFile(*main->pathForResourceOfType("FeatureList", "plist"));
    ASSERT_TRUE(features);
    EXPECT_TRUE((*features)["TeacherLeftMenuBroadcast"].isInt())
        << "numbers are written as <integer>";
    auto* cirrane = NSBundle::bundleWithPath(*main->pathForResourceOfType("Cirrane", "bundle"));
    ASSERT_NE(cirrane, nullptr);
    EXPECT_EQ(NSLocalizedStringFromTableInBundle("back", "Cirrane", cirrane, ""), "Back");
    EXPECT_EQ(NSLocalizedStringFromTableInBundle("9999", "ErrorCode", cirrane, ""), "9999");
}

}  // namespace
