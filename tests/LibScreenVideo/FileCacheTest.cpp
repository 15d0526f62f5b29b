// The cache-file helpers against a temporary folder tree, and the movie-frame holder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library/LibScreenVideo/FileCache.h"
#include "Library/LibScreenVideo/NetMovieServiceFrame.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace fs = std::filesystem;

namespace {

class FileCacheTest : public fnd::test::MainLoopTest {
protected:
    static void WriteFile(const fs::path& path, size_t bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path Folder(const std::string& name) const { return fs::path(tempRoot()) / name; }
};

constexpr size_t kMiB = 1024 * 1024;

TEST_F(FileCacheTest, SizeCountsEveryFileBelowAFolder) {
    const fs::path folder = Folder("sized");
    WriteFile(folder / "a.bin", kMiB);
    WriteFile(folder / "sub" / "deeper" / "b.bin", kMiB);
    fs::create_symlink(folder / "a.bin", folder / "link");  // a link adds nothing
    EXPECT_DOUBLE_EQ(FileCache::sizeWithFilePath(folder), 2.0);
    EXPECT_DOUBLE_EQ(FileCache::sizeWithFilePath(folder / "a.bin"), 1.0);
    EXPECT_DOUBLE_EQ(FileCache::sizeWithFilePath(folder / "missing"), 0.0);
}

TEST_F(FileCacheTest, ClearingAFolderDeletesEverythingBelowIt) {
    const fs::path folder = Folder("clear");
    fs::create_directories(folder);
    EXPECT_FALSE(FileCache::clearCachesFromDirectoryPath(folder));  // empty

    WriteFile(folder / "top.bin", 10);
    WriteFile(folder / "sub" / "inner.bin", 10);
    WriteFile(folder / "sub" / "more" / "deep.bin", 10);
    std::vector<std::string> names = FileCache::getAllFileNames(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"sub", "sub/inner.bin", "sub/more",
                                               "sub/more/deep.bin", "top.bin"}));
    // A sub-folder's files go with it: not a failure.
    EXPECT_TRUE(FileCache::clearCachesFromDirectoryPath(folder));
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(FileCache::clearCachesWithFilePath(folder / "gone"));
}

TEST_F(FileCacheTest, CacheFileIsMadeEmptyThenAppendedTo) {
    const fs::path file = fs::path(FileCache::getCachesDirectory()) / "stream.cache";
    WriteFile(file, 100);
    EXPECT_TRUE(FileCache::initWithCacheFileName("stream.cache"));
    EXPECT_EQ(fs::file_size(file), 0u);
    const uint8_t first[] = {'a', 'b'}, second[] = {'c'};
    EXPECT_TRUE(FileCache::saveToCacheWithFileNameAppendDataMaxlen("stream.cache", first, 2));
    EXPECT_TRUE(FileCache::saveToCacheWithFileNameAppendDataMaxlen("stream.cache", second, 1));
    EXPECT_EQ(ReadFile(file), "abc");
    EXPECT_FALSE(FileCache::saveToCacheWithFileNameAppendDataMaxlen("stream.cache", first, 0));
    EXPECT_EQ(ReadFile(file), "abc");
}

TEST_F(FileCacheTest, NamesThatLeaveTheCachesFolderAreRefused) {
    const uint8_t byte[] = {'x'};
    for (const std::string name : {"../escape", "/etc/passwd", "sub/file", "..", ".", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileCache::initWithCacheFileName(name));
        EXPECT_FALSE(FileCache::saveToCacheWithFileNameAppendDataMaxlen(name, byte, 1));
        expectDiag("media", "cache file name refused");
    }
    EXPECT_FALSE(fs::exists(fs::path(FileCache::getCachesDirectory()).parent_path() / "escape"));
}

TEST(NetMovieServiceFrame, KeepsItsOwnCopyOfTheBytes) {
    std::vector<uint8_t> bytes = {1, 2, 3, 4};
    NetMovieServiceFrame frame;
    frame.initWithBufferSize(bytes.data(), 4);
    bytes.assign(4, 0);
    ASSERT_EQ(frame.size(), 4);
    EXPECT_EQ(std::vector<uint8_t>(frame.pbFrame(), frame.pbFrame() + 4),
              (std::vector<uint8_t>{1, 2, 3, 4}));
    frame.initWithBufferSize(nullptr, 10);
    EXPECT_EQ(frame.size(), 0);
    EXPECT_EQ(frame.pbFrame(), nullptr);
}

}  // namespace
