#include "View/FileSend/FileSendViewCell.h"

#include <algorithm>
#include <cmath>

#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

namespace {
void addVisualFormat(UIView* host, const char* format, const uik::ViewsDictionary& views) {
    host->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {}, views));
}

void pin(UIView* host, UIView* v, NSLayoutAttribute attribute, UIView* to) {
    host->addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            v, attribute, NSLayoutRelationEqual, to, attribute, 1, 0)
            .get());
}
// The art is a whole button body wider than the 50-point square: shown whole, scaled down.
fnd::Ref<UIImage> fittedImage(fnd::Ref<UIImage> art) {
    constexpr CGFloat kWidest = 44;
    if (!art || !art->CGImage() || art->size().width <= kWidest) return art;
    return UIImage::imageWithCGImageScaleOrientation(fnd::Ref<::CGImage>(art->CGImage()),
                                                     art->scale() * art->size().width / kWidest,
                                                     UIImageOrientationUp);
}
}  // namespace

UIView* FileSendViewCell::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    m_fileIcon->initWithFrame(CGRectZero);
    for (BaseLabel* label : {m_fileNameLabel.get(), m_fileDescLabel.get(), m_fileStatusLabel.get(),
                             m_fileDateLabel.get(), m_fileSendProgressLabel.get()}) {
        label->initWithFrame(CGRectZero);
        label->setFont(UIFont::systemFontOfSize(15));
    }
    m_fileDescLabel->setTextColor(UIColor::grayColor());
    m_fileDateLabel->setTextColor(UIColor::grayColor());
    m_fileStatusLabel->setTextAlignment(NSTextAlignmentRight);
    m_fileDateLabel->setTextAlignment(NSTextAlignmentRight);
    m_fileSendProgressLabel->setTextAlignment(NSTextAlignmentRight);
    m_fileSendProgressLabel->setFont(UIFont::systemFontOfSize(12));
    m_fileSendProgress->initWithProgressViewStyle(UIProgressViewStyleDefault);
    m_fileSendProgress->setBackgroundColor(UIColor::clearColor());
    // The part sent in blue over a grey track: both stand out on the white row, and the longer
    // the blue, the further the cast.
    m_fileSendProgress->setTrackTintColor(UIColor::colorWithRedGreenBlueAlpha(0.8, 0.8, 0.8, 1));
    m_fileSendProgress->setProgressTintColor(
        UIColor::colorWithRedGreenBlueAlpha(0.1, 0.45, 0.9, 1));
    m_fileSendProgress->setHidden(true);
    m_fileSendProgressLabel->setHidden(true);
    m_deleteButton->setFrame(CGRectZero);
    m_deleteButton->setImageForState(fittedImage(UIImage::imageNamed("button_delete_normal.png")),
                                     UIControlStateNormal);
    if (auto pressed = UIImage::imageNamed("button_style1_pressed.png"))
        m_deleteButton->setBackgroundImageForState(
            pressed->resizableImageWithCapInsets({12, 12, 12, 12}), UIControlStateHighlighted);
    m_deleteButton->addTargetActionForControlEvents(this, &FileSendViewCell::deletePressed,
                                                    UIControlEventTouchUpInside);
    m_resendButton->setFrame(CGRectZero);
    m_resendButton->setTitleForState(oc::localizedText("frm_filecast_send_again"),
                                     UIControlStateNormal);
    m_resendButton->setTitleColorForState(UIColor::colorWithRedGreenBlueAlpha(0.1, 0.45, 0.9, 1),
                                          UIControlStateNormal);
    m_resendButton->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    m_resendButton->setHidden(true);
    m_resendButton->addTargetActionForControlEvents(this, &FileSendViewCell::resendPressed,
                                                    UIControlEventTouchUpInside);

    const uik::ViewsDictionary views{{"m_fileIcon", m_fileIcon.get()},
                                     {"m_fileNameLabel", m_fileNameLabel.get()},
                                     {"m_fileDescLabel", m_fileDescLabel.get()},
                                     {"m_fileStatusLabel", m_fileStatusLabel.get()},
                                     {"m_fileDateLabel", m_fileDateLabel.get()},
                                     {"m_fileSendProgress", m_fileSendProgress.get()},
                                     {"m_fileSendProgressLabel", m_fileSendProgressLabel.get()},
                                     {"m_deleteButton", m_deleteButton.get()},
                                     {"m_resendButton", m_resendButton.get()}};
    for (const auto& [name, v] : views) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    for (const char* f :
         {"H:|-10-[m_fileIcon(==32)]", "V:[m_fileIcon(==32)]", "H:[m_deleteButton(==50)]-10-|",
          "V:[m_deleteButton(==50)]",
          "H:[m_fileIcon]-10-[m_fileNameLabel]-10-[m_fileStatusLabel]-10-[m_deleteButton]",
          "H:[m_fileIcon]-10-[m_fileDescLabel]-10-[m_fileDateLabel(==m_fileStatusLabel)]-10-["
          "m_deleteButton]",
          "V:|-0-[m_fileNameLabel]-4-[m_fileDescLabel(==m_fileNameLabel)]-0-|",
          "V:|-4-[m_fileStatusLabel]-4-[m_fileDateLabel(==m_fileStatusLabel)]-4-|"}) {
        addVisualFormat(this, f, views);
    }
    // The state and date column as wide as its texts need (setItem): the name and the path
    // take the rest of the row.
    m_sideWidth =
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_fileStatusLabel.get(), NSLayoutAttributeWidth, NSLayoutRelationEqual, nullptr,
            NSLayoutAttributeNotAnAttribute, 1, kSideMinWidth);
    addConstraint(m_sideWidth.get());
    pin(this, m_fileIcon.get(), NSLayoutAttributeCenterY, this);
    pin(this, m_deleteButton.get(), NSLayoutAttributeCenterY, this);
    // "Send again" stands where the date would, flush right as the date.
    for (NSLayoutAttribute a : {NSLayoutAttributeRight, NSLayoutAttributeCenterY})
        pin(this, m_resendButton.get(), a, m_fileDateLabel.get());
    // The bar and its percent stand where the date would be, the percent right of the bar
    // rather than over it.
    constexpr CGFloat kPercentWidth = 44, kPercentGap = 6;
    for (NSLayoutAttribute a : {NSLayoutAttributeLeft, NSLayoutAttributeCenterY})
        pin(this, m_fileSendProgress.get(), a, m_fileDateLabel.get());
    for (NSLayoutAttribute a : {NSLayoutAttributeRight, NSLayoutAttributeCenterY})
        pin(this, m_fileSendProgressLabel.get(), a, m_fileDateLabel.get());
    addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_fileSendProgress.get(), NSLayoutAttributeRight, NSLayoutRelationEqual,
            m_fileSendProgressLabel.get(), NSLayoutAttributeLeft, 1, -kPercentGap)
            .get());
    addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_fileSendProgressLabel.get(), NSLayoutAttributeWidth, NSLayoutRelationEqual, nullptr,
            NSLayoutAttributeNotAnAttribute, 1, kPercentWidth)
            .get());

    m_tapGesture->initWithTargetAction(this, &FileSendViewCell::tapped);
    m_tapGesture->setDelegate(this);
    m_tapGesture->setNumberOfTapsRequired(1);
    m_tapGesture->setNumberOfTouchesRequired(1);
    addGestureRecognizer(m_tapGesture.get());
    return this;
}

