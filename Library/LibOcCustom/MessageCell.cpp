#include "Library/LibOcCustom/MessageCell.h"

#include <cmath>
#include <limits>

#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Graphics/Font.h"

namespace {
constexpr double kFontSize = 24;

void constrain(UIView* host, const std::string& format, const uik::MetricsDictionary& metrics,
               const uik::ViewsDictionary& views) {
    host->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        format, 0, metrics, views));
}
}  // namespace

UIView* MessageCell::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    createView();
    return this;
}

void MessageCell::createView() {
    setAutoresizesSubviews(true);
    m_timeLabel->initWithFrame(CGRectZero);
    m_timeLabel->setFont(UIFont::systemFontOfSize(16));
    m_timeLabel->setTextColor(UIColor::grayColor());
    m_timeLabel->setTextAlignment(NSTextAlignmentCenter);
    m_timeLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_messageBackground->initWithFrame(CGRectZero);
    m_messageTextView->initWithFrame(CGRectZero);
    m_messageTextView->setFont(UIFont::systemFontOfSize(kFontSize));
    m_messageTextView->setBackgroundColor(UIColor::clearColor());
    // A message is read, not edited, and its bubble fits the whole text: no caret, no
    // scrolling and no scroll bar inside the bubble.
    m_messageTextView->setEditable(false);
    m_messageTextView->setScrollEnabled(false);
    m_messageTextView->setShowsVerticalScrollIndicator(false);
    m_messageTextView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_deliveryLabel->initWithFrame(CGRectZero);
    m_deliveryLabel->setFont(UIFont::systemFontOfSize(15));
    m_deliveryLabel->setTextColor(
        UIColor::colorWithRedGreenBlueAlpha(200 / 255.0, 80 / 255.0, 0, 1));
    m_deliveryLabel->setTextAlignment(NSTextAlignmentRight);
    m_deliveryLabel->setHidden(true);
    addSubview(m_timeLabel.get());
    addSubview(m_messageBackground.get());
    addSubview(m_deliveryLabel.get());
    m_messageBackground->addSubview(m_messageTextView.get());

    const uik::ViewsDictionary time{{"m_timeLabel", m_timeLabel.get()}};
    constrain(this, "H:|-0-[m_timeLabel]-0-|", {}, time);
    constrain(this, "V:|-0-[m_timeLabel(==timeHeight)]", {{"timeHeight", 28}}, time);
    const uik::ViewsDictionary text{{"m_messageTextView", m_messageTextView.get()}};
    constrain(m_messageBackground.get(), "H:|-left-[m_messageTextView]-right-|",
              {{"left", 10}, {"right", 10}}, text);
    constrain(m_messageBackground.get(), "V:|-top-[m_messageTextView]-bottom-|",
              {{"top", 8}, {"bottom", 10}}, text);
    setContentAlignment(1);
}

void MessageCell::setContentAlignment(int64_t side) {
    m_contentAligment = side;
    setSubviewsAutoresizeMask();
}

void MessageCell::setSubviewsAutoresizeMask() {
    m_messageBackground->setAutoresizingMask(m_contentAligment == 1
                                                 ? UIViewAutoresizingFlexibleLeftMargin
                                                 : UIViewAutoresizingFlexibleRightMargin);
}

CGSize MessageCell::bubbleSizeForTextSize(CGSize textSize) {
    float width = static_cast<float>(textSize.width + 45);
    if (width < 100.0f) width = 100.0f;
    return {width, textSize.height + 28};
}

CGSize MessageCell::messageSizeWithSizeParam(CGSize size, MessageParam* message) {
    const std::string text = message ? message->message().toString() : std::string();
    // 20 + 10 + 10 + 25 points of bubble margins and tail.
    const CGSize measured = StringSize::sizeForStringWithFontFontSizeSize(
        text, UIFont::systemFontOfSize(kFontSize), kFontSize, {size.width - 65, size.height});
    // Whole points: a stretched bubble drawn at a fractional size shows seams between its
    // slices.
    return bubbleSizeForTextSize({std::ceil(measured.width), std::ceil(measured.height)});
}

CGSize MessageCell::boundingRectWithSizeParam(CGSize size, MessageParam* message) {
    const CGFloat mark = deliveryMark(message).empty() ? 0 : kMarkHeight;
    return {size.width, messageSizeWithSizeParam(size, message).height + 30 + mark};
}

std::string MessageCell::deliveryMark(MessageParam* message) {
    if (!message || message->isReceive() || message->undelivered() <= 0) return {};
    // Nobody to keep it for: it will never be delivered, not "yet".
    if (message->addressees() == 0) return oc::localizedText("frm_message_reached_no_one");
    if (message->addressees() <= 1) return oc::localizedText("frm_message_not_delivered");
    return oc::localizedFormat("frm_message_not_delivered_count",
                               static_cast<long>(message->undelivered()),
                               static_cast<long>(message->addressees()));
}

void MessageCell::setMessageParam(MessageParam* message) {
    if (!message) {
        m_timeLabel->setText("");
        m_messageTextView->setText("");
        m_messageBackground->setFrame(CGRectZero);
        m_messageBackground->setImage(nullptr);
        m_deliveryLabel->setText("");
        m_deliveryLabel->setHidden(true);
        return;
    }
    setContentAlignment(message->isReceive() ? 0 : 1);
    const CGFloat width = bounds().size.width;
    const CGSize bubble =
        messageSizeWithSizeParam({width, std::numeric_limits<float>::max()}, message);
    m_timeLabel->setText(message->messageSendTimeString());
    m_messageTextView->setText(message->message().toString());
    // The bubble is as wide as its size: 20 points more would reach past the cell's right
    // edge and lose the sent bubble's corners there.
    if (m_contentAligment == 1) {
        m_messageBackground->setFrame(
            CGRectMake(width - 10 - bubble.width, 30, bubble.width, bubble.height));
        m_messageBackground->setImage(m_sendMsgBg);
    } else {
        m_messageBackground->setFrame(CGRectMake(10, 30, bubble.width, bubble.height));
        m_messageBackground->setImage(m_receMsgBg);
    }
    // Under the sent bubble, ending where it ends.
    const std::string mark = deliveryMark(message);
    m_deliveryLabel->setText(mark);
    m_deliveryLabel->setHidden(mark.empty());
    m_deliveryLabel->setFrame(
        mark.empty() ? CGRectZero : CGRectMake(10, 30 + bubble.height, width - 30, kMarkHeight));
}
