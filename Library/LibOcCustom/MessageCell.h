// MessageCell: one class message in the chat list: the send time across the top and the text
// in a bubble under it, on the right for messages the teacher sent and on the left for
// received ones. A sent message that some student has not got yet carries a mark under its
// bubble (how many, when it went to several). The list gives each row the height
// boundingRectWithSizeParam answers. Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/UIExtView.h"

class MessageParam;

class MessageCell : public UIExtView {
public:
    UIView* initWithFrame(CGRect frame) override;

    // Null empties the cell and takes the bubble away.
    void setMessageParam(MessageParam* message);
    void setSendMsgBackground(fnd::Ref<UIImage> image) { m_sendMsgBg = std::move(image); }
    void setReceMsgBackground(fnd::Ref<UIImage> image) { m_receMsgBg = std::move(image); }
    // 1: the bubble on the right (sent); 0: on the left (received).
    void setContentAlignment(int64_t side);

    // The bubble for a message laid out within `size`.
    static CGSize messageSizeWithSizeParam(CGSize size, MessageParam* message);
    // The row: the given width and the bubble's height plus the time line (and the mark).
    static CGSize boundingRectWithSizeParam(CGSize size, MessageParam* message);
    // The mark under a sent message some student has not got yet; "" for none.
    static std::string deliveryMark(MessageParam* message);
    static constexpr CGFloat kMarkHeight = 24;
    // The bubble around text that measures `textSize`: margins added, at least 100 wide.
    static CGSize bubbleSizeForTextSize(CGSize textSize);

    BaseLabel* timeLabel() const { return m_timeLabel.get(); }
    BaseImageView* messageBackground() const { return m_messageBackground.get(); }
    BaseTextView* messageTextView() const { return m_messageTextView.get(); }
    BaseLabel* deliveryLabel() const { return m_deliveryLabel.get(); }

private:
    void createView();
    void setSubviewsAutoresizeMask();

    fnd::Ref<BaseLabel> m_timeLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseImageView> m_messageBackground = fnd::make<BaseImageView>();
    fnd::Ref<BaseTextView> m_messageTextView = fnd::make<BaseTextView>();
    fnd::Ref<BaseLabel> m_deliveryLabel = fnd::make<BaseLabel>();
    int64_t m_contentAligment = 1;
    fnd::Ref<UIImage> m_sendMsgBg;
    fnd::Ref<UIImage> m_receMsgBg;
};
