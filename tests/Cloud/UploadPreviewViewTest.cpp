// The upload preview over a fixture folder: paging by drags past a sixth of the screen's
// width, the neighbours loaded and cleared at the ends, the strip following the page, a tapped
// thumbnail shown in the middle, a video as its still, opening from the chooser and closing,
// and the snapshot.
#include <string>
#include <vector>

#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/PHAssetPreviewCell.h"
#include "View/Cloud/QZPHAssetCollection.h"
#include "View/Cloud/UploadPreviewView.h"
#include "View/Cloud/UploadView.h"
#include "tests/Cloud/PhotoFolderTestCase.h"

namespace {

constexpr uint32_t kColours[] = {0xE53935, 0x1E88E5, 0x43A047, 0xFDD835, 0x8E24AA};
constexpr uint32_t kNoPicture = 0xFFFFFFFF;

class UploadPreview : public PhotoFolderTestCase {
protected:
    void TearDown() override {
        if (m_preview) m_preview->removeFromSuperview();
        m_preview = nullptr;
        PhotoFolderTestCase::TearDown();
    }
    // n photos, asset i in colour i, and the preview over the root view showing them.
    UploadPreviewView* show(size_t n) {
        for (size_t i = 0; i < n; ++i)
            picture("pic" + std::to_string(i) + ".png", static_cast<int>(10 * (i + 1)), kColours[i],
                    160, 120);
        auto albums = QZPHAssetCollection::getUserLibraryPHAsset();
        m_preview = fnd::make<UploadPreviewView>();
        m_preview->init();
        m_root->view()->addSubview(m_preview.get());
        m_preview->setFrame(m_root->view()->bounds());
        runUntilIdle();
        m_preview->setPHAssetData(albums.at(0)->assetArray());
        runUntilIdle();
        return m_preview.get();
    }
    void dragBy(CGFloat dx) {
        const CGPoint from = CGPointMake(500, 300);
        drag(from, CGPointMake(from.x + dx, from.y));
        runUntilIdle();
    }
    // The colours of the previous, current and next pictures.
    std::vector<uint32_t> pictures() {
        return {colourOf(m_preview->preImgView()->image()),
                colourOf(m_preview->contentImgView()->image()),
                colourOf(m_preview->nextImgView()->image())};
    }
    NSInteger stripSelection() {
        auto selected = m_preview->thumbnailCollectionView()->indexPathsForSelectedItems();
        return selected.size() == 1 ? selected[0].item() : -1;
    }
    fnd::Ref<UploadPreviewView> m_preview;
};

TEST_F(UploadPreview, DragsPastASixthOfTheWidthTurnThePage) {
    show(3);
    const CGFloat sixth = UIScreen::mainScreen()->bounds().size.width / 6;
    EXPECT_EQ(pictures(), (std::vector<uint32_t>{kNoPicture, kColours[0], kColours[1]}));
    EXPECT_EQ(stripSelection(), 0);
    const CGFloat middle = m_preview->bounds().size.width / 2;
    struct Step {
        const char* name;
        CGFloat dx;
        int64_t index;
        std::vector<uint32_t> shown;
    } steps[] = {
        {"short drag left", -(sixth - 10), 0, {kNoPicture, kColours[0], kColours[1]}},
        {"right on the first", sixth + 10, 0, {kNoPicture, kColours[0], kColours[1]}},
        {"left", -(sixth + 10), 1, {kColours[0], kColours[1], kColours[2]}},
        {"left to the last", -(sixth + 10), 2, {kColours[1], kColours[2], kNoPicture}},
        {"left on the last", -(sixth + 10), 2, {kColours[1], kColours[2], kNoPicture}},
        {"right", sixth + 10, 1, {kColours[0], kColours[1], kColours[2]}},
        {"right to the first", sixth + 10, 0, {kNoPicture, kColours[0], kColours[1]}},
    };
    for (const Step& s : steps) {
        dragBy(s.dx);
        EXPECT_EQ(m_preview->curIndex(), s.index) << s.name;
        EXPECT_EQ(pictures(), s.shown) << s.name;
        EXPECT_EQ(stripSelection(), s.index) << s.name;
        EXPECT_EQ(m_preview->contentImgView()->center().x, middle) << s.name;
        EXPECT_EQ(m_preview->preImgView()->center().x, middle - m_preview->bounds().size.width)
            << s.name;
    }
}

TEST_F(UploadPreview, ASingleAssetLoadsNoNeighbourAndAlwaysReturns) {
    show(1);
    for (CGFloat dx : {-400.0, 400.0}) {
        dragBy(dx);
        EXPECT_EQ(m_preview->curIndex(), 0);
        EXPECT_EQ(pictures(), (std::vector<uint32_t>{kNoPicture, kColours[0], kNoPicture}));
    }
}

TEST_F(UploadPreview, ATappedThumbnailShowsInTheMiddleWithoutMovingThePage) {
    show(5);
    dragBy(-300);
    ASSERT_EQ(m_preview->curIndex(), 1);
    UICollectionViewCell* thumb = m_preview->thumbnailCollectionView()->cellForItemAtIndexPath(
        NSIndexPath::indexPathForItemInSection(4, 0));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->bounds().size, CGSizeMake(94, 94));
    tap(thumb);
    runUntilIdle();
    EXPECT_EQ(m_preview->curIndex(), 1);
    EXPECT_EQ(pictures(), (std::vector<uint32_t>{kColours[0], kColours[4], kColours[2]}));
    auto* framed = dynamic_cast<PHAssetPreviewCell*>(thumb);
    ASSERT_TRUE(framed);
    EXPECT_TRUE(framed->selectionFrame()->layer()->borderColor()->isEqual(
        CommonUtilsUI::colorWithRGB(0x2689E4).get()));
    dragBy(-300);
    EXPECT_EQ(m_preview->curIndex(), 2);
    EXPECT_EQ(colourOf(m_preview->contentImgView()->image()), kColours[2]);
    EXPECT_EQ(stripSelection(), 2);
}

