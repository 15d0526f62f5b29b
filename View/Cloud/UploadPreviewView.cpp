#include "View/Cloud/UploadPreviewView.h"

#include <algorithm>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Input/UITouch.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "Platform/UIKit/Services/Photos.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/PHAssetPreviewCell.h"

UploadPreviewView* UploadPreviewView::init() {
    initWithFrame(CGRectZero);
    setBackgroundColor(UIColor::blackColor());
    buildTopView();
    buildStrip();
    buildPictures();
    return this;
}

UploadPreviewView::~UploadPreviewView() {
    m_albumArr.clear();
    if (m_contentImgView) m_contentImgView->setImage(nullptr);
}

void UploadPreviewView::buildTopView() {
    m_topView = fnd::make<UIView>();
    m_topView->initWithFrame(CGRectZero);
    addSubview(m_topView.get());
    uik::makeConstraints(m_topView.get(), [this](uik::ConstraintMaker& make) {
        make.left().top().right().equalTo(this);
        make.height().equalTo(kTopHeight);
    });
    m_backBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_backBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("return"),
                                UIControlStateNormal);
    m_backBtn->setTitleForState(CommonUtils::cirraneText("back"), UIControlStateNormal);
    m_backBtn->setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
    m_backBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    // Moved right, not narrowed, so the title keeps its width beside the arrow.
    m_backBtn->setTitleEdgeInsets(UIEdgeInsetsMake(0, kBackInset, 0, -kBackInset));
    m_backBtn->addTargetActionForControlEvents(this, &UploadPreviewView::backAction,
                                               UIControlEventTouchUpInside);
    UIView* bar = m_topView.get();
    bar->addSubview(m_backBtn.get());
    uik::makeConstraints(m_backBtn.get(), [bar](uik::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(kBackInset);
        make.centerY().equalTo(bar).offset(kBackDrop);
        make.width().equalTo(kBackWidth);
        make.height().equalTo(kBackHeight);
    });
}

fnd::Ref<UIImageView> UploadPreviewView::pictureView() {
    auto view = fnd::make<UIImageView>();
    view->initWithFrame(CGRectZero);
    view->setUserInteractionEnabled(true);
    view->setContentMode(UIViewContentModeScaleAspectFit);
    addSubview(view.get());
    return view;
}

void UploadPreviewView::buildPictures() {
    m_contentImgView = pictureView();
    m_preImgView = pictureView();
    m_nextImgView = pictureView();
}

void UploadPreviewView::layoutSubviews() {
    UIView::layoutSubviews();
    // Placed by role, so a layout pass after page turns (a rotation) keeps the rotated roles
    // where they belong: previous, current and next side by side between the bars.
    const CGFloat w = bounds().size.width;
    const CGFloat h = std::max<CGFloat>(0, bounds().size.height - kTopHeight - kStripHeight);
    m_preImgView->setFrame(CGRectMake(-w, kTopHeight, w, h));
    m_contentImgView->setFrame(CGRectMake(0, kTopHeight, w, h));
    m_nextImgView->setFrame(CGRectMake(w, kTopHeight, w, h));
}

void UploadPreviewView::buildStrip() {
    m_layout = fnd::make<UICollectionViewFlowLayout>();
    m_layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
    m_layout->setItemSize(CGSizeMake(kThumbSide, kThumbSide));
    m_layout->setSectionInset(UIEdgeInsetsMake(kStripInset, kStripInset, kStripInset, kStripInset));
    m_layout->setMinimumLineSpacing(kStripLineSpacing);
    m_layout->setMinimumInteritemSpacing(kStripItemSpacing);
    m_layout->setSectionHeadersPinToVisibleBounds(true);
    m_thumbnailCollectionView = fnd::make<UICollectionView>();
    UICollectionView* strip = m_thumbnailCollectionView.get();
    strip->initWithFrameCollectionViewLayout(CGRectZero, m_layout.get());
    strip->setAllowsMultipleSelection(false);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    strip->registerClassForCellWithReuseIdentifier<PHAssetPreviewCell>(kThumbIdentifier);
    strip->setDelegate(this);
    strip->setDataSource(this);
    addSubview(strip);
    uik::makeConstraints(strip, [this](uik::ConstraintMaker& make) {
        make.left().bottom().right().equalTo(this);
        make.height().equalTo(kStripHeight);
    });
}

