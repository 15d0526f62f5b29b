// The local transfer folders: listing an account's folder with each record's fields, the
// refused account names, rename in place without replacing or copying, delete, the folder
// made in download, the temp and download clean-ups and the atomic test file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "View/Cloud/SMBFileMgrCenter.h"

namespace {

namespace fs = std::filesystem;

class SMBFileMgrCenterTest : public fnd::test::MainLoopTest {
protected:
    std::string account() const { return SMBFileMgrCenter::downloadFolder() + "/t1"; }
    void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    std::string read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fnd::Ref<FileBrowserItem> find(const std::vector<fnd::Ref<FileBrowserItem>>& items,
                                   const std::string& name) {
        for (const auto& item : items)
            if (item->name == name) return item;
        return nullptr;
    }
};

TEST_F(SMBFileMgrCenterTest, ListsTheAccountFolderWithEachRecordsFields) {
    EXPECT_EQ(SMBFileMgrCenter::downloadFolder(), fnd::AppPaths::documents() + "/download");
    EXPECT_TRUE(SMBFileMgrCenter::getDownloadItem("t1").empty()) << "missing folder";

    write(account() + "/a.txt", "12345");
    write(account() + "/.hidden", "h");
    write(account() + "/.lecture.mp4:part-Ab12Cd", "a download cut short");  // no download
    fs::create_directories(account() + "/folder");
    // A sparse 3 GB file keeps its full size.
    const std::string big = account() + "/big.bin";
    write(big, "");
    fs::resize_file(big, 3221225472ull);
    const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (account() + "/a.txt").c_str(), times, 0), 0);

    const auto items = SMBFileMgrCenter::getDownloadItem("t1");
    ASSERT_EQ(items.size(), 4u);
    auto file = find(items, "a.txt");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->directory);
    EXPECT_EQ(file->size, 5);
    EXPECT_EQ(file->path, account() + "/a.txt");
    EXPECT_EQ(file->fileCount, 1);
    EXPECT_EQ(file->folderCount, 0);
    EXPECT_TRUE(file->canRead);
    ASSERT_TRUE(file->ModificationDate);
    EXPECT_EQ(file->ModificationDate->timeIntervalSince1970(), 1600000000);
    auto folder = find(items, "folder");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->directory);
    EXPECT_EQ(folder->fileCount, 0);
    EXPECT_EQ(folder->folderCount, 1);
    struct stat folderStat {};
    ASSERT_EQ(::stat((account() + "/folder").c_str(), &folderStat), 0);
    EXPECT_EQ(folder->size, folderStat.st_size) << "the folder entry's own size";
    EXPECT_EQ(find(items, "big.bin")->size, 3221225472ll);
    EXPECT_TRUE(find(items, ".hidden"));
    EXPECT_FALSE(find(items, ".lecture.mp4:part-Ab12Cd"));

    // Account names that are no folder name list nothing and make no path.
    write(SMBFileMgrCenter::downloadFolder() + "/outside.txt", "o");
    for (const char* hostile : {"", ".", "..", "../t1", "a/b"}) {
        SCOPED_TRACE(hostile);
        EXPECT_TRUE(SMBFileMgrCenter::getDownloadItem(hostile).empty());
        EXPECT_FALSE(SMBFileMgrCenter::accountFolder(hostile));
    }
}

TEST_F(SMBFileMgrCenterTest, RenamesInPlaceWithoutReplacingOrCopying) {
    write(account() + "/a/a", "inner");
    write(account() + "/a/taken", "T");
    const std::string from = account() + "/a/a";
    EXPECT_TRUE(SMBFileMgrCenter::renameItemNewNameIsDirectory(from, "b", false));
    EXPECT_EQ(read(account() + "/a/b"), "inner");
    EXPECT_FALSE(SMBFileMgrCenter::itemExistInPath(from)) << "no copy is left";

    EXPECT_FALSE(
        SMBFileMgrCenter::renameItemNewNameIsDirectory(account() + "/a/b", "taken", false));
    EXPECT_EQ(read(account() + "/a/b"), "inner") << "left where it was";
    EXPECT_EQ(read(account() + "/a/taken"), "T");
    EXPECT_FALSE(
        SMBFileMgrCenter::renameItemNewNameIsDirectory(account() + "/a/b", "../../escaped", false));
    EXPECT_FALSE(
        SMBFileMgrCenter::itemExistInPath(SMBFileMgrCenter::downloadFolder() + "/escaped"));

    EXPECT_TRUE(SMBFileMgrCenter::renameItemNewNameIsDirectory(account() + "/a", "c", true));
    EXPECT_EQ(read(account() + "/c/b"), "inner");
}

TEST_F(SMBFileMgrCenterTest, DeletesCreatesAndClearsFolders) {
    EXPECT_FALSE(SMBFileMgrCenter::deleteItemInPath(account() + "/missing"));
    write(account() + "/d/e/f", "x");
    EXPECT_TRUE(SMBFileMgrCenter::deleteItemInPath(account() + "/d"));
    EXPECT_FALSE(SMBFileMgrCenter::itemExistInPath(account() + "/d"));

    EXPECT_TRUE(SMBFileMgrCenter::createFolderInDownload("s01"));
    EXPECT_TRUE(fs::is_directory(SMBFileMgrCenter::downloadFolder() + "/s01"));
    EXPECT_FALSE(SMBFileMgrCenter::createFolderInDownload("s01")) << "exists already";
    EXPECT_FALSE(SMBFileMgrCenter::createFolderInDownload(".."));

    EXPECT_TRUE(SMBFileMgrCenter::clearTemp()) << "no temp folder yet";
    write(SMBFileMgrCenter::tempFolder() + "/preview.pdf", "p");
    EXPECT_TRUE(SMBFileMgrCenter::clearTemp());
    EXPECT_FALSE(SMBFileMgrCenter::itemExistInPath(SMBFileMgrCenter::tempFolder()));

    const std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_TRUE(SMBFileMgrCenter::saveFileToDownload(bytes));
    EXPECT_EQ(fs::file_size(SMBFileMgrCenter::downloadFolder() + "/testFile"), 3u);
    EXPECT_TRUE(SMBFileMgrCenter::clearDownload());
    EXPECT_FALSE(SMBFileMgrCenter::itemExistInPath(SMBFileMgrCenter::downloadFolder()));
}

}  // namespace
