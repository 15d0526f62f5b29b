// ClassManageListViewCell: one row of the class manager: the class name (a tap renames), the
// export button and the delete button; each reports the row's class name to the delegate.
// Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/UIExtView.h"

class ClassManageListViewCellDelegate {
public:
    virtual ~ClassManageListViewCellDelegate() = default;
    virtual void renameClassPressed(const std::string& name) = 0;
    virtual void deleteButtonPressed(const std::string& name) = 0;
    virtual void saveButtonPressed(const std::string& name) = 0;
};

class ClassManageListViewCell : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "classManageListViewCell";

    UIView* initWithFrame(CGRect frame) override;
    void layoutSubviews() override;

    void setClassName(const std::string& name) { m_nameLabel->setText(name); }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<ClassManageListViewCellDelegate>(d);
    }

    BaseLabel* nameLabel() const { return m_nameLabel.get(); }
    BaseButton* saveButton() const { return m_saveButton.get(); }
    BaseButton* deleteButton() const { return m_deleteButton.get(); }

private:
    void nameTapped(UIGestureRecognizer*);
    void savePressed();
    void deletePressed();

    fnd::Ref<BaseLabel> m_nameLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseButton> m_deleteButton = BaseButton::button();
    fnd::Ref<BaseButton> m_saveButton = BaseButton::button();
    fnd::WeakProtocol<ClassManageListViewCellDelegate> m_delegate;
    fnd::Ref<UITapGestureRecognizer> m_tapGesture = fnd::make<UITapGestureRecognizer>();
};
