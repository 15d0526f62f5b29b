#include "Library/LibOcCustom/UIImagePicker.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

namespace {
constexpr const char* kCellIdentifier = "pickerCell";
// Albums, events, faces and saved photos.
constexpr uint32_t kPhotoGroupKinds = 30;
}  // namespace

UIView* UIImagePicker::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    m_nColumnNum = 1;
    m_bUseCustomData = false;
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setDistanceToBounds(5);
    m_scrollView->setSeparator(5);
    m_scrollView->setRowspace(5);
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    m_scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_scrollView.get());
    const uik::ViewsDictionary views{{"_scrollView", m_scrollView.get()}};
    for (const char* f : {"H:|-0-[_scrollView]-0-|", "V:|-0-[_scrollView]-0-|"}) {
        addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(f, 0, {}, views));
    }
    return this;
}

double UIImagePicker::cellSize() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad ? 160 : 100;
}

size_t UIImagePicker::pictureCount() const {
    return m_bUseCustomData ? m_arrCustomData.size() : m_assets.size();
}

void UIImagePicker::loadSystemImages() {
    if (!m_assetsLibrary) m_assetsLibrary = fnd::make<ALAssetsLibrary>();
    m_groups.clear();
    m_assets.clear();
    // The library answers on its own queue; every list change hops to the main thread, in
    // the order the groups came. A refusal or failure leaves the picker empty.
    fnd::Weak<UIImagePicker> weakSelf(this);
    m_assetsLibrary->enumerateGroupsWithTypesUsingBlockFailureBlock(
        kPhotoGroupKinds,
        [weakSelf](ALAssetsGroup* group, bool*) {
            fnd::Ref<ALAssetsGroup> kept(group);
            DispatchQueue::main().async([weakSelf, kept] {
                fnd::Ref<UIImagePicker> self = weakSelf.lock();
                if (!self) return;
                if (!kept) {
                    self->loadGroupsImage();
                    return;
                }
                kept->setAssetsFilter(ALAssetsFilter::allPhotos().get());
                if (kept->numberOfAssets() > 0) self->m_groups.push_back(kept);
            });
        },
        [](NSError*) {});
}

void UIImagePicker::loadGroupsImage() {
    for (const auto& group : m_groups) {
        group->setAssetsFilter(ALAssetsFilter::allPhotos().get());
        group->enumerateAssetsUsingBlock([this](ALAsset* asset, size_t, bool*) {
            if (asset) {
                m_assets.emplace_back(asset);
                return;
            }
            fnd::Weak<UIImagePicker> weakSelf(this);
            DispatchQueue::main().async([weakSelf] {
                if (fnd::Ref<UIImagePicker> self = weakSelf.lock()) self->m_scrollView->loadView();
            });
        });
    }
}

void UIImagePicker::setCustomDataSource(const std::vector<fnd::Ref<UIImage>>& images) {
    m_bUseCustomData = true;
    m_arrCustomData = images;
    m_scrollView->loadView();
}

uint64_t UIImagePicker::numberOfColumnsInExtScrollView(UIExtScrollView*) {
    const double width = m_scrollView->frame().size.width, side = cellSize();
    int64_t n = 1;
    while (width >= 5.0 * n + 10 + (n + 1) * side) ++n;
    m_nColumnNum = n;
    return static_cast<uint64_t>(n);
}

uint64_t UIImagePicker::numberOfRowsInExtScrollView(UIExtScrollView*) {
    if (m_nColumnNum <= 0) return 0;
    const auto columns = static_cast<size_t>(m_nColumnNum);
    return (pictureCount() + columns - 1) / columns;
}

double UIImagePicker::extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) {
    return cellSize();
}

double UIImagePicker::extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) {
    return cellSize();
}

fnd::Ref<UIExtView> UIImagePicker::extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                                uint64_t column) {
    const uint64_t i = row * static_cast<uint64_t>(m_nColumnNum) + column;
    if (i >= pictureCount()) return nullptr;
    fnd::Ref<UIExtView> reused = grid->dequeueReusableCellWithIdentifier(kCellIdentifier);
    fnd::Ref<ImageThumbView> cell(dynamic_cast<ImageThumbView*>(reused.get()));
    if (!cell) {
        cell = fnd::make<ImageThumbView>();
        cell->initWithReuseIdentifier(kCellIdentifier);
        fnd::Weak<UIImagePicker> weakSelf(this);
        cell->setCellClickBlock([weakSelf](int64_t index) {
            if (fnd::Ref<UIImagePicker> self = weakSelf.lock()) self->cellClicked(index);
        });
    }
    cell->setIndex(static_cast<int64_t>(i));
    fnd::Ref<UIImage> picture =
        m_bUseCustomData ? m_arrCustomData[i] : UIImage::imageWithCGImage(m_assets[i]->thumbnail());
    cell->imageView()->setImageForState(picture, UIControlStateNormal);
    return cell;
}

void UIImagePicker::cellClicked(int64_t index) {
    auto* delegate = m_imagePickerDelegate.get();
    if (!delegate || index < 0 || static_cast<size_t>(index) >= pictureCount()) return;
    if (m_bUseCustomData) {
        delegate->imageSelected(m_arrCustomData[index].get());
        return;
    }
    fnd::Ref<ALAssetRepresentation> rep = m_assets[index]->defaultRepresentation();
    fnd::Ref<CGImage> full = rep ? rep->fullScreenImage() : nullptr;
    if (!full) return;  // an unreadable photo is no picture: nothing to report
    fnd::Ref<UIImage> image =
        UIImage::imageWithCGImageScaleOrientation(full, rep->scale(), UIImageOrientationUp);
    if (image) delegate->imageSelected(image.get());
}
