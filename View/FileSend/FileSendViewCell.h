// FileSendViewCell: the grid cell that shows one FileSendViewItem: icon, name and description
// on the left, status and date (or a progress bar with its percent while sending, or a "send
// again" button) on the right, and a delete button. Taps go to the delegate; the cell never changes
// its item. Main thread only.
#pragma once

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/UIExtView.h"
#include "Platform/UIKit/Controls/UIProgressView.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"
#include "View/FileSend/FileSendViewItem.h"

// Each report reaches only a delegate that overrides it.
class FileSendViewCellDelegate {
public:
    virtual ~FileSendViewCellDelegate() = default;
    virtual void onItemClickedWithSender(FileSendViewItem*, UIGestureRecognizer*) {}
    virtual void onItemDelete(FileSendViewItem*) {}
    virtual void onItemResend(FileSendViewItem*) {}
};

class FileSendViewCell : public UIExtView, public UIGestureRecognizerDelegate {
public:
    static constexpr CGFloat kIconSide = 32, kDeleteSide = 50;

    UIView* initWithFrame(CGRect frame) override;

    FileSendViewItem* item() const { return m_item.get(); }
    void setItem(fnd::Ref<FileSendViewItem> item);
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<FileSendViewCellDelegate>(d);
    }

    std::optional<bool> gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                            UITouch* touch) override;

    // Read by tests.
    UIImageView* fileIcon() const { return m_fileIcon.get(); }
    UILabel* fileNameLabel() const { return m_fileNameLabel.get(); }
    UILabel* fileDescLabel() const { return m_fileDescLabel.get(); }
    UILabel* fileStatusLabel() const { return m_fileStatusLabel.get(); }
    UILabel* fileDateLabel() const { return m_fileDateLabel.get(); }
    UIProgressView* fileSendProgress() const { return m_fileSendProgress.get(); }
    UILabel* fileSendProgressLabel() const { return m_fileSendProgressLabel.get(); }
    UIButton* deleteButton() const { return m_deleteButton.get(); }
    UIButton* resendButton() const { return m_resendButton.get(); }

private:
    void tapped(UIGestureRecognizer* recognizer);
    void deletePressed();
    void resendPressed();

    fnd::Ref<BaseImageView> m_fileIcon = fnd::make<BaseImageView>();
    fnd::Ref<BaseLabel> m_fileNameLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseLabel> m_fileDescLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseLabel> m_fileStatusLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseLabel> m_fileDateLabel = fnd::make<BaseLabel>();
    fnd::Ref<UIProgressView> m_fileSendProgress = fnd::make<UIProgressView>();
    fnd::Ref<BaseLabel> m_fileSendProgressLabel = fnd::make<BaseLabel>();
    // The state and date column: room for the bar, its percent and "Send again" at least.
    static constexpr CGFloat kSideMinWidth = 180, kSidePadding = 4;
    fnd::Ref<NSLayoutConstraint> m_sideWidth;
    fnd::Ref<BaseButton> m_deleteButton = BaseButton::button();
    fnd::Ref<BaseButton> m_resendButton = BaseButton::button();
    fnd::Ref<UITapGestureRecognizer> m_tapGesture = fnd::make<UITapGestureRecognizer>();
    fnd::Ref<FileSendViewItem> m_item;
    fnd::WeakProtocol<FileSendViewCellDelegate> m_delegate;
};
