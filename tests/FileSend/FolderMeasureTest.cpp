// Measuring a chosen folder: sizes and counts at any depth, links counted but never followed,
// the tenth-file reports, and a stop that ends the walk where it is.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Graphics/testing/GraphicsTest.h"
#include "View/FileSend/FolderMeasure.h"
#include "tests/FileSend/FileSendTestSupport.h"

namespace {

using file_send_test::makeFile;
namespace fs = std::filesystem;

class FolderMeasureTest : public gfx::test::GraphicsTest {
protected:
    fs::path root() { return fs::path(tempRoot()) / "Unit"; }
    static fnd::Ref<FileBrowserItemNew> folderItem() {
        auto item = fnd::make<FileBrowserItemNew>();
        item->name = "Unit";
        item->directory = true;
        item->size = 4096;
        item->folderCount = 1;
        return item;
    }
};

TEST_F(FolderMeasureTest, AddsEveryFileBelowAndCountsFilesAndFolders) {
    makeFile(root() / "a.txt", 100);
    makeFile(root() / "Week" / "b.txt", 200);
    makeFile(root() / "Week" / "Day" / "c.txt", 300);
    fs::create_directories(root() / "Empty");
    fs::create_directory_symlink("..", root() / "Week" / "up");  // would walk without end
    auto made = folderItem();
    FileBrowserItemNew& item = *made;
    std::atomic<bool> stop{false};
    std::vector<int32_t> reports;
    calcFileContent(item, root().string(), stop,
                    [&](const FileBrowserItemNew& so) { reports.push_back(so.fileCount); });
    EXPECT_EQ(item.size, 4096 + 600);
    EXPECT_EQ(item.fileCount, 4) << "three files and the link";
    EXPECT_EQ(item.folderCount, 4) << "itself, Week, Day and Empty";
    EXPECT_TRUE(reports.empty());
}

TEST_F(FolderMeasureTest, ReportsEveryTenthFileAndStopsWhenAsked) {
    for (int i = 0; i < 35; ++i) makeFile(root() / ("f" + std::to_string(i)), 10);
    auto made = folderItem();
    FileBrowserItemNew& item = *made;
    std::atomic<bool> stop{false};
    std::vector<int32_t> reports;
    calcFileContent(item, root().string(), stop, [&](const FileBrowserItemNew& so) {
        reports.push_back(so.fileCount);
        if (so.fileCount == 20) stop = true;  // the teacher cancels meanwhile
    });
    EXPECT_EQ(reports, (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(item.fileCount, 20) << "the walk ends at the next entry";
}

TEST_F(FolderMeasureTest, AMissingPathOrAStopBeforehandAddsNothing) {
    auto made = folderItem();
    FileBrowserItemNew& item = *made;
    std::atomic<bool> stop{false};
    calcFileContent(item, (root() / "gone").string(), stop, {});
    makeFile(root() / "a.txt", 100);
    stop = true;
    calcFileContent(item, root().string(), stop, {});
    EXPECT_EQ(item.size, 4096);
    EXPECT_EQ(item.fileCount, 0);
}

}  // namespace
