// UploadPreviewView: the photos and videos chosen in the upload chooser, one at a time at full
// size (a video as its first picture), paged by dragging sideways, with a strip of thumbnails
// along the bottom. Three picture views take the roles previous, current and next and swap
// roles at each page turn, so only the current picture and its two neighbours are held; the
// layout places them by role. It
// covers the chooser and changes nothing in its selection; the back button closes it. Made
// with fnd::make, then init. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/UIKit/Containers/UICollectionView.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "View/Cloud/QZPHAsset.h"

class UploadPreviewView : public UIView,
                          public UICollectionViewDelegateFlowLayout,
                          public UICollectionViewDataSource {
public:
    static constexpr CGFloat kTopHeight = 64;
    static constexpr CGFloat kBackInset = 20;
    static constexpr CGFloat kBackDrop = 10;
    static constexpr CGFloat kBackWidth = 150;
    static constexpr CGFloat kBackHeight = 38;
    static constexpr CGFloat kStripHeight = 134;
    static constexpr CGFloat kThumbSide = 94;
    static constexpr CGFloat kStripInset = 20;
    static constexpr CGFloat kStripLineSpacing = 10;
    static constexpr CGFloat kStripItemSpacing = 20;
    static constexpr double kPageSeconds = 0.5;
    // A drag turns the page beyond this share of the screen's width.
    static constexpr CGFloat kPageTurnShare = 1.0 / 6.0;
    static constexpr const char* kThumbIdentifier = "PHAssetPreviewCell";

    enum Orientation : int64_t { kReturnToPlace = 0, kToPrevious = 1, kToNext = 2 };

    UploadPreviewView* init();
    ~UploadPreviewView() override;
    // Shows the first asset; an empty list does nothing.
    void setPHAssetData(const std::vector<fnd::Ref<QZPHAsset>>& assets);
    void backAction(NSObject* sender);
    // Escape leaves the preview as Back does, before the chooser under it hears of it.
    bool accessibilityPerformEscape() override {
        backAction(nullptr);
        return true;
    }

    void showMaxSizeImgWithAsset(QZPHAsset* asset);
    void preloadPreImgWithAsset(QZPHAsset* asset);
    void preloadNextImgWithAsset(QZPHAsset* asset);
    void preloadPreNextImgWithIndex(int64_t index);
    void scrollWithOrientation(int64_t orientation);

    void layoutSubviews() override;
    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;

    NSInteger collectionViewNumberOfItemsInSection(UICollectionView*, NSInteger) override;
    fnd::Ref<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView* view,
                                                                        NSIndexPath ip) override;
    void collectionViewDidSelectItemAtIndexPath(UICollectionView*, NSIndexPath ip) override;

    const std::vector<fnd::Ref<QZPHAsset>>& albumArr() const { return m_albumArr; }
    int64_t curIndex() const { return m_curIndex; }
    UIView* topView() const { return m_topView.get(); }
    UIButton* backBtn() const { return m_backBtn.get(); }
    UIImageView* contentImgView() const { return m_contentImgView.get(); }
    UIImageView* preImgView() const { return m_preImgView.get(); }
    UIImageView* nextImgView() const { return m_nextImgView.get(); }
    UICollectionView* thumbnailCollectionView() const { return m_thumbnailCollectionView.get(); }

private:
    enum class Role { Previous, Current, Next };
    UIImageView* viewFor(Role role) const;
    void loadInto(Role role, QZPHAsset* asset);
    void buildTopView();
    fnd::Ref<UIImageView> pictureView();
    void buildPictures();
    void buildStrip();
    void setCenterX(UIView* view, CGFloat x);
    CGFloat middle() const { return bounds().size.width / 2; }
    static CGFloat screenWidth();
    void afterPaging(int64_t orientation);

    std::vector<fnd::Ref<QZPHAsset>> m_albumArr;
    int64_t m_curIndex = 0;
    fnd::Ref<UIView> m_topView;
    fnd::Ref<UIButton> m_backBtn;
    fnd::Ref<UIImageView> m_contentImgView, m_preImgView, m_nextImgView;
    fnd::Ref<UICollectionViewFlowLayout> m_layout;
    fnd::Ref<UICollectionView> m_thumbnailCollectionView;
    CGPoint m_beginPoint{0, 0};
    CGFloat m_imgViewCenterX = 0, m_preImgViewCenterX = 0, m_nextImgViewCenterX = 0;
};
