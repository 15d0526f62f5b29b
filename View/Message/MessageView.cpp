#include "View/Message/MessageView.h"

#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

namespace {

constexpr double kEditingSeconds = 0.25;
constexpr double kTitleFontSize = 20;

fnd::Ref<UIColor> rgb(int r, int g, int b) {
    return UIColor::colorWithRedGreenBlueAlpha(r / 255.0, g / 255.0, b / 255.0, 1);
}

fnd::Ref<UIColor> blueTitle() { return rgb(1, 123, 254); }

fnd::Ref<UIImage> stretched(const char* name, UIEdgeInsets insets) {
    auto image = UIImage::imageNamed(name);
    return image
               ? image->resizableImageWithCapInsetsResizingMode(insets, UIImageResizingModeStretch)
               : nullptr;
}

std::vector<fnd::Ref<NSLayoutConstraint>> vfl(const std::string& text,
                                              const uik::ViewsDictionary& views,
                                              const uik::MetricsDictionary& metrics = {}) {
    return NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(text, 0, metrics,
                                                                              views);
}

void pin(UIView* host, UIView* a, NSLayoutAttribute attrA, UIView* b, NSLayoutAttribute attrB) {
    host->addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            a, attrA, NSLayoutRelationEqual, b, attrB, 1, 0)
            .get());
}

fnd::Ref<BaseView> line(fnd::Ref<UIColor> colour) {
    auto v = fnd::make<BaseView>();
    v->initWithFrame(CGRectZero);
    v->setBackgroundColor(std::move(colour));
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    return v;
}

}  // namespace

MessageView::~MessageView() {
    removeObserver();
    removeMemberObserver();
}

UIView* MessageView::initWithFrame(CGRect frame) {
    return initWithFrameClassroom(frame, [] { return Classroom::shareInstance(); });
}

MessageView* MessageView::initWithFrameClassroom(CGRect frame, ClassroomSource classroom) {
    BaseImageView::initWithFrame(frame);
    m_classroom = std::move(classroom);
    setImage(stretched("message_bg.png", {10, 10, 10, 10}));
    setUserInteractionEnabled(true);
    m_arrDefaultMessage = readCannedMessages();
    m_swipeGesture->initWithTargetAction(this, &MessageView::dismiss);
    m_swipeGesture->setDirection(UISwipeGestureRecognizerDirectionRight);
    addGestureRecognizer(m_swipeGesture.get());

    createSendView();
    createListView();
    m_listContentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_sendView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_listContentView.get());
    addSubview(m_sendView.get());
    const auto views = UIK_VIEWS(m_listContentView, m_sendView);
    addConstraints(vfl("H:|-5-[m_listContentView]-5-|", views));
    addConstraints(vfl("H:|-5-[m_sendView]-5-|", views));
    addConstraints(vfl("V:|-5-[m_listContentView]-0-[m_sendView]-5-|", views));
    m_talkSendViewConstraints =
        vfl("V:[m_sendView(==height)]", views, {{"height", kTalkSendHeight}});
    m_groupSendViewConstraints =
        vfl("V:[m_sendView(==height)]", views, {{"height", kGroupSendHeight}});
    addConstraints(m_groupSendViewConstraints);
    m_sendView->addConstraints(m_groupSendToConstarints);
    m_listContentView->addConstraints(m_groupHeadConstraints);
    loadMessageList();
    addObserver();
    return this;
}