void UploadPreviewView::setPHAssetData(const std::vector<fnd::Ref<QZPHAsset>>& assets) {
    if (assets.empty()) return;
    m_curIndex = 0;
    m_albumArr = assets;
    m_thumbnailCollectionView->reloadData();
    m_thumbnailCollectionView->selectItemAtIndexPathAnimatedScrollPosition(
        NSIndexPath::indexPathForItemInSection(0, 0), true, UICollectionViewScrollPositionNone);
    showMaxSizeImgWithAsset(m_albumArr.front().get());
    preloadPreNextImgWithIndex(0);
}

void UploadPreviewView::backAction(NSObject*) {
    fnd::Ref<UploadPreviewView> keep(this);
    removeFromSuperview();
}

UIImageView* UploadPreviewView::viewFor(Role role) const {
    switch (role) {
        case Role::Previous:
            return m_preImgView.get();
        case Role::Next:
            return m_nextImgView.get();
        case Role::Current:
            break;
    }
    return m_contentImgView.get();
}

void UploadPreviewView::loadInto(Role role, QZPHAsset* asset) {
    if (!asset || !asset->asset()) return;
    // The picture goes to whichever view holds the role when it arrives.
    fnd::Weak<UploadPreviewView> weak(this);
    PHImageManager::defaultManager()->requestImageForAssetTargetSizeContentModeOptionsResultHandler(
        asset->asset(), PHImageManagerMaximumSize, PHImageContentModeAspectFit, {},
        [weak, role](UIImage* image, const fnd::Dictionary&) {
            if (fnd::Ref<UploadPreviewView> preview = weak.lock())
                preview->viewFor(role)->setImage(fnd::Ref<UIImage>(image));
        });
}

void UploadPreviewView::showMaxSizeImgWithAsset(QZPHAsset* asset) {
    loadInto(Role::Current, asset);
}
void UploadPreviewView::preloadPreImgWithAsset(QZPHAsset* asset) {
    loadInto(Role::Previous, asset);
}
void UploadPreviewView::preloadNextImgWithAsset(QZPHAsset* asset) { loadInto(Role::Next, asset); }

void UploadPreviewView::preloadPreNextImgWithIndex(int64_t index) {
    const auto count = static_cast<int64_t>(m_albumArr.size());
    if (count <= 1 || index < 0 || index >= count) return;
    if (index > 0) {
        preloadPreImgWithAsset(m_albumArr[static_cast<size_t>(index - 1)].get());
        if (index == count - 1) return;
    }
    preloadNextImgWithAsset(m_albumArr[static_cast<size_t>(index + 1)].get());
}

CGFloat UploadPreviewView::screenWidth() { return UIScreen::mainScreen()->bounds().size.width; }

void UploadPreviewView::setCenterX(UIView* view, CGFloat x) {
    view->setCenter(CGPointMake(x, view->center().y));
}

void UploadPreviewView::touchesBeganWithEvent(const UITouchList& touches, UIEvent*) {
    if (touches.empty()) return;
    m_beginPoint = touches.front()->locationInView(this);
    m_imgViewCenterX = m_contentImgView->center().x;
    m_preImgViewCenterX = m_preImgView->center().x;
    m_nextImgViewCenterX = m_nextImgView->center().x;
}

void UploadPreviewView::touchesMovedWithEvent(const UITouchList& touches, UIEvent*) {
    if (touches.empty()) return;
    const CGFloat dx = touches.front()->locationInView(this).x - m_beginPoint.x;
    setCenterX(m_contentImgView.get(), m_imgViewCenterX + dx);
    setCenterX(m_preImgView.get(), m_preImgViewCenterX + dx);
    setCenterX(m_nextImgView.get(), m_nextImgViewCenterX + dx);
}

