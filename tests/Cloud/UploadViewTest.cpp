// The upload chooser over fixture photo folders: the album grid (newest first, hidden assets
// left out, the video mark), the access statuses, a library change, the selection order, tabs
// and select-all, the files of the local tab (no folders), the hand-over to the delegate, a
// long album scrolled without a tile ever showing another asset's picture, and the snapshot of
// the grid with a selection.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library/LibCloud/DataCenter.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/PHAssetCell.h"
#include "View/Cloud/SMBFileMgrCenter.h"
#include "View/Cloud/UploadPreviewView.h"
#include "View/Cloud/UploadView.h"
#include "tests/Cloud/PhotoFolderTestCase.h"

namespace {

namespace fs = std::filesystem;

class UploadRecorder : public NSObject, public UploadViewProtocol {
public:
    void uploadPhassets(const std::vector<fnd::Ref<QZPHAsset>>& assets) override {
        photos.push_back(assets);
    }
    void uploadItem(const std::vector<fnd::Ref<FileBrowserItem>>& items) override {
        files.push_back(items);
    }
    std::vector<std::vector<fnd::Ref<QZPHAsset>>> photos;
    std::vector<std::vector<fnd::Ref<FileBrowserItem>>> files;
};

class UploadChooser : public PhotoFolderTestCase {
protected:
    void SetUp() override {
        PhotoFolderTestCase::SetUp();
        m_recorder = fnd::make<UploadRecorder>();
        m_barShown = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            kNavigationBarHiddenNoti, nullptr, nullptr, [this](NSNotification* note) {
                const auto found = note->userInfo().find(kNavigationBarHiddenKey);
                if (found != note->userInfo().end()) m_barPosts.push_back(found->second.toBool());
            });
    }
    void TearDown() override {
        m_barShown.reset();
        if (m_chooser) m_chooser->removeFromSuperview();
        m_chooser = nullptr;
        m_recorder = nullptr;
        PhotoFolderTestCase::TearDown();
    }
    // Opens the chooser as the browser does: over the root view, edges equal.
    UploadView* open() {
        m_chooser = fnd::make<UploadView>();
        m_chooser->init();
        m_chooser->setTitle("Homework");
        m_chooser->setDelegate(m_recorder.get());
        m_chooser->setTag(101);
        UIView* host = m_root->view();
        host->addSubview(m_chooser.get());
        m_chooser->setFrame(host->bounds());
        runUntilIdle();
        return m_chooser.get();
    }
    UICollectionView* grid() { return m_chooser->albumCollectionView(); }
    PHAssetCell* tile(NSInteger row) {
        grid()->scrollToItemAtIndexPathAtScrollPositionAnimated(
            NSIndexPath::indexPathForItemInSection(row, 0),
            UICollectionViewScrollPositionCenteredVertically, false);
        runUntilIdle();
        return dynamic_cast<PHAssetCell*>(
            grid()->cellForItemAtIndexPath(NSIndexPath::indexPathForItemInSection(row, 0)));
    }
    void tapTile(NSInteger row) {
        PHAssetCell* cell = tile(row);
        ASSERT_TRUE(cell) << row;
        tap(cell);
        runUntilIdle();
    }
    std::vector<std::string> gridNames() {
        std::vector<std::string> out;
        for (const auto& asset : m_chooser->albumArr()) out.push_back(asset->asset()->filename());
        return out;
    }
    static std::vector<std::string> namesOf(const std::vector<fnd::Ref<QZPHAsset>>& assets) {
        std::vector<std::string> out;
        for (const auto& asset : assets) out.push_back(asset->asset()->filename());
        return out;
    }
    // Twelve photos p00 (newest) … p11, so grid row n holds "pNN.png".
    void twelvePhotos() {
        for (int i = 0; i < 12; ++i) {
            const std::string name = (i < 10 ? "p0" : "p") + std::to_string(i) + ".png";
            picture(name, 10 * (i + 1), 0x204060 + 0x0A0A00 * static_cast<uint32_t>(i));
        }
    }
    fnd::Ref<UploadView> m_chooser;
    fnd::Ref<UploadRecorder> m_recorder;
    fnd::ObserverToken m_barShown;
    std::vector<bool> m_barPosts;
};