TEST_F(UploadPreview, OpenedFromTheChooserWithTheSelectionAndClosedByBack) {
    picture("a.png", 30, kColours[0], 160, 120);
    picture("b.png", 20, kColours[1], 160, 120);
    movie("c.mp4", 10);
    auto chooser = fnd::make<UploadView>();
    chooser->init();
    m_root->view()->addSubview(chooser.get());
    chooser->setFrame(m_root->view()->bounds());
    runUntilIdle();
    UICollectionView* grid = chooser->albumCollectionView();
    for (NSInteger row : {2, 0}) {  // a.png is row 2, the movie row 0
        tap(grid->cellForItemAtIndexPath(NSIndexPath::indexPathForItemInSection(row, 0)));
        runUntilIdle();
    }
    tap(chooser->previewBtn());
    runUntilIdle();
    auto* preview = find<UploadPreviewView>();
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->albumArr().size(), 2u);
    EXPECT_EQ(preview->albumArr()[0]->asset()->filename(), "a.png");
    EXPECT_EQ(preview->albumArr()[1]->asset()->filename(), "c.mp4");
    EXPECT_EQ(frameInWindow(preview), frameInWindow(chooser.get()));
    EXPECT_EQ(frameInWindow(preview->thumbnailCollectionView()).size.height, 134);
    // The movie's still waits as the next picture; its thumbnail keeps the video mark.
    EXPECT_TRUE(preview->nextImgView()->image());
    auto* movieThumb = dynamic_cast<PHAssetPreviewCell*>(
        preview->thumbnailCollectionView()->cellForItemAtIndexPath(
            NSIndexPath::indexPathForItemInSection(1, 0)));
    ASSERT_TRUE(movieThumb);
    EXPECT_FALSE(movieThumb->vidioIndicatorIcon()->isHidden());
    EXPECT_TRUE(movieThumb->selectedIcon()->isHidden());
    tap(preview->backBtn());
    runUntilIdle();
    EXPECT_FALSE(find<UploadPreviewView>());
    EXPECT_EQ(chooser->selectedIndexs(), (std::vector<int64_t>{2, 0}));
    chooser->removeFromSuperview();
}

TEST_F(UploadPreview, SnapshotOfThePreview) {
    movie("clip.mp4", 0);  // newest: the strip's first tile, with its video mark
    show(5);
    for (int page = 0; page < 3; ++page) dragBy(-300);
    expectSnapshot("upload-preview");
}

}  // namespace
