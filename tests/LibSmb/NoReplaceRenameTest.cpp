// The no-replace rename's fallbacks on file systems without the kernel's flag: a link whose
// old name cannot go, another program taking the name from the placeholder, and a crash that
// leaves the placeholder behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "Library/LibSmb/NoReplaceRename.h"
#include "Library/LibSmb/PartialDownloadFile.h"
#include "tests/LibSmb/RenameStandIn.h"

namespace {

namespace fs = std::filesystem;

class NoReplaceRenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/classroom-noreplace-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        m_folder = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    std::string at(const std::string& name) const { return m_folder + "/" + name; }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_folder;
};

// Linked under the new name, the old one cannot go: a failure, with the item under its old
// name only, so the caller's clean-up leaves no copy.
TEST_F(NoReplaceRenameTest, AnOldNameThatCannotGoIsAFailureWithOneName) {
    smbtest::RenameSupportScope scope(smbtest::RenameSupport::NoFlag);
    std::ofstream(at("a")) << "A";
    smbtest::failNextUnlink(EBUSY);
    errno = 0;
    EXPECT_FALSE(smb::renameNoReplace(at("a"), at("b")));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(read(at("a")), "A");
    EXPECT_FALSE(fs::exists(at("b")));
    EXPECT_EQ(fs::hard_link_count(at("a")), 1u);
}

// Where links are refused too, a name another program takes from the placeholder meanwhile is
// kept and reported taken.
TEST_F(NoReplaceRenameTest, ANameTakenFromThePlaceholderIsKept) {
    smbtest::RenameSupportScope scope(smbtest::RenameSupport::NoFlagNoLinks);
    std::ofstream(at("a")) << "A";
    smbtest::afterNextClose([&] {
        // Made while the placeholder still is, so never under the placeholder's inode.
        std::ofstream(at("theirs")) << "theirs";
        fs::rename(at("theirs"), at("b"));
    });
    errno = 0;
    EXPECT_FALSE(smb::renameNoReplace(at("a"), at("b")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(read(at("b")), "theirs");
    EXPECT_EQ(read(at("a")), "A");
}

// A download that died between its placeholder and its rename left both; the sweep of dead
// partial files takes the placeholder with its partial file, and nothing that only looks alike.
TEST_F(NoReplaceRenameTest, APlaceholderACrashLeftIsSweptWithItsPartialFile) {
    auto partial = smb::createPartialDownloadFile(at("lecture.mp4"));
    ASSERT_TRUE(partial);
    ASSERT_EQ(::write(partial->fd, "data", 4), 4);
    ::close(partial->fd);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        smbtest::RenameSupportScope scope(smbtest::RenameSupport::NoFlagNoLinks);
        smbtest::afterNextClose([] { ::_exit(0); });  // the placeholder is made: the crash
        smb::renameNoReplace(partial->path, at("lecture.mp4"));
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(at("lecture.mp4")));
    ASSERT_TRUE(fs::exists(partial->path));

    auto other = smb::createPartialDownloadFile(at("notes.txt"));
    ASSERT_TRUE(other);
    ::close(other->fd);
    const std::string otherName = fs::path(other->path).filename().string();
    std::ofstream(at("notes.txt")) << smb::renamePlaceholderText(otherName) << "and more";

    EXPECT_EQ(smb::removeUnheldPartialDownloads(m_folder), 2);
    EXPECT_FALSE(fs::exists(at("lecture.mp4")));
    EXPECT_FALSE(fs::exists(partial->path));
    EXPECT_TRUE(fs::exists(at("notes.txt"))) << "a real file";
}

}  // namespace
