#include "View/Cloud/DeviceInfoCollectionCell.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr uint32_t kCardNameRGB = 0x666666;
constexpr uint32_t kCardMacRGB = 0xDDDDDD;

}  // namespace

UIView* DeviceInfoCollectionCell::initWithFrame(CGRect frame) {
    UICollectionViewCell::initWithFrame(frame);
    m_bkImgView = fnd::make<UIImageView>();
    m_bkImgView->setImage(CommonUtilsUI::getImgFromBundleWithName("deviceCell_nomal"));
    contentView()->addSubview(m_bkImgView.get());
    m_nameLbl = fnd::make<UILabel>();
    m_nameLbl->initWithFrame(CGRectZero);
    m_nameLbl->setFont(UIFont::boldSystemFontOfSize(kNameSize));
    m_nameLbl->setTextColor(CommonUtilsUI::colorWithRGB(kCardNameRGB));
    contentView()->addSubview(m_nameLbl.get());
    m_statusImgView = fnd::make<UIImageView>();
    contentView()->addSubview(m_statusImgView.get());
    m_macLbl = fnd::make<UILabel>();
    m_macLbl->initWithFrame(CGRectZero);
    m_macLbl->setFont(UIFont::systemFontOfSize(kMacSize));
    m_macLbl->setTextColor(CommonUtilsUI::colorWithRGB(kCardMacRGB));
    m_macLbl->setTextAlignment(NSTextAlignmentLeft);
    contentView()->addSubview(m_macLbl.get());

    UIView* content = contentView();
    uik::makeConstraints(m_bkImgView.get(),
                         [content](uik::ConstraintMaker& make) { make.edges().equalTo(content); });
    uik::makeConstraints(m_nameLbl.get(), [content](uik::ConstraintMaker& make) {
        make.left().top().equalTo(content).offset(kInset);
        make.right().equalTo(content);
        make.bottom().equalTo(content->centerYAnchor());
    });
    uik::makeConstraints(m_macLbl.get(), [this, content](uik::ConstraintMaker& make) {
        make.top().equalTo(content->centerYAnchor());
        make.bottom().right().equalTo(content);
        make.left().equalTo(m_statusImgView->rightAnchor()).offset(kInset);
    });
    uik::makeConstraints(m_statusImgView.get(), [this, content](uik::ConstraintMaker& make) {
        make.left().equalTo(content).offset(kInset);
        make.centerY().equalTo(m_macLbl->centerYAnchor());
        make.width().height().equalTo(kStatusSide);
    });
    return this;
}

void DeviceInfoCollectionCell::setSelected(bool selected) {
    if (m_bkImgView)
        m_bkImgView->setImage(CommonUtilsUI::getImgFromBundleWithName(
            selected ? "deviceCell_selected" : "deviceCell_nomal"));
    UICollectionViewCell::setSelected(selected);
}

void DeviceInfoCollectionCell::setDeviceNameStatusImgMacAddr(const std::string& name,
                                                             fnd::Ref<UIImage> status,
                                                             const std::string& mac) {
    m_nameLbl->setText(name);
    m_statusImgView->setImage(std::move(status));
    m_macLbl->setText(mac);
}
