#include "View/Cloud/FileItemTableViewCell.h"

#include <utility>

#include "Library/LibComm/Log.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Containers/UITableView.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

UITableViewCell* FileItemTableViewCell::initWithStyleReuseIdentifier(
    UITableViewCellStyle style, const std::string& reuseIdentifier) {
    if (m_itemSelectBtn) return this;
    UITableViewCell::initWithStyleReuseIdentifier(style, reuseIdentifier);
    buildRow();
    return this;
}

void FileItemTableViewCell::buildRow() {
    m_itemSelectedBkImg = fnd::make<UIImageView>();
    m_itemSelectedBkImg->initWithFrame(CGRectZero);
    addSubview(m_itemSelectedBkImg.get());
    m_itemTypeIcon = fnd::make<UIImageView>();
    m_itemTypeIcon->initWithFrame(CGRectZero);
    // The file icons are drawn smaller than the box: centred, not blown up.
    m_itemTypeIcon->setContentMode(UIViewContentModeCenter);
    addSubview(m_itemTypeIcon.get());
    buildTexts();
    m_itemSelectBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_itemSelectBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("fileItem_nomal"),
                                      UIControlStateNormal);
    m_itemSelectBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("fileItem_sel"),
                                      UIControlStateSelected);
    m_itemSelectBtn->addTargetActionForControlEvents(this, &FileItemTableViewCell::itemSelected,
                                                     UIControlEventTouchUpInside);
    addSubview(m_itemSelectBtn.get());
    m_underLine = fnd::make<UIView>();
    m_underLine->initWithFrame(CGRectZero);
    m_underLine->setBackgroundColor(CommonUtilsUI::colorWithRGB(kLineRGB));
    addSubview(m_underLine.get());

    uik::makeConstraints(m_itemSelectedBkImg.get(),
                         [this](uik::ConstraintMaker& make) { make.edges().equalTo(this); });
    uik::makeConstraints(m_itemTypeIcon.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(leftAnchor());
        make.centerY().equalTo(centerYAnchor());
        make.width().height().equalTo(kIconSide);
    });
    uik::makeConstraints(m_itemName.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(m_itemTypeIcon->rightAnchor()).offset(kNameGap);
        make.top().bottom().equalTo(this);
        make.right().equalTo(m_itemSize->leftAnchor());
    });
    uik::makeConstraints(m_itemSize.get(), [this](uik::ConstraintMaker& make) {
        make.width().equalTo(kSizeWidth);
        make.right().equalTo(m_itemModifyTime->leftAnchor()).offset(-kSizeGap);
        make.top().bottom().equalTo(this);
    });
    uik::makeConstraints(m_itemModifyTime.get(), [this](uik::ConstraintMaker& make) {
        make.width().equalTo(kDateWidth);
        make.right().equalTo(m_itemSelectBtn->leftAnchor()).offset(-kDateGap);
        make.top().bottom().equalTo(this);
    });
    uik::makeConstraints(m_itemSelectBtn.get(), [this](uik::ConstraintMaker& make) {
        make.right().equalTo(rightAnchor());
        make.centerY().equalTo(centerYAnchor());
        make.width().height().equalTo(kCheckSide);
    });
    uik::makeConstraints(m_underLine.get(), [this](uik::ConstraintMaker& make) {
        make.height().equalTo(1);
        make.bottom().equalTo(bottomAnchor());
        make.left().equalTo(leftAnchor()).offset(kLineInset);
        make.right().equalTo(rightAnchor()).offset(-kLineInset);
    });
}

void FileItemTableViewCell::buildTexts() {
    m_itemName = fnd::make<UILabel>();
    m_itemName->initWithFrame(CGRectZero);
    m_itemName->setTextAlignment(NSTextAlignmentLeft);
    addSubview(m_itemName.get());
    for (auto* detail : {&m_itemSize, &m_itemModifyTime}) {
        *detail = fnd::make<UILabel>();
        (*detail)->initWithFrame(CGRectZero);
        (*detail)->setFont(UIFont::systemFontOfSize(kDetailFontSize));
        (*detail)->setTextAlignment(NSTextAlignmentCenter);
        (*detail)->setTextColor(UIColor::darkGrayColor());
        // A full date is wider than its column at this size: it shrinks rather than being cut.
        (*detail)->setAdjustsFontSizeToFitWidth(true);
        (*detail)->setMinimumScaleFactor(kDetailSmallestScale);
        addSubview(detail->get());
    }
}

void FileItemTableViewCell::setFileTypeIconItemNameItemSizeItemModifyTime(
    fnd::Ref<UIImage> icon, const std::string& name, const std::string& size,
    const std::string& modifyTime) {
    m_itemTypeIcon->setImage(std::move(icon));
    m_itemName->setText(name);
    m_itemSize->setText(size);
    m_itemModifyTime->setText(modifyTime);
}

void FileItemTableViewCell::setItemSelected(bool selected) {
    m_itemSelectBtn->setSelected(selected);
    fnd::Ref<UIImage> plate;
    if (selected) {
        if (auto image = CommonUtilsUI::getImgFromBundleWithName("fileItemSelected"))
            plate =
                image->resizableImageWithCapInsets({kPlateCap, kPlateCap, kPlateCap, kPlateCap});
    }
    m_itemSelectedBkImg->setImage(plate);
    m_underLine->setBackgroundColor(selected ? UIColor::clearColor()
                                             : CommonUtilsUI::colorWithRGB(kLineRGB));
}

void FileItemTableViewCell::itemSelected(NSObject*) {
    setItemSelected(!m_itemSelectBtn->isSelected());
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (FileItemTableViewCellProtocol* delegate = m_delegate.get())
        delegate->itemIndexDidSelected(m_index, m_itemSelectBtn->isSelected());
    constexpr unsigned kCloudLogModule = 9;  // the cloud box
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(3, kCloudLogModule, __FILE__, __func__,
                                                       __LINE__, "selected cell row %d",
                                                       static_cast<int>(m_index));
}
