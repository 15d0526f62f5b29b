// FileBrowserViewCell: one row of the file browser: on the left the entry's icon, name and
// size (a tap there opens a folder or shows a file's path), on the right a tick box (a tap
// anywhere there toggles it). Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/UIExtView.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "View/FileSend/FileBrowserItemNew.h"

// Each report reaches only a delegate that overrides it.
class FileBrowserViewCellDelegate {
public:
    virtual ~FileBrowserViewCellDelegate() = default;
    virtual void onClickItemFile(bool /*directory*/, const std::string& /*name*/) {}
    virtual void onItemSelectedFile(bool /*selected*/, const std::string& /*name*/) {}
};

class FileBrowserViewCell : public UIExtView {
public:
    static constexpr CGFloat kRightWidth = 130;

    UIView* initWithFrame(CGRect frame) override;

    FileBrowserItemNew* fileBrowserItem() const { return m_item.get(); }
    void setFileBrowserItem(fnd::Ref<FileBrowserItemNew> item);
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<FileBrowserViewCellDelegate>(d);
    }
    bool bSelected() const { return m_selectedButton->isSelected(); }
    void setSelected(bool selected) { m_selectedButton->setSelected(selected); }

    // Read by tests.
    UIView* leftView() const { return m_leftView.get(); }
    UIView* rightView() const { return m_rightView.get(); }
    UIImageView* fileIcon() const { return m_fileIcon.get(); }
    UILabel* fileNameLabel() const { return m_fileNameLabel.get(); }
    UILabel* fileDescLabel() const { return m_fileDescLabel.get(); }
    UIButton* selectedButton() const { return m_selectedButton.get(); }

private:
    void leftTapped(UIGestureRecognizer*);
    void rightTapped(UIGestureRecognizer*);
    void toggle();

    fnd::Ref<BaseView> m_leftView = fnd::make<BaseView>();
    fnd::Ref<BaseView> m_rightView = fnd::make<BaseView>();
    fnd::Ref<BaseImageView> m_fileIcon = fnd::make<BaseImageView>();
    fnd::Ref<BaseLabel> m_fileNameLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseLabel> m_fileDescLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseButton> m_selectedButton = BaseButton::button();
    fnd::Ref<UITapGestureRecognizer> m_tapLeftGesture = fnd::make<UITapGestureRecognizer>();
    fnd::Ref<UITapGestureRecognizer> m_tapRightGesture = fnd::make<UITapGestureRecognizer>();
    fnd::Ref<FileBrowserItemNew> m_item;
    fnd::WeakProtocol<FileBrowserViewCellDelegate> m_delegate;
};