void MessageView::createSendView() {
    m_sendView->initWithFrame(CGRectZero);
    m_sendView->setBackgroundColor(rgb(247, 247, 247));
    auto HLine = line(rgb(190, 190, 190));
    auto VLine = line(rgb(202, 202, 207));

    m_sendToLabel->initWithFrame(CGRectZero);
    m_sendToLabel->setTextColor(UIColor::grayColor());
    m_inputView->initWithFrame(CGRectZero);
    m_inputView->setPlaceHolder(oc::localizedText("frm_message_editdefault"));
    m_inputView->setBackgroundImage(
        stretched("chat_editbox_background_normal.png", {15, 15, 15, 15}));
    m_inputView->setTextViewEdgeInsets(5, 10, 5, 10);
    // A whole line of the 24-point text fits the field's height; a long text wraps and shows its
    // last line.
    m_inputView->inputTextView()->setTextContainerInset({3, 0, 3, 0});
    m_inputView->setDelegate(this);
    m_inputView->setMaxBufferLength(kMaxMessageBytes);

    const std::string sendTitle = oc::localizedText("frm_message_send");
    auto titleFont = UIFont::systemFontOfSize(kTitleFontSize);
    m_sendButton->setTitleForState(sendTitle, UIControlStateNormal);
    m_sendButton->titleLabel()->setFont(titleFont);
    m_sendButton->setTitleColorForState(blueTitle(), UIControlStateNormal);
    m_sendButton->setTitleColorForState(rgb(142, 142, 142), UIControlStateDisabled);
    m_sendButton->setEnabled(false);
    m_sendButton->addTargetActionForControlEvents(this, &MessageView::send,
                                                  UIControlEventTouchUpInside);
    m_defaultButton->setImageForState(UIImage::imageNamed("message_defaultMessage.png"),
                                      UIControlStateNormal);
    // The 44-point art drawn 34 points square inside the 35-point button.
    m_defaultButton->setImageEdgeInsets({5, 1, 5, 9});
    m_defaultButton->addTargetActionForControlEvents(this, &MessageView::defaultMessage,
                                                     UIControlEventTouchUpInside);

    UIView* area = m_sendView.get();
    for (UIView* v :
         {static_cast<UIView*>(HLine.get()), static_cast<UIView*>(m_sendToLabel.get()),
          static_cast<UIView*>(m_inputView.get()), static_cast<UIView*>(m_sendButton.get()),
          static_cast<UIView*>(VLine.get()), static_cast<UIView*>(m_defaultButton.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        area->addSubview(v);
    }
    const auto views =
        UIK_VIEWS(HLine, m_sendToLabel, m_inputView, m_sendButton, VLine, m_defaultButton);
    const double sendButtonLength =
        StringSize::sizeForStringWithFontFontSize(sendTitle, titleFont, kTitleFontSize).width + 5;
    area->addConstraints(vfl("V:|-0-[HLine(==1)]-10-[m_sendToLabel]-5-[m_inputView]-10-|", views));
    area->addConstraints(vfl("V:[m_sendButton(==25)]", views));
    m_leftLabel->initWithFrame(CGRectZero);
    m_leftLabel->setFont(UIFont::systemFontOfSize(13));
    m_leftLabel->setTextAlignment(NSTextAlignmentCenter);
    m_leftLabel->setHidden(true);
    m_leftLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    area->addSubview(m_leftLabel.get());
    area->addConstraints(
        vfl("V:[m_sendButton]-2-[m_leftLabel(==16)]", UIK_VIEWS(m_sendButton, m_leftLabel)));
    area->addConstraints(vfl("H:[m_leftLabel]-0-|", UIK_VIEWS(m_leftLabel)));
    pin(area, m_leftLabel.get(), NSLayoutAttributeLeft, m_sendButton.get(), NSLayoutAttributeLeft);
    area->addConstraints(vfl("V:[VLine(==25)]", views));
    area->addConstraints(vfl("H:|-0-[HLine]-0-|", views));
    area->addConstraints(
        vfl("H:|-10-[m_inputView]-10-[m_sendButton(==sendButtonLength)]-10-"
            "[VLine(==1)]-0-[m_defaultButton(==35)]-0-|",
            views, {{"sendButtonLength", sendButtonLength}}));
    pin(area, m_sendToLabel.get(), NSLayoutAttributeLeft, m_inputView.get(), NSLayoutAttributeLeft);
    pin(area, m_sendToLabel.get(), NSLayoutAttributeWidth, m_inputView.get(),
        NSLayoutAttributeWidth);
    for (UIView* v : {static_cast<UIView*>(m_sendButton.get()), static_cast<UIView*>(VLine.get()),
                      static_cast<UIView*>(m_defaultButton.get())})
        pin(area, v, NSLayoutAttributeCenterY, m_inputView.get(), NSLayoutAttributeCenterY);
    pin(area, m_defaultButton.get(), NSLayoutAttributeHeight, m_inputView.get(),
        NSLayoutAttributeHeight);
    m_talkSendToConstarints = vfl("V:[m_sendToLabel(==0)]", views);
    m_groupSendToConstarints = vfl("V:[m_sendToLabel(==25)]", views);
}

void MessageView::createListView() {
    m_listContentView->initWithFrame(CGRectZero);
    auto talkHeadView = fnd::make<BaseView>();
    talkHeadView->initWithFrame(CGRectZero);
    talkHeadView->setBackgroundColor(rgb(247, 247, 247));
    talkHeadView->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto lineView = line(rgb(190, 190, 190));

    auto titleFont = UIFont::systemFontOfSize(kTitleFontSize);
    m_messageReturnButton->setImageForState(UIImage::imageNamed("message_return.png"),
                                            UIControlStateNormal);
    m_messageReturnButton->titleLabel()->setFont(titleFont);
    m_messageReturnButton->setTitleColorForState(blueTitle(), UIControlStateNormal);
    m_messageReturnButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_messageReturnButton->setContentVerticalAlignment(UIControlContentVerticalAlignmentCenter);
    m_messageReturnButton->setAdjustsImageWhenHighlighted(false);
    m_messageReturnButton->addTargetActionForControlEvents(this, &MessageView::returnToGroups,
                                                           UIControlEventTouchUpInside);
    m_talkNameLabel->initWithFrame(CGRectZero);
    m_talkNameLabel->setTextAlignment(NSTextAlignmentCenter);
    for (UIView* v :
         {static_cast<UIView*>(m_messageReturnButton.get()),
          static_cast<UIView*>(m_talkNameLabel.get()), static_cast<UIView*>(lineView.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        talkHeadView->addSubview(v);
    }
    // Room for the title with a four-digit count.
    const std::string widest =
        fnd::stringWithFormat("%@ (%d)", oc::localizedText("minibar_setting_item_message"), 1000);
    const double returnButtonWidth =
        StringSize::sizeForStringWithFontFontSize(widest, titleFont, kTitleFontSize).width + 23;
    const auto head = UIK_VIEWS(m_messageReturnButton, m_talkNameLabel, lineView);
    talkHeadView->addConstraints(
        vfl("H:|-20-[m_messageReturnButton(==returnButtonWidth)]-10-[m_talkNameLabel]-120-|", head,
            {{"returnButtonWidth", returnButtonWidth}}));
    talkHeadView->addConstraints(vfl("H:|-0-[lineView]-0-|", head));
    talkHeadView->addConstraints(vfl("V:[lineView(==1)]-0-|", head));
    talkHeadView->addConstraints(vfl("V:[m_messageReturnButton(==25)]", head));
    talkHeadView->addConstraints(vfl("V:[m_talkNameLabel(==25)]", head));
    pin(talkHeadView.get(), m_messageReturnButton.get(), NSLayoutAttributeCenterY,
        talkHeadView.get(), NSLayoutAttributeCenterY);
    pin(talkHeadView.get(), m_talkNameLabel.get(), NSLayoutAttributeCenterY, talkHeadView.get(),
        NSLayoutAttributeCenterY);

    m_listView->initWithFrame(CGRectZero);
    m_listView->setScrollType(0);
    m_listView->setViewDataSource(this);
    m_listView->setViewDelegate(this);
    m_listView->setBackgroundColor(UIColor::whiteColor());
    m_listView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added last: in the list of talks the list lies over the header.
    m_listContentView->addSubview(talkHeadView.get());
    m_listContentView->addSubview(m_listView.get());
    const auto views = UIK_VIEWS(talkHeadView, m_listView);
    m_listContentView->addConstraints(vfl("H:|-0-[talkHeadView]-0-|", views));
    m_listContentView->addConstraints(vfl("H:|-0-[m_listView]-0-|", views));
    m_listContentView->addConstraints(vfl("V:|-0-[talkHeadView(==60)]", views));
    m_talkHeadConstraints = vfl("V:[talkHeadView]-0-[m_listView]-0-|", views);
    m_groupHeadConstraints = vfl("V:|-0-[m_listView]-0-|", views);
}

void MessageView::setCurrentTalk(TalkItem* talk) {
    if ((talk == nullptr) != (m_currentTalk == nullptr)) {
        const bool toTalk = talk != nullptr;
        m_listContentView->removeConstraints(toTalk ? m_groupHeadConstraints
                                                    : m_talkHeadConstraints);
        m_listContentView->addConstraints(toTalk ? m_talkHeadConstraints : m_groupHeadConstraints);
        m_sendView->removeConstraints(toTalk ? m_groupSendToConstarints : m_talkSendToConstarints);
        m_sendView->addConstraints(toTalk ? m_talkSendToConstarints : m_groupSendToConstarints);
        removeConstraints(toTalk ? m_groupSendViewConstraints : m_talkSendViewConstraints);
        addConstraints(toTalk ? m_talkSendViewConstraints : m_groupSendViewConstraints);
    }
    // Another screen starts at its top (a talk then goes to its end), never where the last
    // one was scrolled to.
    if (talk != m_currentTalk.get()) m_listView->setContentOffset(CGPointZero);
    m_currentTalk = fnd::Ref<TalkItem>(talk);
    loadMessageList();
}

CGFloat MessageView::listWidth() const { return m_listView->bounds().size.width; }

void MessageView::layoutSubviews() {
    BaseImageView::layoutSubviews();
    if (listWidth() == m_loadedWidth) return;
    m_loadedWidth = listWidth();
    m_listView->loadView();
    if (m_currentTalk) m_listView->gotoBottom();
}

void MessageView::beginInput() {
    auto focus = stretched("chat_editbox_background_focus.png", {15, 15, 15, 15});
    fnd::Weak<CustomTextView> input(m_inputView.get());
    UIView::animateWithDurationAnimations(kEditingSeconds, [input, focus] {
        if (auto v = input.lock()) v->setBackgroundImage(focus);
    });
}

void MessageView::endInput() {
    if (m_defaultMessageCtl && m_defaultMessageCtl->isPopoverVisible())
        m_defaultMessageCtl->dismissPopoverAnimated(false);
    m_inputView->setBackgroundImage(
        stretched("chat_editbox_background_normal.png", {15, 15, 15, 15}));
    m_listView->loadView();
}

void MessageView::dismiss(UIGestureRecognizer* recognizer) {
    if (!recognizer || recognizer->state() != UIGestureRecognizerStateEnded) return;
    if (auto* d = m_panelDelegate.get()) d->dismissMessageView(this);
}

bool MessageView::accessibilityPerformEscape() {
    auto* d = m_panelDelegate.get();
    if (d) d->dismissMessageView(this);
    return d != nullptr;
}

void MessageView::addObserver() {
    if (m_observing) return;
    m_observing = true;
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &MessageView::receiveMessage, "receiveMessage");
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &MessageView::messageDelivery, notification_name::kMessageDelivery);
    addObserverForKeyPathOptionsContext(this, "hidden", NSKeyValueObservingOptionNew, nullptr);
}

void MessageView::removeObserver() {
    if (!m_observing) return;
    m_observing = false;
    NSNotificationCenter::defaultCenter().removeObserver(this);
    removeObserverForKeyPath(this, "hidden");
}

void MessageView::removeMemberObserver() {
    for (const auto& talk : m_talks) talk->removeObserverForKeyPath(this, "talkName");
}

void MessageView::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                              NSObject* object,
                                                              const NSKeyValueChange&, void*) {
    if (keyPath == "hidden" && object == this) {
        if (isHidden()) m_inputView->resignFirstResponder();
        return;
    }
    if (keyPath == "talkName" && (!m_currentTalk || object == m_currentTalk.get()))
        loadMessageList();
}
