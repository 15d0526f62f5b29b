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
    m_nameLbl = fnd::make<UILabel>();
    m_nameLbl->initWithFrame(CGRectZero);
    m_nameLbl->setFont(UIFont::systemFontOfSize(kNameFontSize));
    m_nameLbl->setTextColor(UIColor::whiteColor());
    m_nameLbl->setBackgroundColor(UIColor::colorWithWhiteAlpha(0, kNameStripAlpha));
    m_nameLbl->setTextAlignment(NSTextAlignmentCenter);
    m_nameLbl->setLineBreakMode(NSLineBreakByTruncatingMiddle);
    content->addSubview(m_nameLbl.get());
    m_selectedIcon = fnd::make<UIImageView>();
    m_selectedIcon->initWithImage(CommonUtilsUI::getImgFromBundleWithName("upload_nomal"));
    m_selectedIcon->setContentMode(UIViewContentModeScaleAspectFit);
    content->addSubview(m_selectedIcon.get());

    uik::makeConstraints(m_bkImgView.get(),
                         [content](uik::ConstraintMaker& make) { make.edges().equalTo(content); });
    uik::makeConstraints(m_vidioIndicatorIcon.get(), [content](uik::ConstraintMaker& make) {
        make.left().top().equalTo(content).offset(kMarkInset);
    });
    uik::makeConstraints(m_nameLbl.get(), [content](uik::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(content);
        make.height().equalTo(kNameStripHeight);
    });
    UIView* strip = m_nameLbl.get();
    uik::makeConstraints(m_selectedIcon.get(), [content, strip](uik::ConstraintMaker& make) {
        make.right().equalTo(content).offset(-kMarkInset);
        make.bottom().equalTo(strip->topAnchor()).offset(-kMarkInset);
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
    m_nameLbl->setText(asset && asset->asset() ? asset->asset()->filename() : std::string());
    m_bkImgView->setAssetPlaceholder(asset, nullptr);
}
