// The history browser: its column and row arithmetic, the store's pages listed in age groups
// with today's first, ticking pages and the buttons that follows, applying a page to the
// delegate, deleting ticked pages from the grid and the folder, leaving by back or a swipe,
// and its look against a committed reference.
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Whiteboard/HistoryGalleryCells.h"
#include "View/Whiteboard/HistoryGroups.h"
#include "View/Whiteboard/PagePictures.h"
#include "View/Whiteboard/WBButtonStyle.h"
#include "View/Whiteboard/WBHistoryView.h"
#include "tests/Whiteboard/CanvasFixture.h"
#include "tests/Whiteboard/OverlayHostTest.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kNow = 1781949600;  // a Saturday
constexpr std::time_t kDay = 86400;

TEST(HistoryGallery, ColumnsOfThumbnailCellsFitTheWidth) {
    const struct {
        CGFloat width;
        int columns;
    } rows[] = {{100, 1}, {366, 1}, {367, 2}, {547, 2}, {548, 3}, {700, 3}, {1000, 5}};
    for (const auto& row : rows)
        EXPECT_EQ(WBHistoryView::columnCountForWidth(row.width), row.columns) << row.width;
}

TEST(HistoryGallery, AGroupIsAHeadingRowThenRowsOfPages) {
    const struct {
        int pages, columns;
        size_t rows;
    } rows[] = {{0, 2, 1}, {1, 2, 2}, {3, 2, 3}, {4, 2, 3}, {5, 5, 2}, {6, 5, 3}};
    for (const auto& row : rows) {
        canvasGroupInfo group;
        group.setColoumnCount(row.columns);
        for (int i = 0; i < row.pages; ++i) {
            auto item = fnd::make<canvasItem>();
            item->recordId = i;
            group.addItem(item);
        }
        EXPECT_EQ(group.rowCount(), row.rows) << row.pages << " pages in " << row.columns;
    }

    canvasGroupInfo group;
    const auto item = [](int record) {
        auto i = fnd::make<canvasItem>();
        i->recordId = record;
        return i;
    };
    group.addItem(item(1));
    group.addItemAtPos(item(2), 0);
    group.addItemAtPos(item(3), 99);  // past the end: appended
    group.addItem(nullptr);
    ASSERT_EQ(group.arrayItems.size(), 3u);
    EXPECT_EQ(group.getItemAtIndex(0)->recordId, 2);
    EXPECT_EQ(group.getItemAtIndex(2)->recordId, 3);
    EXPECT_EQ(group.getItemAtIndex(3), nullptr);
    canvasItem* first = group.getItemAtIndex(0);
    group.removeItemWithRecord(2);
    EXPECT_FALSE(group.itemIsInGroup(first));
    EXPECT_EQ(group.arrayItems.size(), 2u);
}

class RecordingHistoryDelegate : public NSObject, public WBHistoryViewDelegate {
public:
    void applyCanvasWithRecordCanvas(int record, const CANVAS_INFO& canvas) override {
        records.push_back(record);
        sizes.push_back(wbcanvas::PictureSize(canvas.background.get()));
    }
    std::vector<int> records;
    std::vector<wbcanvas::PageSize> sizes;
};

class HistoryViewTest : public OverlayHostTest {
protected:
    void SetUp() override {
        OverlayHostTest::SetUp();
        clock().set(double(kNow));
        folder = tempRoot() + "/WhiteBoard";
        fs::create_directories(folder);
    }

    // A page of `w` × `h` whose drawing is a block of `colour` in the top-left quarter.
    static CANVAS_INFO Page(int w, int h, UIColor* colour) {
        return {Picture(w, h, UIColor::whiteColor().get()),
                Picture(w, h, nullptr, colour, CGRectMake(w / 8, h / 8, w / 3, h / 3))};
    }

    // The picture's point inside the drawing's block of every page of 640 × 480.
    uint32_t Shown(const UIImage* picture) {
        if (!picture) return 0;
        EXPECT_EQ(wbcanvas::PictureSize(picture), (wbcanvas::PageSize{640, 480}));
        auto out = canvas(640, 480, kBlack);
        gfx::drawImageInContext(out.get(), picture, CGRectMake(0, 0, 640, 480));
        return pixel(out.get(), 100, 100);
    }

    void WritePage(const std::string& name, std::time_t modified, UIColor* colour) {
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(WBHistoryHelper::saveWbfFileWithNameCanvas(path, Page(640, 480, colour)));
        const utimbuf times{modified, modified};
        ASSERT_EQ(utime(path.c_str(), &times), 0);
    }

