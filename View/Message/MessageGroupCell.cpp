#include "View/Message/MessageGroupCell.h"

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcUtils/Language.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Font.h"

namespace {

bool isTablet() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
}

fnd::Ref<UIColor> rgb(int r, int g, int b) {
    return UIColor::colorWithRedGreenBlueAlpha(r / 255.0, g / 255.0, b / 255.0, 1);
}

void constrain(UIView* host, const std::string& format, const uik::ViewsDictionary& views) {
    host->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {}, views));
}

void pin(UIView* host, UIView* a, NSLayoutAttribute attrA, UIView* b, NSLayoutAttribute attrB,
         CGFloat multiplier = 1, CGFloat constant = 0) {
    host->addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            a, attrA, NSLayoutRelationEqual, b, attrB, multiplier, constant)
            .get());
}

void prepareLabel(BaseLabel* label, fnd::Ref<UIFont> font, fnd::Ref<UIColor> colour) {
    label->initWithFrame(CGRectZero);
    label->setFont(std::move(font));
    label->setTextColor(std::move(colour));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
}

}  // namespace

UIView* MessageGroupCell::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    setClipsToBounds(true);
    m_contentView->initWithFrame(CGRectZero);
    m_contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_swipGesture->initWithTargetAction(this, &MessageGroupCell::receiveGesture);
    m_swipGesture->setDirection(UISwipeGestureRecognizerDirectionLeft);
    m_tapGesture->initWithTargetAction(this, &MessageGroupCell::receiveGesture);
    m_contentView->addGestureRecognizer(m_swipGesture.get());
    m_contentView->addGestureRecognizer(m_tapGesture.get());
    addSubview(m_contentView.get());
    layoutContent();
    layoutDeleteButton();
    return this;
}

void MessageGroupCell::layoutContent() {
    prepareLabel(m_talkNameLabel.get(), UIFont::boldSystemFontOfSize(20), UIColor::blackColor());
    prepareLabel(m_messageLabel.get(), UIFont::systemFontOfSize(18), UIColor::grayColor());
    prepareLabel(m_timeLabel.get(), UIFont::systemFontOfSize(isTablet() ? 18 : 16),
                 UIColor::grayColor());
    m_timeLabel->setTextAlignment(NSTextAlignmentRight);
    m_newMessageIcon->initWithFrame(CGRectZero);
    m_newMessageIcon->setImage(UIImage::imageNamed("message_newmessage.png"));
    m_newMessageIcon->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto line = fnd::make<BaseView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(rgb(226, 226, 226));
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIView* content = m_contentView.get();
    for (UIView* v :
         {static_cast<UIView*>(m_newMessageIcon.get()), static_cast<UIView*>(m_talkNameLabel.get()),
          static_cast<UIView*>(m_messageLabel.get()), static_cast<UIView*>(m_timeLabel.get()),
          static_cast<UIView*>(line.get())})
        content->addSubview(v);

    const auto views =
        UIK_VIEWS(m_newMessageIcon, m_talkNameLabel, m_messageLabel, m_timeLabel, line);
    constrain(content,
              isTablet()
                  ? "H:|-5-[m_newMessageIcon(==16)]-5-[m_talkNameLabel]-5-[m_timeLabel(==300)]-5-|"
                  : "H:|-5-[m_newMessageIcon(==16)]-5-[m_talkNameLabel]-5-[m_timeLabel(==280)]-5-|",
              views);
    constrain(content, "H:[m_messageLabel]-5-|", views);
    pin(content, m_messageLabel.get(), NSLayoutAttributeLeft, m_talkNameLabel.get(),
        NSLayoutAttributeLeft);
    constrain(content, "H:[line]-5-|", views);
    pin(content, line.get(), NSLayoutAttributeLeft, m_talkNameLabel.get(), NSLayoutAttributeLeft);
    constrain(content, "V:[m_newMessageIcon(==16)]", views);
    pin(content, m_newMessageIcon.get(), NSLayoutAttributeCenterY, content,
        NSLayoutAttributeCenterY, 0.5, -0.5);
    constrain(content, "V:|-5-[m_talkNameLabel]-0-[m_messageLabel]-5-[line(==1)]-0-|", views);
    constrain(content, "V:|-5-[m_timeLabel]", views);
    pin(content, m_timeLabel.get(), NSLayoutAttributeHeight, m_talkNameLabel.get(),
        NSLayoutAttributeHeight);
}