void FileSendViewCell::setItem(fnd::Ref<FileSendViewItem> item) {
    m_item = std::move(item);
    if (!m_item) return;
    m_fileIcon->setImage(m_item->icon);
    m_fileNameLabel->setText(m_item->name);
    m_fileDescLabel->setText(m_item->desc);
    m_fileStatusLabel->setText(m_item->status);
    m_fileDateLabel->setText(m_item->date);
    CGFloat side = kSideMinWidth;
    for (const UILabel* label : {m_fileStatusLabel.get(), m_fileDateLabel.get()})
        side =
            std::max(side, std::ceil(StringSize::sizeForStringWithFontFontSize(
                                         label->text(), label->font(), label->font()->pointSize())
                                         .width) +
                               kSidePadding);
    m_sideWidth->setConstant(side);
    if (m_item->pgMax != 0) {
        m_fileSendProgress->setProgress(static_cast<float>(m_item->pgCount) /
                                        static_cast<float>(m_item->pgMax));
        m_fileSendProgressLabel->setText(
            fnd::stringWithFormat("%d%%", int64_t{m_item->pgCount} * 100 / m_item->pgMax));
    }
    const bool partly = m_item->resend && !m_item->showPg;
    m_fileDateLabel->setHidden(m_item->showPg || partly);
    m_resendButton->setHidden(!partly);
    // A text about students who missed the entry stands out from a plain description.
    m_fileDescLabel->setTextColor(partly ? UIColor::colorWithRedGreenBlueAlpha(0.8, 0.4, 0, 1)
                                         : UIColor::grayColor());
    m_fileSendProgress->setHidden(!m_item->showPg);
    m_fileSendProgressLabel->setHidden(!m_item->showPg);
    m_deleteButton->setHidden(!m_item->showDb);
}

void FileSendViewCell::tapped(UIGestureRecognizer* recognizer) {
    fnd::Ref<FileSendViewItem> item = m_item;
    if (auto* d = m_delegate.get(); d && item) d->onItemClickedWithSender(item.get(), recognizer);
}

void FileSendViewCell::deletePressed() {
    fnd::Ref<FileSendViewItem> item = m_item;
    if (auto* d = m_delegate.get(); d && item) d->onItemDelete(item.get());
}

void FileSendViewCell::resendPressed() {
    fnd::Ref<FileSendViewItem> item = m_item;
    if (auto* d = m_delegate.get(); d && item) d->onItemResend(item.get());
}

std::optional<bool> FileSendViewCell::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                                          UITouch* touch) {
    // A press of a button is that button's alone.
    return !(touch && touch->view() &&
             (touch->view()->isDescendantOfView(m_deleteButton.get()) ||
              touch->view()->isDescendantOfView(m_resendButton.get())));
}
