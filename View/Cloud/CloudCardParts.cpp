#include "View/Cloud/CloudCardParts.h"

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr CGFloat kCardActionCorner = 10;
constexpr CGFloat kCardPictureAboveCentre = 40;
constexpr CGFloat kCardNoticeTitleGap = 30;
constexpr CGFloat kCardNoticeTitleSize = 24;
constexpr CGFloat kCardSmallestScale = 0.5;

}  // namespace

fnd::Ref<UILabel> CloudCardParts::label(const std::string& text, fnd::Ref<UIFont> font,
                                        fnd::Ref<UIColor> colour) {
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectZero);
    label->setFont(std::move(font));
    label->setTextColor(std::move(colour));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setText(text);
    return label;
}

fnd::Ref<UIView> CloudCardParts::line() {
    auto line = fnd::make<UIView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(CommonUtilsUI::colorWithRGB(kLineRGB));
    return line;
}

fnd::Ref<UIButton> CloudCardParts::actionButton(const std::string& titleKey) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setBackgroundColor(CommonUtilsUI::colorWithRGB(kActionRGB));
    button->layer()->setCornerRadius(kCardActionCorner);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kTextSize));
    button->setTitleForState(CommonUtils::cirraneText(titleKey), UIControlStateNormal);
    button->setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
    return button;
}

void CloudCardParts::setActionEnabled(UIButton* button, bool enabled) {
    button->setEnabled(enabled);
    button->setBackgroundColor(enabled ? CommonUtilsUI::colorWithRGB(kActionRGB)
                                       : UIColor::lightGrayColor());
}

fnd::Ref<UIView> CloudCardParts::captionBand(const std::string& captionKey, UISwitch* toggle) {
    auto band = fnd::make<UIView>();
    band->initWithFrame(CGRectZero);
    auto caption = label(CommonUtils::cirraneText(captionKey),
                         UIFont::boldSystemFontOfSize(kTextSize), UIColor::darkGrayColor());
    band->addSubview(caption.get());
    band->addSubview(toggle);
    UIView* b = band.get();
    uik::makeConstraints(caption.get(), [b](uik::ConstraintMaker& make) {
        make.top().bottom().centerY().equalTo(b);
        make.left().equalTo(b).offset(kInset);
    });
    uik::makeConstraints(toggle, [b](uik::ConstraintMaker& make) {
        make.right().equalTo(b).offset(-kInset);
        make.centerY().equalTo(b);
    });
    return band;
}

fnd::Ref<UIView> CloudCardParts::notice(const std::string& imageName, const std::string& titleKey,
                                        const std::string& hintKey, CGFloat hintInset) {
    auto notice = fnd::make<UIView>();
    notice->initWithFrame(CGRectZero);
    notice->setBackgroundColor(UIColor::whiteColor());
    auto picture = fnd::make<UIImageView>();
    picture->initWithImage(CommonUtilsUI::getImgFromBundleWithName(imageName));
    auto title = label(CommonUtils::cirraneText(titleKey),
                       UIFont::boldSystemFontOfSize(kCardNoticeTitleSize), UIColor::grayColor());
    auto hint = label(CommonUtils::cirraneText(hintKey), UIFont::systemFontOfSize(kTextSize),
                      UIColor::lightGrayColor());
    hint->setNumberOfLines(0);
    hint->setAdjustsFontSizeToFitWidth(true);
    hint->setMinimumScaleFactor(kCardSmallestScale);
    for (UIView* part : {static_cast<UIView*>(picture.get()), static_cast<UIView*>(title.get()),
                         static_cast<UIView*>(hint.get())})
        notice->addSubview(part);
    UIView* n = notice.get();
    uik::makeConstraints(picture.get(), [n](uik::ConstraintMaker& make) {
        make.centerX().equalTo(n);
        make.centerY().equalTo(n).offset(-kCardPictureAboveCentre);
    });
    uik::makeConstraints(title.get(), [n, &picture](uik::ConstraintMaker& make) {
        make.left().right().equalTo(n);
        make.top().equalTo(picture->bottomAnchor()).offset(kCardNoticeTitleGap);
    });
    UILabel* t = title.get();
    uik::makeConstraints(hint.get(), [n, t, hintInset](uik::ConstraintMaker& make) {
        make.left().equalTo(n).offset(hintInset);
        make.right().equalTo(n).offset(-hintInset);
        make.top().equalTo(t->bottomAnchor()).offset(kInset);
    });
    return notice;
}
