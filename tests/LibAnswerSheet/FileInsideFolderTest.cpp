// Which received paths may be moved out of the cast folder: only regular files that stay
// below it once links and ".." are resolved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Library/LibAnswerSheet/FileInsideFolder.h"

namespace {

namespace fs = std::filesystem;

class FileInsideFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/file-inside-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        // root/a/b is the folder; root/a/bc shares its prefix; root/out is elsewhere.
        fs::create_directories(root / "a/b/sub");
        fs::create_directories(root / "a/bc");
        fs::create_directories(root / "out");
        for (const char* file : {"a/b/x", "a/b/sub/y", "a/bc/x", "a/x", "out/x"}) {
            std::ofstream(root / file) << "r";
        }
        fs::create_directory_symlink(root / "out", root / "a/b/linked");
        fs::create_symlink(root / "out/x", root / "a/b/filelink");
        // A folder reached through a link is still the folder.
        fs::create_directory_symlink(root / "a/b", root / "alias");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

}  // namespace

TEST_F(FileInsideFolder, OnlyRegularFilesThatStayBelowTheFolderPass) {
    struct Row {
        const char* name;
        const char* path;          // below root
        const char* folder;        // below root
        const char* resolvedPath;  // below root; null when refused
    };
    const Row rows[] = {
        {"direct file", "a/b/x", "a/b", "a/b/x"},
        {"deeper file", "a/b/sub/y", "a/b", "a/b/sub/y"},
        {"folder given with a trailing slash", "a/b/x", "a/b/", "a/b/x"},
        {"dot-dot back inside", "a/b/sub/../x", "a/b", "a/b/x"},
        {"folder reached through a link", "alias/x", "a/b", "a/b/x"},
        {"dot-dot out of the folder", "a/b/../x", "a/b", nullptr},
        {"dot-dot twice out", "a/b/../../out/x", "a/b", nullptr},
        {"sibling sharing the prefix", "a/bc/x", "a/b", nullptr},
        {"through a linked folder", "a/b/linked/x", "a/b", nullptr},
        {"the file itself a link", "a/b/filelink", "a/b", nullptr},
        {"a folder, not a file", "a/b/sub", "a/b", nullptr},
        {"the folder itself", "a/b", "a/b", nullptr},
        {"missing file", "a/b/none", "a/b", nullptr},
        {"ends in dot-dot", "a/b/sub/..", "a/b", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto resolved =
            ResolveFileInsideFolder((root / row.path).string(), (root / row.folder).string());
        if (row.resolvedPath == nullptr) {
            EXPECT_FALSE(resolved.has_value()) << *resolved;
        } else {
            ASSERT_TRUE(resolved.has_value());
            EXPECT_EQ(*resolved, (fs::canonical(root) / row.resolvedPath).string());
        }
    }
}
