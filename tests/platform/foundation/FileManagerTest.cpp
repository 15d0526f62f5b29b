// Application folders, file operations with their error codes, path helpers and file URLs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PicturesFolder.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class FileManagerTest : public fnd::test::MainLoopTest {
protected:
    NSFileManager& fm = NSFileManager::defaultManager();
    std::string at(const std::string& rel) {
        return fnd::stringByAppendingPathComponent(tempRoot(), rel);
    }
};

TEST_F(FileManagerTest, AppFoldersLiveUnderTheTestRootWithPrivateModes) {
    EXPECT_EQ(fnd::AppPaths::documents(), at("Documents"));
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSUserDomainMask, true).at(0),
              at("Library"));
    EXPECT_EQ(NSTemporaryDirectory(), at("tmp") + "/");
    struct stat st {};
    ASSERT_EQ(stat(fnd::AppPaths::library().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(fnd::AppPaths::caches().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// The folders holding class data are the teacher's alone: made 0700, and one an older run left
// open to others is closed at the next use.
TEST_F(FileManagerTest, DocumentsAndCachesAreMadePrivateAndTightenedWhenFoundOpen) {
    for (const auto& folder : {fnd::AppPaths::documents, fnd::AppPaths::caches}) {
        const std::string path = folder();
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << path;
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
        EXPECT_EQ(folder(), path);
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << path;
    }
}

// Previews of the teacher's and the students' files go to the temp folder: one another owner
// made first, a link, or one open to others is never used, but a fresh private one beside it.
TEST_F(FileManagerTest, ATempFolderThatIsNotPrivatelyOursIsNeverUsed) {
    constexpr uid_t kOtherOwner = 65534;
    const struct {
        const char* what;
        std::function<bool(const std::string&)> plant;
    } cases[] = {
        {"open to others",
         [](const std::string& path) {
             return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), 0777) == 0;
         }},
        {"open to its group",
         [](const std::string& path) {
             return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), 0770) == 0;
         }},
        {"a link to a private folder",
         [this](const std::string& path) {
             return mkdir(at("elsewhere").c_str(), 0700) == 0 &&
                    symlink(at("elsewhere").c_str(), path.c_str()) == 0;
         }},
        {"another owner's",
         [](const std::string& path) {
             // Root of the test's namespace makes it as another user would.
             return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), kOtherOwner, -1) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = at(std::string("case-") + c.what);
        ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
        fnd::AppPaths::useTestRoot(root);
        const std::string planted = root + "/tmp";
        if (!c.plant(planted)) {
            ADD_FAILURE() << "cannot plant the folder (" << std::strerror(errno)
                          << "): run under tools/netns";
            continue;
        }
        const std::string tmp = fnd::AppPaths::tmp();
        EXPECT_NE(tmp, planted);
        EXPECT_EQ(fnd::stringByDeletingLastPathComponent(tmp), root);
        struct stat st {};
        ASSERT_EQ(lstat(tmp.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(NSTemporaryDirectory(), tmp + "/");
        EXPECT_EQ(fnd::AppPaths::tmp(), tmp) << "the run keeps one";
    }
}

// The stand-in made for a refused temp folder is the run's own: it goes, with its previews,
// when the program exits.
TEST_F(FileManagerTest, TheStandInTempFolderGoesWhenTheProgramExits) {
    const std::string root = at("exit-case");
    ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/tmp").c_str(), 0777), 0);
    ASSERT_EQ(chmod((root + "/tmp").c_str(), 0777), 0);
    EXPECT_EXIT(
        {
            fnd::AppPaths::useTestRoot(root);
            const std::string tmp = fnd::AppPaths::tmp();
            std::ofstream(tmp + "/preview.png") << "png";
            const bool made =
                tmp.starts_with(root + "/tmp-") && std::filesystem::exists(tmp + "/preview.png");
            std::exit(made ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"tmp"}) << "the stand-in stayed";
}

TEST(AppPathsTest, DocumentsFolderFromOptionThenVariableThenXdgThenHome) {
    using Env = std::map<std::string, std::string>;
    const Env all{{"CLASSROOM_DATA_DIR", "/var/c"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}};
    struct Case {
        const char* name;
        std::optional<std::string> option;
        Env environment;
        std::string expected;
    } const cases[] = {
        {"option wins", "/opt/data", all, "/opt/data"},
        {"variable next", std::nullopt, all, "/var/c"},
        {"xdg next", std::nullopt, Env{{"XDG_DATA_HOME", "/x/"}, {"HOME", "/h"}},
         "/x/classroom-teacher"},
        {"home last", std::nullopt, Env{{"HOME", "/h"}}, "/h/.local/share/classroom-teacher"},
        {"empty values count as unset", std::string(),
         Env{{"CLASSROOM_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         "/h/.local/share/classroom-teacher"},
        {"relative variables ignored", std::nullopt,
         Env{{"CLASSROOM_DATA_DIR", "data"}, {"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
         "/h/.local/share/classroom-teacher"},
        {"nothing known", std::nullopt, Env{{"HOME", "home"}}, ""},
    };
    for (const Case& c : cases) {
        const auto lookup = [&](const std::string& key) -> std::optional<std::string> {
            const auto found = c.environment.find(key);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(fnd::AppPaths::resolveDocuments(c.option, lookup), c.expected) << c.name;
    }
}

// The user's pictures folder: the variable, else the user-dirs list ("$HOME/" expanded), else
// $HOME/Pictures; the album pictures are saved to stays its Classroom subfolder.
TEST_F(FileManagerTest, PicturesFolderFromTheXdgUserDirectoriesWithTheAlbumInside) {
    using Env = std::map<std::string, std::string>;
    const std::string config = at("config");
    ASSERT_TRUE(fm.createDirectoryAtPathWithIntermediateDirectoriesAttributesError(config, true));
    ASSERT_TRUE(fm.createFileAtPathContentsAttributes(
        config + "/user-dirs.dirs",
        fnd::Data::fromString("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/"
                              "Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n")));
    const std::string otherConfig = at("other-config");
    ASSERT_TRUE(
        fm.createDirectoryAtPathWithIntermediateDirectoriesAttributesError(otherConfig, true));
    ASSERT_TRUE(fm.createFileAtPathContentsAttributes(
        otherConfig + "/user-dirs.dirs",
        fnd::Data::fromString("XDG_PICTURES_DIR=\"/srv/pics\"\nXDG_PICTURES_DIR=\"rel\"\n")));
    struct Case {
        const char* name;
        Env environment;
        std::string expected;
    } const cases[] = {
        {"variable first", Env{{"XDG_PICTURES_DIR", "/p"}, {"XDG_CONFIG_HOME", config}}, "/p"},
        {"the list with $HOME", Env{{"XDG_CONFIG_HOME", config}, {"HOME", "/h"}}, "/h/Bilder"},
        {"an absolute list entry", Env{{"XDG_CONFIG_HOME", otherConfig}}, "/srv/pics"},
        {"no list: home's Pictures", Env{{"XDG_CONFIG_HOME", at("none")}, {"HOME", "/h"}},
         "/h/Pictures"},
        {"relative values ignored", Env{{"XDG_PICTURES_DIR", "pics"}, {"HOME", "/h"}},
         "/h/Pictures"},
        {"nothing known", Env{{"HOME", "home"}}, ""},
    };
    for (const Case& c : cases) {
        const auto lookup = [&](const std::string& key) -> std::optional<std::string> {
            const auto found = c.environment.find(key);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(fnd::resolvePicturesFolder(lookup), c.expected) << c.name;
    }

    const char* before = std::getenv("XDG_PICTURES_DIR");
    const std::string saved = before ? before : "";
    ::setenv("XDG_PICTURES_DIR", at("pictures").c_str(), 1);
    fnd::AppPaths::useTestRoot("");
    EXPECT_EQ(fnd::picturesFolder(), at("pictures"));
    EXPECT_EQ(fnd::AppPaths::photos(), at("pictures/Classroom"));
    fnd::AppPaths::useTestRoot(tempRoot());
    if (before)
        ::setenv("XDG_PICTURES_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_PICTURES_DIR");
}

TEST_F(FileManagerTest, DocumentsFollowTheDataDirOptionOutsideATestRoot) {
    fnd::AppPaths::useTestRoot("");
    fnd::AppPaths::configure({at("given"), ""});
    EXPECT_EQ(fnd::AppPaths::documents(), at("given"));
    EXPECT_EQ(
        NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).at(0),
        at("given"));
    EXPECT_TRUE(fm.fileExistsAtPath(at("given")));
    fnd::AppPaths::configure({});
    fnd::AppPaths::useTestRoot(tempRoot());
}

TEST_F(FileManagerTest, CopyMoveRemoveAndListWithPlatformErrors) {
    const std::string dir = at("a/b");
    ASSERT_TRUE(fm.createDirectoryAtPathWithIntermediateDirectoriesAttributesError(dir, true));
    ASSERT_TRUE(fm.createFileAtPathContentsAttributes(dir + "/z.txt", fnd::Data::fromString("zz")));
    ASSERT_TRUE(fm.createFileAtPathContentsAttributes(dir + "/A.txt", fnd::Data::fromString("a")));
    EXPECT_EQ(*fm.contentsOfDirectoryAtPathError(dir),
              (std::vector<std::string>{"A.txt", "z.txt"}));

    fnd::Ref<NSError> error;
    EXPECT_FALSE(fm.copyItemAtPathToPathError(dir + "/z.txt", dir + "/A.txt", &error));
    EXPECT_EQ(error->code(), NSFileWriteFileExistsError);
    EXPECT_TRUE(fm.copyItemAtPathToPathError(at("a"), at("copy"), &error));
    EXPECT_EQ(fm.contentsAtPath(at("copy/b/z.txt"))->toString(), "zz");
    EXPECT_TRUE(fm.moveItemAtPathToPathError(at("copy"), at("moved"), &error));
    EXPECT_FALSE(fm.fileExistsAtPath(at("copy")));
    EXPECT_EQ(*fm.subpathsOfDirectoryAtPath(at("moved")),
              (std::vector<std::string>{"b", "b/A.txt", "b/z.txt"}));

    auto attrs = fm.attributesOfItemAtPathError(dir + "/z.txt");
    ASSERT_TRUE(attrs);
    EXPECT_EQ(attrs->at(NSFileType).toString(), NSFileTypeRegular);
    EXPECT_EQ(attrs->at(NSFileSize).toInt(), 2);

    EXPECT_TRUE(fm.removeItemAtPathError(at("a"), &error));
    EXPECT_FALSE(fm.removeItemAtPathError(at("a"), &error));
    EXPECT_EQ(error->domain(), NSCocoaErrorDomain);
    EXPECT_EQ(error->code(), NSFileNoSuchFileError);
    EXPECT_FALSE(fm.contentsOfDirectoryAtPathError(at("a"), &error));
}

TEST(PathTest, HelpersFollowThePlatform) {
    struct Case {
        const char* path;
        const char* last;
        const char* ext;
        const char* noExt;
        const char* parent;
    };
    const Case cases[] = {
        {"/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp/scratch", "/tmp"},
        {"/tmp/", "tmp", "", "/tmp", "/"},
        {"button.9.png", "button.9.png", "png", "button.9", ""},
        {"/", "/", "", "/", "/"},
        {".hidden", ".hidden", "", ".hidden", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fnd::lastPathComponent(c.path), c.last);
        EXPECT_EQ(fnd::pathExtension(c.path), c.ext);
        EXPECT_EQ(fnd::stringByDeletingPathExtension(c.path), c.noExt);
        EXPECT_EQ(fnd::stringByDeletingLastPathComponent(c.path), c.parent);
    }
    EXPECT_EQ(fnd::stringByAppendingPathComponent("/a/", "/b"), "/a/b");
    EXPECT_EQ(fnd::stringByAppendingPathExtension("/a/b", "png"), "/a/b.png");
}

TEST(PathTest, UrlsSplitSchemeAndDecodePaths) {
    auto file = NSURL::fileURLWithPath("/data/my file.htm");
    EXPECT_EQ(file->absoluteString(), "file:///data/my%20file.htm");
    EXPECT_TRUE(file->isFileURL());
    EXPECT_EQ(file->path(), "/data/my file.htm");
    EXPECT_EQ(file->lastPathComponent(), "my file.htm");
    auto web = NSURL::URLWithString("HTTP://box.local:8080/api/login?x=1");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->scheme(), "http");
    EXPECT_EQ(web->path(), "/api/login");
    EXPECT_FALSE(NSURL::URLWithString("not a url"));
}

}  // namespace
