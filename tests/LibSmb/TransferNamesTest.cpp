// The hidden names transfers write under, and the download's partial files: made with the
// user's umask, recognised exactly, never taken for a real file, and swept only when no
// download holds them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library/LibSmb/LocalName.h"
#include "Library/LibSmb/PartialDownloadFile.h"
#include "Library/LibSmb/TransferNames.h"

namespace {

namespace fs = std::filesystem;

TEST(TransferNames, AreRecognisedExactlyAndNeverTakeARealFilesName) {
    struct Row {
        std::string name;
        bool partial;
        bool upload;
    };
    const Row rows[] = {
        {smb::partialDownloadName("lecture.mp4", "a1B2c3"), true, false},
        {smb::uploadTemporaryName("lecture.mp4", "0A1B2C3D"), false, true},
        {".notes.part-2024ab", false, false},  // a real file of an older look
        {".notes:part-2024ab", true, false},   // what consoles before left
        {".notes~part-2024a", false, false},
        {".notes:part-2024a", false, false},
        {".notes:part-2024a!", false, false},
        {"notes:part-2024ab", false, false},
        {".:part-2024ab", false, false},
        {".notes.upload-0a1b2c3d", false, false},
        {".notes.upload-0A1B2C3", false, false},
        {"notes.upload-0A1B2C3D", false, false},
        {"lecture.mp4", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(smb::isPartialDownloadName(row.name), row.partial);
        EXPECT_EQ(smb::isUploadTemporaryName(row.name), row.upload);
    }
    EXPECT_EQ(smb::partialDownloadName("lecture.mp4", "a1B2c3"), ".lecture.mp4~part-a1B2c3");
    EXPECT_EQ(smb::uploadTemporaryName("a.txt", "0A1B2C3D"), ".a.txt.upload-0A1B2C3D");
}

// A name as long as one component may be still gets hidden names that are one component, cut
// at a character's boundary (a share refuses half a UTF-8 character).
TEST(TransferNames, LongNamesAreCutToOneComponentBetweenCharacters) {
    const std::string ascii(smb::kLocalNameCap, 'n');
    std::string wide;
    while (wide.size() + 3 <= smb::kLocalNameCap) wide += "\xE4\xB8\xAD";  // 3 bytes each
    for (const std::string& name : {ascii, wide}) {
        for (const std::string& hidden : {smb::partialDownloadName(name, "abcdef"),
                                          smb::uploadTemporaryName(name, "01234567")}) {
            SCOPED_TRACE(hidden);
            EXPECT_LE(hidden.size(), smb::kLocalNameCap);
            EXPECT_GE(hidden.size(), smb::kLocalNameCap - 2);
            EXPECT_TRUE(smb::isPartialDownloadName(hidden) || smb::isUploadTemporaryName(hidden));
            const size_t tail = smb::isPartialDownloadName(hidden) ? 12 : 16;
            const std::string kept = hidden.substr(1, hidden.size() - 1 - tail);
            EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
            EXPECT_EQ(kept.size() % (name == wide ? 3 : 1), 0u) << "cut inside a character";
        }
    }
}

class PartialDownloadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/classroom-partial-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        m_folder = tmpl;
    }
    void TearDown() override {
        ::umask(m_umask);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(m_folder))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string m_folder;
    mode_t m_umask = ::umask(022);
};

TEST_F(PartialDownloadFileTest, IsMadeBesideItsTargetWithTheUsersUmask) {
    for (const mode_t mask : {022, 077, 002}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        auto partial = smb::createPartialDownloadFile(m_folder + "/lecture.mp4");
        ASSERT_TRUE(partial);
        struct stat st {};
        ASSERT_EQ(::fstat(partial->fd, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
        EXPECT_EQ(fs::path(partial->path).parent_path(), fs::path(m_folder));
        EXPECT_TRUE(smb::isPartialDownloadName(fs::path(partial->path).filename().string()));
        EXPECT_EQ(fs::path(partial->path).filename().string().rfind(".lecture.mp4~part-", 0), 0u);
        ::close(partial->fd);
        fs::remove(partial->path);
    }
}

// What a crash left goes; what a download holds open, and every other file, stays.
TEST_F(PartialDownloadFileTest, OnlyPartialFilesNoDownloadHoldsAreSwept) {
    auto running = smb::createPartialDownloadFile(m_folder + "/running.bin");
    ASSERT_TRUE(running);
    auto crashed = smb::createPartialDownloadFile(m_folder + "/crashed.bin");
    ASSERT_TRUE(crashed);
    ::close(crashed->fd);  // its process is gone
    const std::string crashedName = fs::path(crashed->path).filename().string();
    const std::string runningName = fs::path(running->path).filename().string();
    for (const char* name : {".notes.part-2024ab", "notes.txt", ".hidden"})
        std::ofstream(m_folder + "/" + name) << "mine";
    fs::create_directory(m_folder + "/.folder:part-abcdef");
    std::ofstream(m_folder + "/.older.bin:part-Ab12Cd") << "left by a console before";

    EXPECT_EQ(smb::removeUnheldPartialDownloads(m_folder), 2);
    std::vector<std::string> expected = {".folder:part-abcdef", ".hidden", ".notes.part-2024ab",
                                         "notes.txt", runningName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    EXPECT_FALSE(fs::exists(crashed->path)) << crashedName;

    // Once its download ends without placing it, it goes too.
    ::close(running->fd);
    EXPECT_EQ(smb::removeUnheldPartialDownloads(m_folder), 1);
    EXPECT_FALSE(fs::exists(running->path));
    EXPECT_EQ(smb::removeUnheldPartialDownloads(m_folder + "/missing"), 0);
}

}  // namespace