void MessageGroupCell::layoutDeleteButton() {
    m_deleteButton->setTitleForState(
        oc::localizedText("frm_answersheet_maker_item_operation_delete"), UIControlStateNormal);
    m_deleteButton->setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
    m_deleteButton->setBackgroundColor(UIColor::redColor());
    m_deleteButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_deleteButton->addTargetActionForControlEvents(this, &MessageGroupCell::deleteButtonPressed,
                                                    UIControlEventTouchUpInside);
    addSubview(m_deleteButton.get());
    const uik::ViewsDictionary both{{"contentView", m_contentView.get()},
                                    {"deleteButton", m_deleteButton.get()}};
    constrain(this, "V:|-0-[deleteButton]-0-|", both);
    constrain(this, "V:|-0-[contentView]-0-|", both);
    constrain(this, "H:|-0-[contentView]-0-[deleteButton]-0-|", both);
    m_arrDeleteConstraints = NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        "[deleteButton(==100)]", 0, {}, both);
    m_arrNoramlConstraints = NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        "[deleteButton(==0)]", 0, {}, both);
    addConstraints(m_arrNoramlConstraints);
}

std::string MessageGroupCell::timeTextOfTalk(const TalkItem& talk) {
    if (talk.messages().empty()) return {};
    const NSDate sent = talk.messages().back()->sendDate();
    return fnd::stringWithFormat("(%@)", Utilities::dateWhitLocaleIdentifier(
                                             sent, Language::shareInstance()->localeIdentifier()));
}

void MessageGroupCell::setTaklItem(TalkItem* talk) {
    m_talkItem = fnd::Ref<TalkItem>(talk);
    if (!talk) return;
    m_newMessageIcon->setHidden(talk->unReadMessageNum() == 0);
    m_talkNameLabel->setText(fnd::stringWithFormat("%@ (%d)", textmarks::Isolated(talk->talkName()),
                                                   static_cast<int>(talk->messages().size())));
    m_messageLabel->setText(
        talk->messages().empty() ? std::string() : talk->messages().back()->message().toString());
    m_timeLabel->setText(timeTextOfTalk(*talk));
    setEdit(talk->bEdit());
}

bool MessageGroupCell::isEditing() const {
    return m_swipGesture->direction() == UISwipeGestureRecognizerDirectionRight;
}

void MessageGroupCell::setEdit(bool edit) {
    if (edit == isEditing()) return;
    m_swipGesture->setDirection(edit ? UISwipeGestureRecognizerDirectionRight
                                     : UISwipeGestureRecognizerDirectionLeft);
    removeConstraints(edit ? m_arrNoramlConstraints : m_arrDeleteConstraints);
    addConstraints(edit ? m_arrDeleteConstraints : m_arrNoramlConstraints);
}

void MessageGroupCell::receiveGesture(UIGestureRecognizer* recognizer) {
    if (recognizer == m_swipGesture.get()) {
        if (recognizer->state() != UIGestureRecognizerStateEnded) return;
        // Bit 1 of the direction: left (2) opens the button, right (1) closes it.
        const bool edit = (m_swipGesture->direction() & UISwipeGestureRecognizerDirectionLeft) != 0;
        setEdit(edit);
        if (m_talkItem) m_talkItem->setBEdit(edit);
        return;
    }
    if (recognizer == m_tapGesture.get()) groupSelected();
}

void MessageGroupCell::deleteButtonPressed() {
    if (auto* d = m_delegate.get(); d && m_talkItem) d->groupDelete(m_talkItem.get());
}

void MessageGroupCell::groupSelected() {
    if (auto* d = m_delegate.get(); d && m_talkItem) d->groupSelected(m_talkItem.get());
}
