#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/testing/MainLoopTest.h"
#include "View/LoginView/AccountFiles.h"

namespace {

namespace fs = std::filesystem;

class AccountFilesTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        docs = tempRoot() + "/Documents";
        fs::create_directories(docs + "/a/Class Data");
        std::ofstream(docs + "/a/Class Data/7A.cls") << "model";
        std::ofstream(docs + "/config.xml") << "prefs";
        fs::create_directories(tempRoot() + "/outside");
    }
    std::string docs;
};

TEST_F(AccountFilesTest, RemovesOnlyAStrictChildFolderOfTheDocuments) {
    AccountFiles files(docs);
    fs::create_directory_symlink(tempRoot() + "/outside", docs + "/link");
    for (const char* refused : {".", "..", "", "config.xml", "a/..", "link", "missing"})
        EXPECT_FALSE(files.removeAccountFolder(refused)) << refused;
    EXPECT_TRUE(fs::exists(docs + "/config.xml"));
    EXPECT_TRUE(fs::exists(tempRoot() + "/outside"));
    EXPECT_TRUE(files.removeAccountFolder("a"));
    EXPECT_FALSE(fs::exists(docs + "/a"));
    EXPECT_TRUE(fs::exists(docs));
}

TEST_F(AccountFilesTest, MovesAndCopiesNeverOverwriteOrLeaveTheAccount) {
    AccountFiles files(docs);
    EXPECT_EQ(files.classModelPath("a", "7A"), docs + "/a/Class Data/7A.cls");
    EXPECT_EQ(files.classModelPath("a", "../x"), "");
    EXPECT_TRUE(files.moveClassModel("a", "7A", "7B"));
    EXPECT_FALSE(files.moveClassModel("a", "7A", "7C"));  // no file any more
    std::ofstream(docs + "/a/Class Data/7C.cls") << "other";
    EXPECT_FALSE(files.moveClassModel("a", "7B", "7C"));
    EXPECT_FALSE(files.moveClassModel("a", "7B", ".."));

    EXPECT_TRUE(files.exportClassModel("a", "7B", docs + "/out.cls"));
    EXPECT_FALSE(files.exportClassModel("a", "7B", docs + "/out.cls"));
    EXPECT_FALSE(files.exportClassModel("a", "none", docs + "/none.cls"));
    EXPECT_TRUE(files.importClassModel(docs + "/out.cls", "b", "New"));
    EXPECT_TRUE(fs::exists(docs + "/b/Class Data/New.cls"));
    EXPECT_FALSE(files.importClassModel(docs + "/out.cls", "b", "New"));
}

}  // namespace
