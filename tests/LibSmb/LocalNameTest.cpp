// Local names from a server or a login: what is refused, what is mended, that a joined path
// never leaves its folder (links included), and the in-place rename that never replaces, on
// file systems with and without the no-replace rename.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library/LibSmb/LocalName.h"
#include "tests/LibSmb/RenameStandIn.h"

namespace {

namespace fs = std::filesystem;

class LocalNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/classroom-localname-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        m_root = tmpl;
        fs::create_directories(folder());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    std::string folder() const { return m_root + "/download/t1"; }
    std::string outside() const { return m_root + "/outside"; }
    void touch(const std::string& path, const std::string& text = "x") {
        std::ofstream(path) << text;
    }
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_root;
};

TEST_F(LocalNameTest, NamesAreRefusedOrMendedIntoOneComponent) {
    struct Row {
        std::string raw;
        const char* expected;  // nullptr: refused
    };
    const Row rows[] = {
        {"a.txt", "a.txt"},
        {"with space", "with space"},
        {"\xE4\xB8\xAD\xE6\x96\x87.doc", "\xE4\xB8\xAD\xE6\x96\x87.doc"},
        {"100%", "100%"},
        {"x?y", "x?y"},
        {"%2e%2e", "%2e%2e"},  // stays literal: nothing decodes a local name
        {"...", "..."},
        {".hidden", ".hidden"},
        // A name a sweep would take for a partial download: never made on this side.
        {".notes~part-2024ab", ".notes_part-2024ab"},
        {".notes:part-2024ab", ".notes_part-2024ab"},
        {".notes~part-2024a", ".notes~part-2024a"},
        {"tab\there\nnl\x7f", "tab_here_nl_"},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"a/b", nullptr},
        {"../x", nullptr},
        {"/etc", nullptr},
        {std::string("nul\0x", 5), nullptr},
        {std::string(255, 'n'), "long"},
        {std::string(256, 'n'), nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.raw);
        const auto name = smb::sanitizeLocalName(r.raw);
        if (!r.expected) {
            EXPECT_FALSE(name);
        } else if (std::string(r.expected) == "long") {
            EXPECT_EQ(name, r.raw);
        } else {
            EXPECT_EQ(name, r.expected);
        }
    }
}

TEST_F(LocalNameTest, JoinedPathsStayInsideTheirFolderThroughLinks) {
    fs::create_directories(outside());
    fs::create_symlink(outside(), folder() + "/escape");
    fs::create_symlink(outside() + "/f", folder() + "/dangling");
    fs::create_directories(folder() + "/sub");

    EXPECT_EQ(smb::localPathInside(folder(), "a.txt"), folder() + "/a.txt");
    EXPECT_EQ(smb::localPathInside(folder(), "sub"), folder() + "/sub");
    EXPECT_EQ(smb::localPathInside(folder() + "/", "a.txt"), folder() + "/a.txt");
    EXPECT_FALSE(smb::localPathInside(folder(), "escape")) << "a link out of the folder";
    EXPECT_FALSE(smb::localPathInside(folder(), "dangling")) << "a link to a missing outside file";
    EXPECT_FALSE(smb::localPathInside(folder(), ".."));
    EXPECT_FALSE(smb::localPathInside("", "a.txt"));
}

// The same on a file system without the no-replace rename (NFS, FUSE), with and without hard
// links: nothing is replaced or copied, and nothing is left behind.
TEST_F(LocalNameTest, RenameStaysInItsFolderAndNeverReplaces) {
    for (const auto support : {smbtest::RenameSupport::Full, smbtest::RenameSupport::NoFlag,
                               smbtest::RenameSupport::NoFlagNoLinks}) {
        SCOPED_TRACE(static_cast<int>(support));
        fs::remove_all(folder());
        fs::create_directories(folder());
        const int refusedBefore = smbtest::refusedFlaggedRenames();
        smbtest::RenameSupportScope scope(support);
        const std::string a = folder() + "/a";
        touch(a, "A");
        touch(folder() + "/taken", "T");

        EXPECT_TRUE(smb::renameInPlace(a, "b"));
        EXPECT_FALSE(fs::exists(a));
        EXPECT_EQ(read(folder() + "/b"), "A") << "moved, not copied";
        EXPECT_EQ(fs::hard_link_count(folder() + "/b"), 1u);

        errno = 0;
        EXPECT_FALSE(smb::renameInPlace(folder() + "/b", "taken"));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(read(folder() + "/taken"), "T");
        EXPECT_EQ(read(folder() + "/b"), "A");

        EXPECT_FALSE(smb::renameInPlace(folder() + "/b", "b")) << "its own name exists";
        for (const char* hostile : {"../b", "..", "", "x/y"}) {
            SCOPED_TRACE(hostile);
            errno = 0;
            EXPECT_FALSE(smb::renameInPlace(folder() + "/b", hostile));
            EXPECT_EQ(errno, EINVAL);
        }
        EXPECT_FALSE(smb::renameInPlace(folder() + "/missing", "c"));
        EXPECT_EQ(errno, ENOENT);

        // A folder moves with everything in it, and never onto another.
        fs::create_directories(folder() + "/dir/inner");
        fs::create_directories(folder() + "/other");
        EXPECT_FALSE(smb::renameInPlace(folder() + "/dir", "other"));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_TRUE(smb::renameInPlace(folder() + "/dir", "dir2"));
        EXPECT_TRUE(fs::is_directory(folder() + "/dir2/inner"));
        EXPECT_EQ(listed(), (std::vector<std::string>{"b", "dir2", "other", "taken"}));
        EXPECT_EQ(smbtest::refusedFlaggedRenames() > refusedBefore,
                  support != smbtest::RenameSupport::Full);
    }
}

}  // namespace