TEST_F(UploadChooser, OpensOnTheAlbumNewestFirstWithoutHiddenAssetsAndMarksVideos) {
    picture("old.jpg", 300, 0x3366CC, 64, 48, photofixture::Codec::Jpeg);
    movie("clip.mp4", 200);
    picture("new.png", 100, 0xCC6633);
    picture(".hidden.png", 0, 0x000000);
    open();
    EXPECT_TRUE(m_chooser->albumBtn()->isSelected());
    EXPECT_FALSE(m_chooser->localDownloadBtn()->isSelected());
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"new.png", "clip.mp4", "old.jpg"}));
    EXPECT_EQ(m_chooser->uploadDirLbl()->text(), "Upload to Homework");
    EXPECT_EQ(m_chooser->selectedCountLbl()->text(), "0");
    EXPECT_FALSE(m_chooser->previewBtn()->isEnabled());
    EXPECT_FALSE(m_chooser->confirmBtn()->isEnabled());
    EXPECT_TRUE(isVisible(m_chooser->previewBtn()));
    const bool marked[] = {false, true, false};
    for (NSInteger row = 0; row < 3; ++row) {
        PHAssetCell* cell = tile(row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(!cell->vidioIndicatorIcon()->isHidden(), marked[row]) << row;
        EXPECT_TRUE(cell->bkImgView()->image()) << row;  // the video's still as well
    }
    const CGFloat side = UploadView::tileSideFor(grid()->bounds().size.width);
    EXPECT_GE(side, UploadView::kTileSide);
    EXPECT_EQ(frameInWindow(tile(0)).size, CGSizeMake(side, side));
}

TEST_F(UploadChooser, AccessStatusesDecideTheGridAndTheDenialAlert) {
    picture("only.png", 0, 0x44AA44);
    struct Case {
        const char* name;
        PHAuthorizationStatus status;
        size_t tiles;
        bool alert;
    } cases[] = {{"not determined", PHAuthorizationStatusNotDetermined, 0, false},
                 {"restricted", PHAuthorizationStatusRestricted, 0, false},
                 {"denied", PHAuthorizationStatusDenied, 0, true},
                 {"authorised", PHAuthorizationStatusAuthorized, 1, false}};
    for (const Case& c : cases) {
        PHPhotoLibrary::setAuthorizationStatusForTesting(c.status);
        open();
        EXPECT_EQ(m_chooser->albumArr().size(), c.tiles) << c.name;
        UIAlertController* alert = currentAlertController();
        EXPECT_EQ(alert != nullptr, c.alert) << c.name;
        if (alert) {
            EXPECT_EQ(alert->title(), "No access to photos");
            EXPECT_EQ(alert->message(),
                      "Allow Classroom to use your photos in the system settings.");
            tapAlertButton("OK");
            runUntilIdle();
        }
        m_chooser->removeFromSuperview();
    }
}

TEST_F(UploadChooser, ALibraryChangeRereadsTheAlbumAndClearsTheSelection) {
    picture("first.png", 100, 0x884488);
    PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatusNotDetermined);
    open();
    EXPECT_TRUE(m_chooser->albumArr().empty());
    // The user allows access: the library reports a change and the grid fills.
    PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatusAuthorized);
    PHPhotoLibrary::notifyChangeForTesting();
    ASSERT_TRUE(waitFor([&] { return m_chooser->albumArr().size() == 1; }));
    tapTile(0);
    EXPECT_EQ(m_chooser->selectedIndexs().size(), 1u);

    picture("second.png", 0, 0x448888);
    PHPhotoLibrary::notifyChangeForTesting();
    ASSERT_TRUE(waitFor([&] { return m_chooser->albumArr().size() == 2; }));
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"second.png", "first.png"}));
    EXPECT_TRUE(m_chooser->selectedIndexs().empty());
    EXPECT_EQ(grid()->indexPathsForSelectedItems().size(), 0u);
    EXPECT_EQ(m_chooser->selectedCountLbl()->text(), "0");
}

TEST_F(UploadChooser, TheSelectionIsHandedOverInTheOrderOfTheTaps) {
    twelvePhotos();
    open();
    for (NSInteger row : {5, 2, 9}) tapTile(row);
    EXPECT_EQ(m_chooser->selectedCountLbl()->text(), "3");
    EXPECT_TRUE(m_chooser->confirmBtn()->isEnabled());
    tapTile(2);  // deselected wherever it stood, then appended again
    tapTile(2);
    tap(m_chooser->confirmBtn());
    runUntilIdle();
    ASSERT_EQ(m_recorder->photos.size(), 1u);
    EXPECT_EQ(namesOf(m_recorder->photos[0]),
              (std::vector<std::string>{"p05.png", "p09.png", "p02.png"}));
    EXPECT_EQ(m_barPosts, std::vector<bool>{false});
    EXPECT_TRUE(m_chooser->superview());  // the delegate removes it
}

