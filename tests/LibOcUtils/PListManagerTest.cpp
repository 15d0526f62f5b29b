// The plist store: the library's list before the bundle's, writes that report their outcome
// and never leave half a file, names that stay inside the library folder, malformed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Library/LibOcUtils/QZPListManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibOcUtils/BundleFixture.h"

namespace {

using oc::test::plistDict;
using oc::test::writeFile;

class PListManagerTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        m_bundle = tempRoot() + "/bundle";
        writeFile(m_bundle, "Shipped.plist", plistDict("<key>from</key><string>bundle</string>"));
        writeFile(m_bundle, "Both.plist", plistDict("<key>from</key><string>bundle</string>"));
        NSBundle::setMainBundlePath(m_bundle);
    }
    void TearDown() override {
        NSBundle::setMainBundlePath(CLASSROOM_SOURCE_DIR "/Resources");
        MainLoopTest::TearDown();
    }
    static std::string library(const std::string& file) {
        return fnd::AppPaths::library() + "/" + file;
    }
    static fnd::Value from(const char* where) { return fnd::Dictionary{{"from", where}}; }

private:
    std::string m_bundle;
};

TEST_F(PListManagerTest, LibraryListComesBeforeTheBundlesOne) {
    ASSERT_TRUE(QZPListManager::saveDataWithFileName(from("library"), "Both"));
    struct Case {
        const char* name;
        std::optional<fnd::Value> expected;
    };
    const Case cases[] = {
        {"Both", from("library")},
        {"Shipped", from("bundle")},
        {"Nowhere", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, QZPListManager::loadDataWithFileName(c.name)) << c.name;

    EXPECT_TRUE(QZPListManager::deletePlistFile("Both"));
    EXPECT_EQ(from("bundle"), QZPListManager::loadDataWithFileName("Both"));
    EXPECT_TRUE(QZPListManager::deletePlistFile("Both"));  // nothing left to delete

    EXPECT_EQ(from("bundle"), QZPListManager("Shipped", true).listData());
    EXPECT_EQ(std::nullopt, QZPListManager("Shipped", false).listData());
    EXPECT_TRUE(QZPListManager::isExistWithFileNameInBundle("Shipped"));
    EXPECT_FALSE(QZPListManager::isExistWithFileNameInLibrary("Shipped"));
}

TEST_F(PListManagerTest, SaveWritesTheListToTheLibraryEvenWhenReadFromTheBundle) {
    QZPListManager store("Shipped", true);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(from("bundle"), fnd::readPropertyListFile(library("Shipped.plist")));

    QZPListManager created = QZPListManager::initWithFileNameAutoCreate("New");
    EXPECT_TRUE(std::filesystem::is_regular_file(library("New.plist")));
    EXPECT_EQ(0u, std::filesystem::file_size(library("New.plist")));
    EXPECT_EQ(std::nullopt, created.listData());
    EXPECT_FALSE(created.save());  // nothing to write
    created.setListData(fnd::Value(fnd::Array{1, "two"}));
    EXPECT_TRUE(created.save());
    EXPECT_EQ(created.listData(), QZPListManager("New", false).listData());
}

TEST_F(PListManagerTest, FailedOrRefusedWritesAnswerFalseAndKeepTheOldFile) {
    ASSERT_TRUE(QZPListManager::saveDataWithFileName(from("library"), "Kept"));
    EXPECT_FALSE(QZPListManager::saveDataWithFileName(fnd::Value("a text"), "Kept"));
    EXPECT_FALSE(
        QZPListManager::saveDataWithFileName(fnd::Value(fnd::Array{CGPointMake(1, 2)}), "Kept"));
    EXPECT_EQ(from("library"), QZPListManager::loadDataWithFileName("Kept"));

    ASSERT_TRUE(QZPListManager::saveDataWithFileName(fnd::Value(fnd::Array{}), "Empty"));
    EXPECT_EQ(fnd::Value(fnd::Array{}), QZPListManager::loadDataWithFileName("Empty"));

    // A folder in the file's place: the rename cannot replace it.
    std::filesystem::create_directories(library("Blocked.plist"));
    QZPListManager blocked("Blocked", false);
    blocked.setListData(from("memory"));
    EXPECT_FALSE(blocked.save());
    EXPECT_FALSE(QZPListManager::saveDataWithFileName(from("memory"), "Blocked"));
    EXPECT_FALSE(QZPListManager::saveStringWithFileName("text", "Blocked"));
    EXPECT_TRUE(std::filesystem::is_directory(library("Blocked.plist")));
}

TEST_F(PListManagerTest, NamesThatLeaveTheLibraryAreRefused) {
    const std::string names[] = {
        "", ".", "..", "../escape", "a/b", "/etc/passwd", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        EXPECT_EQ(std::nullopt, QZPListManager::libraryPath(name)) << name;
        EXPECT_FALSE(QZPListManager::saveDataWithFileName(from("x"), name)) << name;
        EXPECT_FALSE(QZPListManager::saveStringWithFileName("x", name)) << name;
        EXPECT_FALSE(QZPListManager::deletePlistFile(name)) << name;
        EXPECT_EQ(std::nullopt, QZPListManager::loadDataWithFileName(name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(tempRoot() + "/escape.plist"));
}

TEST_F(PListManagerTest, MalformedFilesLoadAsNone) {
    expectDiag("resources", "");
    const std::string files[] = {
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>not a container</string></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key></dict></plist>",
        "<plist version=\"1.0\"><dict><key>a</key><integer>1",
        "\x01\x02 binary",
    };
    for (const std::string& text : files) {
        writeFile(fnd::AppPaths::library(), "Bad.plist", text);
        EXPECT_EQ(std::nullopt, QZPListManager::loadDataWithFileName("Bad")) << text;
        EXPECT_EQ(std::nullopt, QZPListManager("Bad", false).listData()) << text;
    }
}

TEST_F(PListManagerTest, TextFilesRoundTripAsUtf8) {
    ASSERT_TRUE(QZPListManager::saveStringWithFileName("h\xC3\xA9llo", "Note"));
    EXPECT_EQ("h\xC3\xA9llo", QZPListManager::loadStringWithFileName("Note"));
    writeFile(fnd::AppPaths::library(), "Broken.plist", "\xC3\x28");
    EXPECT_EQ(std::nullopt, QZPListManager::loadStringWithFileName("Broken"));
    EXPECT_EQ(std::nullopt, QZPListManager::loadStringWithFileName("Missing"));
}

}  // namespace