    // The gallery in the window, once the store has loaded the folder.
    fnd::Ref<WBHistoryView> MakeView(CGFloat width, CGFloat height) {
        auto view = fnd::make<WBHistoryView>();
        view->initWithFrameFolder(CGRectMake(0, 0, width, height), folder);
        view->setHistoryViewDelegate(delegate.get());
        window()->addSubview(view.get());
        view->layoutIfNeeded();
        advance(WBHistoryHelper::kLoadDelay);
        EXPECT_TRUE(waitFor([&] { return view->getHistoryHelper()->isLoadFinished(); }));
        runUntilIdle();
        return view;
    }

    // Three pages of today, the newest first, and one of Wednesday.
    void WriteFourPages() {
        WritePage("a.wbf", kNow - 3 * 3600, UIColor::redColor().get());
        WritePage("b.wbf", kNow - 2 * 3600, UIColor::greenColor().get());
        WritePage("c.wbf", kNow - 3600, UIColor::blueColor().get());
        WritePage("d.wbf", kNow - 3 * kDay, UIColor::orangeColor().get());
    }

    canvasThumbnailView* CellOf(WBHistoryView* view, int record) {
        return find<canvasThumbnailView>(
            [record](canvasThumbnailView* cell) {
                return cell->item() && cell->item()->recordId == record && !cell->isHidden() &&
                       cell->superview();
            },
            view->scrollView());
    }

    void Tick(WBHistoryView* view, int record) {
        canvasThumbnailView* cell = CellOf(view, record);
        ASSERT_NE(cell, nullptr) << "record " << record;
        tap(cell);
        runUntilIdle();
    }

    std::vector<bool> Enabled(WBHistoryView* view) {
        std::vector<bool> out;
        for (int tag : {WBHistoryView::kBack, WBHistoryView::kApply, WBHistoryView::kClear,
                        WBHistoryView::kExport})
            out.push_back(view->buttonWithTag(tag)->isEnabled());
        return out;
    }

    std::string folder;
    fnd::Ref<RecordingHistoryDelegate> delegate = fnd::make<RecordingHistoryDelegate>();
};

TEST_F(HistoryViewTest, PagesAreListedInAgeGroupsOnAGridOfHeadingsAndThumbnails) {
    WriteFourPages();
    auto view = MakeView(500, 600);
    UIExtScrollView* grid = view->scrollView();
    ASSERT_EQ(view->columnCount(), 2);
    ASSERT_EQ(view->groups().size(), 2u);
    EXPECT_EQ(view->groups()[0]->groupName, NSLocalizedString(wbhistory::kToday));
    EXPECT_EQ(view->groups()[1]->groupName, NSLocalizedString("whiteboard_wednesday"));
    // Today: heading and two rows, the second with one page; Wednesday: heading and one row.
    EXPECT_EQ(view->numberOfRowsInExtScrollView(grid), 5u);
    const struct {
        uint64_t row, column;
        const char* kind;  // "head", "page" or "" for an empty cell
        int record;
        double height;
    } cells[] = {
        {0, 0, "head", -1, 28}, {0, 1, "", -1, 28},     {1, 0, "page", 0, 120},
        {1, 1, "page", 1, 120}, {2, 0, "page", 2, 120}, {2, 1, "", -1, 120},
        {3, 0, "head", -1, 28}, {4, 0, "page", 3, 120}, {4, 1, "", -1, 120},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_EQ(view->extScrollViewHeightForRowAtIndex(grid, c.row), c.height);
        fnd::Ref<UIExtView> cell = view->extScrollViewViewAtRowColumn(grid, c.row, c.column);
        const std::string kind = c.kind;
        if (kind.empty()) {
            EXPECT_EQ(cell, nullptr);
        } else if (kind == "head") {
            auto* head = dynamic_cast<groupHeadView*>(cell.get());
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->m_ReuseIdentifier(), "GroupHeadView");
        } else {
            auto* thumb = dynamic_cast<canvasThumbnailView*>(cell.get());
            ASSERT_NE(thumb, nullptr);
            EXPECT_EQ(thumb->m_ReuseIdentifier(), "canvasThumbnailView");
            EXPECT_EQ(thumb->item()->recordId, c.record);
            EXPECT_NE(thumb->thumbnailView()->image(), nullptr);
        }
    }
    EXPECT_EQ(view->extScrollViewWidthForColumnAtIndex(grid, 1), 160);
    // Newest first within the group.
    EXPECT_EQ(view->groups()[0]->getItemAtIndex(0)->recordId, 0);
    EXPECT_EQ(view->getHistoryHelper()->records().at(0).path, folder + "/c.wbf");
}

