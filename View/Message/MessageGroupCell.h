// MessageGroupCell: one talk in the message panel's list: a new-message mark, the talk's name
// with its message count, its last message and that message's time. A left swipe shows a red
// delete button at the right, a right swipe hides it; the swipe recognizer's direction records
// which of the two the row shows. A tap selects the talk. Main thread only.
#pragma once

#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/UIExtView.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"
#include "View/Message/TalkItem.h"

class MessageGroupCellDelegate {
public:
    virtual ~MessageGroupCellDelegate() = default;
    virtual void groupDelete(TalkItem* talk) = 0;
    virtual void groupSelected(TalkItem* talk) = 0;
};

class MessageGroupCell : public UIExtView {
public:
    static constexpr CGFloat kDeleteWidth = 100;

    UIView* initWithFrame(CGRect frame) override;
    // Shows the talk, with the delete button as the talk last left it.
    void setTaklItem(TalkItem* talk);
    TalkItem* talkItem() const { return m_talkItem.get(); }
    // Shows or hides the delete button; nothing when it is so already.
    void setEdit(bool edit);
    bool isEditing() const;
    void receiveGesture(UIGestureRecognizer* recognizer);
    void deleteButtonPressed();
    void groupSelected();
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<MessageGroupCellDelegate>(d);
    }

    // The time text of a talk: "(date)" of its last message; none without messages.
    static std::string timeTextOfTalk(const TalkItem& talk);

    BaseView* contentArea() const { return m_contentView.get(); }
    BaseLabel* talkNameLabel() const { return m_talkNameLabel.get(); }
    BaseLabel* messageLabel() const { return m_messageLabel.get(); }
    BaseLabel* timeLabel() const { return m_timeLabel.get(); }
    BaseImageView* newMessageIcon() const { return m_newMessageIcon.get(); }
    BaseButton* deleteButton() const { return m_deleteButton.get(); }

private:
    void layoutContent();
    void layoutDeleteButton();

    fnd::Ref<TalkItem> m_talkItem;
    fnd::Ref<BaseView> m_contentView = fnd::make<BaseView>();
    fnd::Ref<BaseLabel> m_talkNameLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseLabel> m_messageLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseLabel> m_timeLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseImageView> m_newMessageIcon = fnd::make<BaseImageView>();
    fnd::Ref<BaseButton> m_deleteButton = BaseButton::button();
    fnd::Ref<UISwipeGestureRecognizer> m_swipGesture = fnd::make<UISwipeGestureRecognizer>();
    fnd::Ref<UITapGestureRecognizer> m_tapGesture = fnd::make<UITapGestureRecognizer>();
    std::vector<fnd::Ref<NSLayoutConstraint>> m_arrDeleteConstraints;
    std::vector<fnd::Ref<NSLayoutConstraint>> m_arrNoramlConstraints;
    fnd::WeakProtocol<MessageGroupCellDelegate> m_delegate;
};