TEST_F(UploadChooser, SelectAllTabsAndSingleTapsAfterIt) {
    twelvePhotos();
    open();
    tapTile(3);
    tap(m_chooser->selectAllBtn());
    runUntilIdle();
    EXPECT_TRUE(m_chooser->selectAllBtn()->isSelected());
    EXPECT_EQ(m_chooser->selectedCountLbl()->text(), "12");
    EXPECT_EQ(grid()->indexPathsForSelectedItems().size(), 12u);
    tapTile(4);  // only that one goes; the mark stays
    EXPECT_EQ(m_chooser->selectedCountLbl()->text(), "11");
    EXPECT_TRUE(m_chooser->selectAllBtn()->isSelected());
    tap(m_chooser->selectAllBtn());
    runUntilIdle();
    EXPECT_EQ(m_chooser->selectedCountLbl()->text(), "0");
    EXPECT_TRUE(grid()->indexPathsForSelectedItems().empty());

    tap(m_chooser->selectAllBtn());
    runUntilIdle();
    tap(m_chooser->confirmBtn());
    runUntilIdle();
    ASSERT_EQ(m_recorder->photos.size(), 1u);
    EXPECT_EQ(namesOf(m_recorder->photos[0]).front(), "p00.png");  // grid order, newest first
    EXPECT_EQ(namesOf(m_recorder->photos[0]).back(), "p11.png");

    tap(m_chooser->localDownloadBtn());
    runUntilIdle();
    tap(m_chooser->albumBtn());
    runUntilIdle();
    EXPECT_TRUE(m_chooser->selectedIndexs().empty());
    EXPECT_FALSE(m_chooser->selectAllBtn()->isSelected());
    EXPECT_EQ(m_chooser->selectedCountLbl()->text(), "0");
}

TEST_F(UploadChooser, TheLocalTabOffersTheDownloadedFilesButNoFolders) {
    DataCenter::sharedInstance().setAccountNamePassword(std::string("t1"), std::string("pw"));
    const fs::path downloads = fs::path(SMBFileMgrCenter::downloadFolder()) / "t1";
    fs::create_directories(downloads / "lessons");
    std::ofstream(downloads / "notes.txt") << "notes";
    std::ofstream(downloads / "slides.pdf") << "%PDF-1.4";
    open();
    tap(m_chooser->localDownloadBtn());
    runUntilIdle();
    EXPECT_FALSE(isVisible(m_chooser->previewBtn()));
    EXPECT_TRUE(m_chooser->albumCollectionView()->isHidden());
    std::vector<std::string> listed;
    for (const auto& item : m_chooser->localDownloadItemArr()) listed.push_back(*item->name);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"notes.txt", "slides.pdf"}));

    auto rows = findAll<FileItemTableViewCell>(m_chooser->localDownloadTableView());
    ASSERT_EQ(rows.size(), 2u);
    for (FileItemTableViewCell* row : rows) EXPECT_NE(row->itemSize()->text(), "-");
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->index() > b->index(); });
    for (FileItemTableViewCell* row : rows) {
        tap(row->itemSelectBtn());
        runUntilIdle();
    }
    EXPECT_EQ(m_chooser->selectedIndexs(), (std::vector<int64_t>{1, 0}));
    tap(m_chooser->confirmBtn());
    runUntilIdle();
    ASSERT_EQ(m_recorder->files.size(), 1u);
    ASSERT_EQ(m_recorder->files[0].size(), 2u);
    EXPECT_EQ(m_recorder->files[0][0].get(), m_chooser->localDownloadItemArr()[1].get());
    EXPECT_TRUE(m_recorder->photos.empty());
    DataCenter::sharedInstance().setAccountNamePassword(std::nullopt, std::nullopt);
}

TEST_F(UploadChooser, BackShowsTheBarAgainAndClosesWithoutHandingAnythingOver) {
    twelvePhotos();
    open();
    tapTile(1);
    tap(m_chooser->backBtn());
    runUntilIdle();
    EXPECT_FALSE(m_chooser->superview());
    EXPECT_EQ(m_barPosts, std::vector<bool>{false});
    EXPECT_TRUE(m_recorder->photos.empty());
}

// Escape closes the preview first, then the chooser.
TEST_F(UploadChooser, EscapeLeavesThePreviewBeforeTheChooser) {
    twelvePhotos();
    open();
    tapTile(1);
    tap(m_chooser->previewBtn());
    runUntilIdle();
    const auto previewShown = [this] {
        for (const auto& sub : m_chooser->subviews())
            if (dynamic_cast<UploadPreviewView*>(sub.get())) return true;
        return false;
    };
    ASSERT_TRUE(previewShown());
    pressEscape();
    runUntilIdle();
    EXPECT_FALSE(previewShown());
    EXPECT_TRUE(m_chooser->superview()) << "the chooser went with the preview";
    pressEscape();
    runUntilIdle();
    EXPECT_FALSE(m_chooser->superview());
}