TEST_F(HistoryViewTest, TodaysGroupLeadsAndASavedPageGoesFirstInIt) {
    auto view = MakeView(700, 600);
    EXPECT_EQ(view->columnCount(), 3);
    EXPECT_EQ(view->addGroupWithName(NSLocalizedString("whiteboard_earlier")), 0);
    EXPECT_EQ(view->addGroupWithName(NSLocalizedString("whiteboard_monday")), 1);
    WBHistoryHelper* store = view->getHistoryHelper();
    const int first = store->addCanvas(Page(640, 480, UIColor::redColor().get()));
    const int second = store->addCanvas(Page(640, 480, UIColor::blueColor().get()));
    ASSERT_EQ(view->groups().size(), 3u);
    EXPECT_EQ(view->groups()[0]->groupName, NSLocalizedString(wbhistory::kToday));
    EXPECT_EQ(view->groups()[0]->groupNo, 2);
    EXPECT_EQ(view->addGroupWithName(NSLocalizedString(wbhistory::kToday)), 2);
    EXPECT_EQ(view->groups()[0]->getItemAtIndex(0)->recordId, second);
    EXPECT_EQ(view->groups()[0]->getItemAtIndex(1)->recordId, first);
    // A page given for a group that does not exist is dropped.
    view->addCanvasItemWithThumbnailGroupNoItemRecordPos(nullptr, 9, 77, -1);
    EXPECT_EQ(view->itemWithRecord(77), nullptr);
    // A changed page shows its new thumbnail where it was.
    UIImage* before = view->itemWithRecord(first)->thumbnail.get();
    ASSERT_TRUE(store->modifyCanvasWithRecordCanvasInfo(first, Page(320, 240, nullptr)));
    EXPECT_NE(view->itemWithRecord(first)->thumbnail.get(), before);
    EXPECT_EQ(view->groups()[0]->getItemAtIndex(1)->recordId, first);
}

TEST_F(HistoryViewTest, TicksDecideWhichButtonsWork) {
    WriteFourPages();
    auto view = MakeView(700, 600);
    const std::vector<bool> none{true, false, false, false};
    EXPECT_EQ(none, Enabled(view.get())) << "export too waits for a tick";
    Tick(view.get(), 0);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), Enabled(view.get()));
    EXPECT_TRUE(CellOf(view.get(), 0)->tickBox()->isSelected());
    Tick(view.get(), 3);
    EXPECT_EQ((std::vector<bool>{true, false, true, true}), Enabled(view.get()));
    EXPECT_EQ(view->selectedItems().size(), 2u);
    Tick(view.get(), 0);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), Enabled(view.get()));
    EXPECT_FALSE(CellOf(view.get(), 0)->tickBox()->isSelected());
    Tick(view.get(), 3);
    EXPECT_EQ(none, Enabled(view.get()));
}

TEST_F(HistoryViewTest, ApplyHandsTheTickedPageToTheDelegateAndCloses) {
    WriteFourPages();
    auto view = MakeView(700, 600);
    Tick(view.get(), 1);
    tap(view->buttonWithTag(WBHistoryView::kApply));
    EXPECT_EQ(delegate->records, std::vector<int>{1});
    EXPECT_EQ(delegate->sizes, (std::vector<wbcanvas::PageSize>{{640, 480}}));
    EXPECT_TRUE(view->isHidden());

    // A page whose file has gone: nothing happens and the gallery stays.
    view->setHidden(false);
    Tick(view.get(), 1);
    Tick(view.get(), 2);
    fs::remove(view->getHistoryHelper()->records().at(2).path);
    tap(view->buttonWithTag(WBHistoryView::kApply));
    EXPECT_EQ(delegate->records, std::vector<int>{1});
    EXPECT_FALSE(view->isHidden());
}

TEST_F(HistoryViewTest, ClearDeletesTheTickedPagesFromTheirGroupsAndTheFolder) {
    WriteFourPages();
    auto view = MakeView(700, 600);
    const std::string today = view->getHistoryHelper()->records().at(0).path;
    const std::string wednesday = view->getHistoryHelper()->records().at(3).path;
    Tick(view.get(), 0);
    Tick(view.get(), 3);
    tap(view->buttonWithTag(WBHistoryView::kClear));
    runUntilIdle();
    EXPECT_FALSE(fs::exists(today));
    EXPECT_FALSE(fs::exists(wednesday));
    EXPECT_EQ(view->getHistoryHelper()->records().size(), 2u);
    ASSERT_EQ(view->groups().size(), 2u);
    EXPECT_EQ(view->groups()[0]->arrayItems.size(), 2u);
    EXPECT_EQ(view->groups()[1]->rowCount(), 1u);  // the emptied group keeps its heading
    EXPECT_TRUE(view->selectedItems().empty());
    EXPECT_EQ((std::vector<bool>{true, false, false, false}), Enabled(view.get()));
    EXPECT_EQ(CellOf(view.get(), 0), nullptr);
    EXPECT_NE(CellOf(view.get(), 1), nullptr);
    EXPECT_FALSE(view->isHidden());
}

