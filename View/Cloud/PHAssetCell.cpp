#include "View/Cloud/PHAssetCell.h"

#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

UIView* PHAssetCell::initWithFrame(CGRect frame) {
    UICollectionViewCell::initWithFrame(frame);
    setClipsToBounds(true);
    UIView* content = contentView();
    m_bkImgView = fnd::make<QZPhotoKitImageView>();
    m_bkImgView->initWithFrame(CGRectZero);
    m_bkImgView->setContentMode(UIViewContentModeScaleAspectFill);
    m_bkImgView->setClipsToBounds(true);
    content->addSubview(m_bkImgView.get());
    m_vidioIndicatorIcon = fnd::make<UIImageView>();
    m_vidioIndicatorIcon->initWithImage(CommonUtilsUI::getImgFromBundleWithName("video_icon"));
    m_vidioIndicatorIcon->setContentMode(UIViewContentModeScaleAspectFit);
    m_vidioIndicatorIcon->setHidden(true);
    content->addSubview(m_vidioIndicatorIcon.get());
    m_selectedIcon = fnd::make<UIImageView>();
    m_selectedIcon->initWithImage(CommonUtilsUI::getImgFromBundleWithName("upload_nomal"));
    m_selectedIcon->setContentMode(UIViewContentModeScaleAspectFit);
    content->addSubview(m_selectedIcon.get());

    uik::makeConstraints(m_bkImgView.get(),
                         [content](uik::ConstraintMaker& make) { make.edges().equalTo(content); });
    uik::makeConstraints(m_vidioIndicatorIcon.get(), [content](uik::ConstraintMaker& make) {
        make.left().top().equalTo(content).offset(kMarkInset);
    });
    uik::makeConstraints(m_selectedIcon.get(), [content](uik::ConstraintMaker& make) {
        make.right().bottom().equalTo(content).offset(-kMarkInset);
    });
    return this;
}

void PHAssetCell::setSelected(bool selected) {
    UICollectionViewCell::setSelected(selected);
    m_selectedIcon->setImage(
        CommonUtilsUI::getImgFromBundleWithName(selected ? "upload_sel" : "upload_nomal"));
}

void PHAssetCell::setPHAsset(QZPHAsset* asset) {
    const bool video =
        asset && asset->asset() && asset->asset()->mediaType() == PHAssetMediaTypeVideo;
    m_vidioIndicatorIcon->setHidden(!video);
    m_bkImgView->setAssetPlaceholder(asset, nullptr);
}
