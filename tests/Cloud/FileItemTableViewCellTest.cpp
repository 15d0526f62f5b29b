// The cloud file row on the UI harness: its layout, the size, date and icon a browser gives
// it, the check button that changes the row and then tells the delegate, the silent
// selection of a reused row, and the empty local file record.
#include <string>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/FileBrowserItem.h"
#include "View/Cloud/FileItemTableViewCell.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

class SelectionLog : public NSObject, public FileItemTableViewCellProtocol {
public:
    void itemIndexDidSelected(int64_t index, bool selected) override {
        reports.push_back({index, selected});
    }
    std::vector<std::pair<int64_t, bool>> reports;
};

class CloudFileRow : public CloudWidgetTestCase {
protected:
    // A row as the browsers fill it: the icon by file name, size and date texts.
    fnd::Ref<FileItemTableViewCell> row(const std::string& name, int64_t bytes, int64_t when,
                                        CGFloat y = 0) {
        auto cell = fnd::make<FileItemTableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, "FileItemTableViewCell");
        cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
        cell->setFrame(CGRectMake(0, y, 800, 80));
        cell->setFileTypeIconItemNameItemSizeItemModifyTime(
            CommonUtilsUI::getIconWithFileName(name), name, CommonUtils::getSizeStrWithByte(bytes),
            CommonUtils::getDateStrWithDate(when));
        m_root->view()->addSubview(cell.get());
        runUntilIdle();
        return cell;
    }
    static bool lineIs(FileItemTableViewCell* cell, uint32_t rgb) {
        return cell->underLine()->backgroundColor()->isEqual(
            CommonUtilsUI::colorWithRGB(rgb).get());
    }
};

TEST_F(CloudFileRow, ShowsTheIconNameSizeAndDateInTheirColumns) {
    auto cell = row("Lesson plan.docx", 1310720, 1700000000);
    EXPECT_EQ(cell->itemName()->text(), "Lesson plan.docx");
    EXPECT_EQ(cell->itemSize()->text(), "1.25 MB");
    EXPECT_EQ(cell->itemModifyTime()->text(), "2023.11.14 22:13:20") << "tests run in UTC";
    EXPECT_TRUE(cell->itemModifyTime()->adjustsFontSizeToFitWidth()) << "shrinks, never cut";
    EXPECT_EQ(cell->itemTypeIcon()->frame(), CGRectMake(0, 4, 72, 72));
    EXPECT_EQ(cell->itemSelectBtn()->frame(), CGRectMake(740, 10, 60, 60));
    EXPECT_EQ(cell->itemModifyTime()->frame(), CGRectMake(570, 0, 130, 80));
    EXPECT_EQ(cell->itemSize()->frame(), CGRectMake(460, 0, 100, 80));
    EXPECT_EQ(cell->itemName()->frame(), CGRectMake(92, 0, 368, 80));
    EXPECT_EQ(cell->underLine()->frame(), CGRectMake(3, 79, 794, 1));
    EXPECT_EQ(cell->itemSelectedBkImg()->frame(), CGRectMake(0, 0, 800, 80));
    EXPECT_EQ(cell->reuseIdentifier(), "FileItemTableViewCell");

    const std::pair<const char*, const char*> kinds[] = {
        {"notes.docx", "icon_word"}, {"marks.xlsx", "icon_excel"}, {"talk.pptx", "icon_ppt"},
        {"board.jpg", "icon_jpg"},   {"paper.pdf", "icon_pdf"},    {"readme.txt", "icon_txt"},
        {"class.mp4", "icon_video"}, {"song.mp3", "icon_music"},   {"data.bin", "icon_default"}};
    for (const auto& [name, icon] : kinds) {
        auto other = row(name, 0, 0);
        ASSERT_NE(other->itemTypeIcon()->image(), nullptr) << name;
        EXPECT_EQ(other->itemTypeIcon()->image(),
                  CommonUtilsUI::getImgFromBundleWithName(icon).get())
            << name;
        other->removeFromSuperview();
    }
}

TEST_F(CloudFileRow, TheCheckButtonChangesTheRowFirstThenTellsTheDelegate) {
    auto cell = row("a.txt", 512, 0);
    cell->setIndex(4);
    tap(cell->itemSelectBtn());  // no delegate: the look still changes
    EXPECT_TRUE(cell->itemSelectBtn()->isSelected());
    EXPECT_NE(cell->itemSelectedBkImg()->image(), nullptr);
    auto log = fnd::make<SelectionLog>();
    cell->setDelegate(log.get());
    tap(cell->itemSelectBtn());
    EXPECT_FALSE(cell->itemSelectBtn()->isSelected());
    EXPECT_EQ(cell->itemSelectedBkImg()->image(), nullptr);
    EXPECT_TRUE(lineIs(cell.get(), 0xDDDDDD));
    tap(cell->itemSelectBtn());
    ASSERT_NE(cell->itemSelectedBkImg()->image(), nullptr);
    EXPECT_EQ(cell->itemSelectedBkImg()->image()->size(),
              CommonUtilsUI::getImgFromBundleWithName("fileItemSelected")->size());
    EXPECT_TRUE(cell->underLine()->backgroundColor()->isEqual(UIColor::clearColor().get()));
    EXPECT_EQ(log->reports, (std::vector<std::pair<int64_t, bool>>{{4, false}, {4, true}}));

    // A reused row shows the owner's selection without a report.
    cell->setIndex(9);
    cell->setItemSelected(false);
    EXPECT_TRUE(lineIs(cell.get(), 0xDDDDDD));
    cell->setItemSelected(true);
    EXPECT_TRUE(cell->itemSelectBtn()->isSelected());
    EXPECT_EQ(log->reports.size(), 2u);
}

TEST_F(CloudFileRow, AFreshLocalItemIsAnEmptyUnreadableFile) {
    const auto item = fnd::make<FileBrowserItem>();
    EXPECT_FALSE(item->directory);
    EXPECT_FALSE(item->checked);
    EXPECT_FALSE(item->canRead);
    EXPECT_EQ(item->fileCount, 0);
    EXPECT_EQ(item->folderCount, 0);
    EXPECT_EQ(item->size, 0);
    EXPECT_FALSE(item->name || item->path || item->ModificationDate);
}

TEST_F(CloudFileRow, TwoRowsOneCheckedLookRight) {
    auto host = fnd::make<UIView>();
    host->initWithFrame(CGRectMake(0, 0, 800, 160));
    host->setBackgroundColor(UIColor::whiteColor());
    m_root->view()->addSubview(host.get());
    auto first = row("Lesson plan.docx", 1310720, 1700000000);
    auto second = row("Class photo.jpg", 2516582, 1700086400, 80);
    host->addSubview(first.get());
    host->addSubview(second.get());
    second->setItemSelected(true);
    runUntilIdle();
    expectSnapshot("cloud-file-rows", host.get());
}

}  // namespace