// At both window sizes, and after a resize from one to the other, the tiles name their files,
// fill the rows in whole columns, and the short last row keeps to the columns above it.
TEST_F(UploadChooser, TilesNameTheirFilesAndTheLastRowKeepsToTheColumns) {
    twelvePhotos();
    resizeWindow(CGSizeMake(1920, 1017));
    open();
    for (const CGSize size : {CGSizeMake(1920, 1017), CGSizeMake(1366, 705)}) {
        SCOPED_TRACE(size.width);
        resizeWindow(size);
        m_chooser->setFrame(m_root->view()->bounds());
        runUntilIdle();
        const std::vector<std::string> names = gridNames();
        std::vector<CGRect> frames;
        for (NSInteger row = 0; row < 12; ++row) {
            PHAssetCell* cell = tile(row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->nameLbl()->text(), names[static_cast<size_t>(row)]);
            EXPECT_FALSE(cell->nameLbl()->isHidden());
            frames.push_back(cell->frame());
        }
        size_t columns = 1;
        while (columns < frames.size() && frames[columns].origin.y == frames[0].origin.y) ++columns;
        ASSERT_LT(columns, frames.size()) << "two rows at least";
        EXPECT_NEAR(CGRectGetMaxX(frames[columns - 1]), grid()->bounds().size.width, 1)
            << "a full row reaches the right edge";
        EXPECT_NEAR(frames[1].origin.x - CGRectGetMaxX(frames[0]), UploadView::kTileSpacing, 2);
        for (size_t k = columns; k < frames.size(); ++k)
            EXPECT_EQ(frames[k].origin.x, frames[k % columns].origin.x) << k;
    }
}

TEST_F(UploadChooser, ALongAlbumNeverShowsAnotherAssetsPictureInATile) {
    constexpr int kPhotos = 500;
    auto colourFor = [](int i) {
        return static_cast<uint32_t>(0x100000 * (i % 16) + 0x001000 * (i / 16 % 16) +
                                     0x000010 * (i / 256) + 0x080808);
    };
    for (int i = 0; i < kPhotos; ++i) {
        const std::string name = "photo" + std::to_string(1000 + i) + ".png";
        // Older with the number, so grid row i is photo i.
        picture(name, i + 1, colourFor(i), 8, 8);
    }
    open();
    ASSERT_EQ(m_chooser->albumArr().size(), static_cast<size_t>(kPhotos));
    std::vector<QZPHAsset*> before;
    auto visibleAssets = [&] {
        std::vector<QZPHAsset*> out;
        for (UICollectionViewCell* cell : grid()->visibleCells())
            out.push_back(static_cast<PHAssetCell*>(cell)->bkImgView()->asset());
        return out;
    };
    int checked = 0;
    const CGFloat step = 2 * (UploadView::kTileSide + UploadView::kTileSpacing);
    const CGFloat end = grid()->contentSize().height - grid()->bounds().size.height;
    for (CGFloat y = 0; y <= end + step; y += step) {
        before = visibleAssets();
        grid()->setContentOffset(CGPointMake(0, std::min(y, end)));
        grid()->layoutIfNeeded();
        // The platform may deliver a better picture later: ask again for the assets that
        // scrolled away, after their tiles were given to others.
        for (QZPHAsset* gone : before) gone->image();
        runUntilIdle();
        for (UICollectionViewCell* cell : grid()->visibleCells()) {
            auto* tileCell = static_cast<PHAssetCell*>(cell);
            const auto ip = grid()->indexPathForCell(cell);
            ASSERT_TRUE(ip);
            const int row = static_cast<int>(ip->item());
            ASSERT_EQ(tileCell->bkImgView()->asset(), m_chooser->albumArr()[row].get()) << row;
            ASSERT_EQ(colourOf(tileCell->bkImgView()->image()), colourFor(row)) << "row " << row;
            ++checked;
        }
    }
    EXPECT_GT(checked, kPhotos);
}

TEST_F(UploadChooser, SnapshotOfTheAlbumWithASelection) {
    // Three full rows: fourteen photos and a movie.
    const uint32_t colours[] = {0xE57373, 0x64B5F6, 0x81C784, 0xFFD54F, 0xBA68C8,
                                0x4DB6AC, 0xFF8A65, 0x90A4AE, 0xAED581, 0x7986CB,
                                0xF06292, 0x4FC3F7, 0xDCE775, 0xA1887F};
    for (int i = 0; i < 14; ++i)
        picture("shot" + std::to_string(10 + i) + ".jpg", 10 * (i + 2), colours[i], 320, 240,
                photofixture::Codec::Jpeg);
    movie("clip.mp4", 0);
    open();
    for (NSInteger row : {0, 3, 6}) tapTile(row);
    grid()->setContentOffset(CGPointZero);
    runUntilIdle();
    expectSnapshot("upload-chooser-album");
}

}  // namespace