TEST_F(HistoryViewTest, BackAndARightSwipeCloseTheGallery) {
    WriteFourPages();
    auto view = MakeView(700, 600);
    tap(view->buttonWithTag(WBHistoryView::kBack));
    EXPECT_TRUE(view->isHidden());

    view->setHidden(false);
    swipe(view.get(), UISwipeGestureRecognizerDirectionRight);
    advance(WBHistoryView::kSlideSeconds);
    runUntilIdle();
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->frame().origin.x, 0);  // in place for the next showing
}

// Export saves the ticked pages as numbered PNG pictures, in the gallery's order, where the
// teacher chooses, and says where; a folder that is not there or a page gone from the store
// keeps the dialog open and says why. Pictures are not imported: no control offers it.
TEST_F(HistoryViewTest, ExportSavesTheTickedPagesAsPictures) {
    WriteFourPages();
    auto view = MakeView(700, 600);
    EXPECT_EQ(findByText("Import"), nullptr);
    EXPECT_EQ(findAll<WBIconTitleButton>(view.get()).size(), 4u);
    const std::string docs = fnd::AppPaths::documents();
    const auto alert = [] {
        UIAlertView* shown = EventMessageView::shareInstance()->alertView();
        return shown ? shown->message() : std::string();
    };
    // Wednesday's page first, then today's newest: the gallery shows today's first.
    Tick(view.get(), 3);
    Tick(view.get(), 0);
    tap(view->buttonWithTag(WBHistoryView::kExport));
    fnd::Ref<RegisterExportView> dialog(view->pictureExport()->dialog());
    ASSERT_TRUE(dialog && isVisible(dialog.get()));
    EXPECT_EQ(dialog->saveTypes(), std::vector<std::string>{".png"});
    EXPECT_TRUE(std::regex_match(dialog->saveNameInputField()->text(),
                                 std::regex("Whiteboard \\d{4}-\\d\\d-\\d\\d")))
        << dialog->saveNameInputField()->text();

    const struct {
        const char* name;
        std::vector<std::string> written;
        std::string told;
    } saves[] = {
        {"gone/pages",
         {},
         docs + "/gone/pages_1.png could not be written. Choose another folder or name."},
        {"pages",
         {"pages_1.png", "pages_2.png"},
         "2 pages are saved in " + docs + ", from pages_1.png to pages_2.png"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        dialog->saveNameInputField()->setText(save.name);
        tap(dialog->menuButton(RegisterExportView::kSave));
        runUntilIdle();
        EXPECT_EQ(alert(), save.told);
        EXPECT_EQ(isVisible(dialog.get()), save.written.empty()) << "another name may do";
        tapAlertButton(oc::localizedText("btn_ok"));
    }
    const uint32_t kOrange = Shown(UIImage::imageWithContentsOfFile(docs + "/pages_2.png").get());
    EXPECT_EQ(Shown(UIImage::imageWithContentsOfFile(docs + "/pages_1.png").get()), kBlue);
    EXPECT_EQ(kOrange & 0xFFu, 0xFFu) << "red in the orange";
    EXPECT_EQ((kOrange >> 16) & 0xFFu, 0u) << "no blue in the orange";

    // A ticked page whose file has gone: nothing is written for it.
    fs::remove(view->getHistoryHelper()->records().at(3).path);
    tap(view->buttonWithTag(WBHistoryView::kExport));
    dialog = fnd::Ref<RegisterExportView>(view->pictureExport()->dialog());
    ASSERT_TRUE(dialog);
    dialog->saveNameInputField()->setText("again");
    tap(dialog->menuButton(RegisterExportView::kSave));
    runUntilIdle();
    EXPECT_EQ(alert(),
              "The page for again_2.png could not be read from the gallery; it was not saved.");
    EXPECT_TRUE(isVisible(dialog.get()));
    EXPECT_TRUE(fs::exists(docs + "/again_1.png"));
    EXPECT_FALSE(fs::exists(docs + "/again_2.png"));
    tapAlertButton(oc::localizedText("btn_ok"));
}

TEST_F(HistoryViewTest, Snapshot) {
    WriteFourPages();
    WritePage("e.wbf", kNow - 12 * kDay, UIColor::purpleColor().get());
    auto view = MakeView(700, 600);
    Tick(view.get(), 1);
    expectSnapshot("whiteboard-history-gallery", view.get());
}

}  // namespace
}  // namespace wbtest
