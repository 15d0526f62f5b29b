#include "View/Cloud/AccountInfoCollectionViewCell.h"

#include <utility>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

fnd::Ref<UIImageView> fittedImageView() {
    auto view = fnd::make<UIImageView>();
    view->setContentMode(UIViewContentModeScaleAspectFit);
    return view;
}

}  // namespace

UIView* AccountInfoCollectionViewCell::initWithFrame(CGRect frame) {
    UICollectionViewCell::initWithFrame(frame);
    UIView* content = contentView();
    m_bkImgView = fnd::make<UIImageView>();
    m_bkImgView->setImage(CommonUtilsUI::getImgFromBundleWithName("accountInfoBk_nomal"));
    content->addSubview(m_bkImgView.get());
    m_portraitImgView = fittedImageView();
    content->addSubview(m_portraitImgView.get());
    m_nameLbl = fnd::make<UILabel>();
    m_nameLbl->initWithFrame(CGRectZero);
    m_nameLbl->setFont(UIFont::boldSystemFontOfSize(kNameSize));
    m_nameLbl->setTextAlignment(NSTextAlignmentCenter);
    // A long nickname shrinks to the tile's width before it is cut.
    m_nameLbl->setAdjustsFontSizeToFitWidth(true);
    m_nameLbl->setMinimumScaleFactor(kNameMinimumScale);
    content->addSubview(m_nameLbl.get());
    auto line = fnd::make<UIView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(CommonUtilsUI::colorWithRGB(kLineRGB));
    content->addSubview(line.get());
    auto strip = fnd::make<UIView>();
    strip->initWithFrame(CGRectZero);
    content->addSubview(strip.get());
    m_folderIcon = fittedImageView();
    m_folderIcon->setImage(CommonUtilsUI::getImgFromBundleWithName("folder_icon"));
    strip->addSubview(m_folderIcon.get());
    m_usedSizeLbl = fnd::make<UILabel>();
    m_usedSizeLbl->initWithFrame(CGRectZero);
    m_usedSizeLbl->setTextAlignment(NSTextAlignmentCenter);
    m_usedSizeLbl->setFont(UIFont::systemFontOfSize(kUsedSizeSize));
    m_usedSizeLbl->setAdjustsFontSizeToFitWidth(true);
    strip->addSubview(m_usedSizeLbl.get());
    m_checkBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_checkBtn->setTitleForState(CommonUtils::cirraneText("check"), UIControlStateNormal);
    m_checkBtn->titleLabel()->setFont(UIFont::systemFontOfSize(kCheckSize));
    m_checkBtn->setTitleColorForState(CommonUtilsUI::colorWithRGB(kCheckRGB), UIControlStateNormal);
    m_checkBtn->addTargetActionForControlEvents(this, &AccountInfoCollectionViewCell::checkAction,
                                                UIControlEventTouchUpInside);
    strip->addSubview(m_checkBtn.get());

    uik::makeConstraints(m_bkImgView.get(),
                         [content](uik::ConstraintMaker& make) { make.edges().equalTo(content); });
    uik::makeConstraints(m_portraitImgView.get(), [content](uik::ConstraintMaker& make) {
        make.top().left().right().equalTo(content);
        make.height().equalTo(content->heightAnchor()).multipliedBy(kPortraitShare);
    });
    uik::makeConstraints(m_nameLbl.get(), [content](uik::ConstraintMaker& make) {
        make.centerY().equalTo(content);
        make.left().equalTo(content).offset(kInset);
        make.right().equalTo(content).offset(-kInset);
        make.height().equalTo(content->heightAnchor()).multipliedBy(kNameShare);
    });
    UIView* bottom = strip.get();
    uik::makeConstraints(bottom, [content](uik::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(content);
        make.height().equalTo(content->heightAnchor()).multipliedBy(kStripShare);
    });
    uik::makeConstraints(line.get(), [content, bottom](uik::ConstraintMaker& make) {
        make.left().right().equalTo(content);
        make.bottom().equalTo(bottom->topAnchor());
        make.height().equalTo(1);
    });
    // The icon and "Open" at their own widths inside the card's inset; the size between them.
    const CGFloat openWidth =
        gfx::sizeWithFont(CommonUtils::cirraneText("check"), m_checkBtn->titleLabel()->font())
            .width;
    uik::makeConstraints(m_folderIcon.get(), [bottom](uik::ConstraintMaker& make) {
        make.left().equalTo(bottom).offset(kInset);
        make.width().equalTo(kFolderIconWidth);
        make.top().bottom().equalTo(bottom);
    });
    uik::makeConstraints(m_checkBtn.get(), [bottom, openWidth](uik::ConstraintMaker& make) {
        make.right().equalTo(bottom).offset(-kInset);
        make.width().equalTo(openWidth + kStripGap);
        make.top().bottom().equalTo(bottom);
    });
    uik::makeConstraints(m_usedSizeLbl.get(), [this, bottom](uik::ConstraintMaker& make) {
        make.left().equalTo(m_folderIcon->rightAnchor()).offset(kStripGap);
        make.right().equalTo(m_checkBtn->leftAnchor());
        make.top().bottom().equalTo(bottom);
    });

    auto press = fnd::make<UILongPressGestureRecognizer>();
    press->initWithTargetAction(this, &AccountInfoCollectionViewCell::longPressed);
    press->setMinimumPressDuration(kLongPressSeconds);
    addGestureRecognizer(press.get());
    return this;
}

void AccountInfoCollectionViewCell::setSelected(bool selected) {
    if (m_bkImgView)
        m_bkImgView->setImage(CommonUtilsUI::getImgFromBundleWithName(
            selected ? "accountInfoBk_pressed" : "accountInfoBk_nomal"));
    UICollectionViewCell::setSelected(selected);
}

void AccountInfoCollectionViewCell::setAccountPortraitNameUsedSize(fnd::Ref<UIImage> portrait,
                                                                   const std::string& name,
                                                                   const std::string& usedSize) {
    m_portraitImgView->setImage(std::move(portrait));
    m_nameLbl->setText(name);
    m_usedSizeLbl->setText(usedSize);
}

void AccountInfoCollectionViewCell::checkAction(NSObject*) {
    if (auto* delegate = m_delegate.get()) delegate->accessAccountCloudDisk(this);
}

void AccountInfoCollectionViewCell::longPressed(UIGestureRecognizer* gesture) {
    if (!gesture || gesture->state() != UIGestureRecognizerStateBegan) return;
    if (auto* delegate = m_delegate.get()) delegate->longPressed(this);
}