void UploadPreviewView::touchesEndedWithEvent(const UITouchList& touches, UIEvent*) {
    if (touches.empty()) return;
    const CGFloat dx = touches.front()->locationInView(this).x - m_beginPoint.x;
    const CGFloat threshold = screenWidth() * kPageTurnShare;
    const auto last = static_cast<int64_t>(m_albumArr.size()) - 1;
    int64_t orientation = kReturnToPlace;
    if (last >= 1 && dx < -threshold && m_curIndex < last) orientation = kToNext;
    if (last >= 1 && dx > threshold && m_curIndex > 0) orientation = kToPrevious;
    scrollWithOrientation(orientation);
}

void UploadPreviewView::scrollWithOrientation(int64_t orientation) {
    const CGFloat m = middle(), w = screenWidth();
    fnd::Weak<UploadPreviewView> weak(this);
    UIView::animateWithDurationAnimationsCompletion(
        kPageSeconds,
        [weak, orientation, m, w] {
            fnd::Ref<UploadPreviewView> self = weak.lock();
            if (!self) return;
            if (orientation == kToPrevious) {
                self->setCenterX(self->m_preImgView.get(), m);
                self->setCenterX(self->m_contentImgView.get(), m + w);
            } else if (orientation == kToNext) {
                self->setCenterX(self->m_nextImgView.get(), m);
                self->setCenterX(self->m_contentImgView.get(), m - w);
            } else {
                self->setCenterX(self->m_contentImgView.get(), m);
                self->setCenterX(self->m_preImgView.get(), m - w);
                self->setCenterX(self->m_nextImgView.get(), m + w);
            }
        },
        [weak, orientation](bool) {
            if (fnd::Ref<UploadPreviewView> self = weak.lock()) self->afterPaging(orientation);
        });
}

void UploadPreviewView::afterPaging(int64_t orientation) {
    if (orientation == kReturnToPlace) return;
    const CGFloat m = middle(), w = screenWidth();
    const auto count = static_cast<int64_t>(m_albumArr.size());
    if (orientation == kToPrevious) {
        fnd::Ref<UIImageView> spare = m_nextImgView;
        setCenterX(spare.get(), m - w);
        m_nextImgView = m_contentImgView;
        m_contentImgView = m_preImgView;
        m_preImgView = spare;
        --m_curIndex;
    } else {
        fnd::Ref<UIImageView> spare = m_preImgView;
        setCenterX(spare.get(), m + w);
        m_preImgView = m_contentImgView;
        m_contentImgView = m_nextImgView;
        m_nextImgView = spare;
        ++m_curIndex;
    }
    m_thumbnailCollectionView->selectItemAtIndexPathAnimatedScrollPosition(
        NSIndexPath::indexPathForItemInSection(static_cast<NSInteger>(m_curIndex), 0), true,
        UICollectionViewScrollPositionNone);
    if (orientation == kToPrevious) {
        if (m_curIndex > 0)
            preloadPreImgWithAsset(m_albumArr[static_cast<size_t>(m_curIndex - 1)].get());
        else
            m_preImgView->setImage(nullptr);
    } else {
        if (m_curIndex + 1 == count)
            m_nextImgView->setImage(nullptr);
        else
            preloadNextImgWithAsset(m_albumArr[static_cast<size_t>(m_curIndex + 1)].get());
    }
}

NSInteger UploadPreviewView::collectionViewNumberOfItemsInSection(UICollectionView*, NSInteger) {
    return static_cast<NSInteger>(m_albumArr.size());
}

fnd::Ref<UICollectionViewCell> UploadPreviewView::collectionViewCellForItemAtIndexPath(
    UICollectionView* view, NSIndexPath ip) {
    auto cell = fnd::cast<PHAssetPreviewCell>(
        view->dequeueReusableCellWithReuseIdentifierForIndexPath(kThumbIdentifier, ip));
    const auto row = static_cast<size_t>(ip.item());
    if (cell && row < m_albumArr.size()) cell->setPHAsset(m_albumArr[row].get());
    return cell;
}

void UploadPreviewView::collectionViewDidSelectItemAtIndexPath(UICollectionView*, NSIndexPath ip) {
    const auto row = static_cast<size_t>(ip.item());
    if (row < m_albumArr.size()) showMaxSizeImgWithAsset(m_albumArr[row].get());
}
