// Global paths: where the teacher's folders go, names that must not lead outside the
// documents folder, folder creation, and the choice of the documents folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "Library/LibTeacherFrame/GlobalConfig.h"

namespace {

namespace fs = std::filesystem;

class GlobalConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "classroom-paths-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        root = pattern;
        CGlobalConfig::SetInternalFilesPath(root);
        ASSERT_TRUE(CGlobalConfig::SetTeacherName("T"));
        ASSERT_TRUE(CGlobalConfig::SetClassName("Class 1"));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    std::string root;
};

TEST_F(GlobalConfigTest, TeacherFolderIsMadeOnDemand) {
    const std::string expected = root + "/T/Received Files";
    EXPECT_EQ(expected, CGlobalConfig::GetTeacherUserFilePath("Received Files", false));
    EXPECT_FALSE(fs::exists(root + "/T"));
    EXPECT_EQ(expected, CGlobalConfig::GetTeacherUserFilePath("Received Files", true));
    EXPECT_TRUE(fs::is_directory(root + "/T"));
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(root + "/Quiz/AnswerSheet/Temp",
              CGlobalConfig::GetUserFilePath("Quiz/AnswerSheet/Temp", true));
    EXPECT_TRUE(fs::is_directory(root + "/Quiz/AnswerSheet/Temp"));
}

TEST_F(GlobalConfigTest, NamesThatLeaveTheFolderAreRefused) {
    const std::string refused[] = {"", ".", "..", "a/b", "/etc", "../T2", std::string("a\0b", 3)};
    for (const std::string& name : refused) {
        EXPECT_FALSE(CGlobalConfig::SetTeacherName(name)) << name;
        EXPECT_FALSE(CGlobalConfig::SetClassName(name)) << name;
    }
    EXPECT_EQ("Class 1", CGlobalConfig::GetClassName());
    EXPECT_EQ(root + "/T/Class Data", CGlobalConfig::GetTeacherUserFilePath("Class Data", false));

    for (const std::string name : {"...", "Mr. Smith", "\xE7\x8E\x8B\xE8\x80\x81\xE5\xB8\x88"}) {
        EXPECT_TRUE(CGlobalConfig::SetTeacherName(name)) << name;
        EXPECT_EQ(root + "/" + name + "/AppPolicy",
                  CGlobalConfig::GetTeacherUserFilePath("AppPolicy", false));
    }
}

TEST_F(GlobalConfigTest, RelativePathsMayNotClimbOrBeAbsolute) {
    const std::string refused[] = {"",      "/etc", "..", "a/../b", "./a",
                                   "a/./b", "a//b", "a/", "/",      std::string("a\0/b", 4)};
    for (const std::string& name : refused) {
        EXPECT_EQ("", CGlobalConfig::GetUserFilePath(name, false)) << name;
        EXPECT_EQ("", CGlobalConfig::GetTeacherUserFilePath(name, true)) << name;
    }
    EXPECT_FALSE(fs::exists(root + "/T"));  // nothing made for a refused path
}

TEST_F(GlobalConfigTest, UnsetRootGivesNoPath) {
    CGlobalConfig::SetInternalFilesPath("");
    EXPECT_EQ("", CGlobalConfig::GetUserFilePath("Class Data", false));
    EXPECT_EQ("", CGlobalConfig::GetTeacherUserFilePath("Class Data", false));
}

TEST_F(GlobalConfigTest, RootThatCannotBeMadeGivesNoPath) {
    std::ofstream(root + "/file") << "x";
    CGlobalConfig::SetInternalFilesPath(root + "/file/docs");
    EXPECT_EQ("", CGlobalConfig::GetUserFilePath("Class Data", true));
    EXPECT_EQ(root + "/file/docs/Class Data", CGlobalConfig::GetUserFilePath("Class Data", false));
}

TEST_F(GlobalConfigTest, MakeDirTreeRepairsReadOnlyFolderAndStopsAtMissingRelativeRoot) {
    const std::string locked = root + "/locked";
    ASSERT_EQ(0, mkdir(locked.c_str(), 0555));
    ASSERT_EQ(0, chmod(locked.c_str(), 0555));
    EXPECT_TRUE(MakeDirTree(locked));
    if (geteuid() != 0) {  // root may write anywhere, so nothing needs repair
        struct stat info {};
        ASSERT_EQ(0, stat(locked.c_str(), &info));
        EXPECT_EQ(0700u, info.st_mode & 0777);
    }
    EXPECT_TRUE(MakeDirTree(root + "/a/b/c/"));
    EXPECT_TRUE(fs::is_directory(root + "/a/b/c"));
    EXPECT_FALSE(MakeDirTree("classroom-no-such-folder-4711/sub"));
    EXPECT_FALSE(MakeDirTree(""));
}

TEST(DocumentsFolder, OptionThenVariableThenXdgThenHome) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::optional<std::string> option;
        Env environment;
        std::string expected;
    } const cases[] = {
        {"option wins", "/opt/data",
         Env{{"CLASSROOM_DATA_DIR", "/var/c"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
         "/opt/data"},
        {"variable next", std::nullopt,
         Env{{"CLASSROOM_DATA_DIR", "/var/c"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/var/c"},
        {"xdg next", std::nullopt, Env{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
         "/x/classroom-teacher"},
        {"home last", std::nullopt, Env{{"HOME", "/h"}}, "/h/.local/share/classroom-teacher"},
        {"empty values count as unset", std::string(),
         Env{{"CLASSROOM_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         "/h/.local/share/classroom-teacher"},
        {"relative xdg ignored", std::nullopt, Env{{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
         "/h/.local/share/classroom-teacher"},
        {"nothing known", std::nullopt, Env{}, ""},
    };
    for (const Case& c : cases) {
        const auto lookup = [&](const std::string& key) -> std::optional<std::string> {
            const auto found = c.environment.find(key);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(c.expected, CGlobalConfig::ResolveDocumentsFolder(c.option, lookup)) << c.name;
    }
}

TEST(HardwareAddress, ShortBufferIsRefusedUntouched) {
    unsigned char out[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(-1, CSystemInfo::getHWAddress(out, 5));
    EXPECT_EQ(-1, CSystemInfo::getHWAddress(nullptr, 6));
    const unsigned char unchanged[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(0, std::memcmp(unchanged, out, sizeof out));
}

}  // namespace
