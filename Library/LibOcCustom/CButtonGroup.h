// CButtonGroup: ties buttons together as a radio group (one selected, and disabled so a
// second touch does nothing; where its owner enables it again, a touch of it is told again) or
// as a multiple-choice group, and tells its delegate which button became selected. It lays nothing
// out and holds the buttons it is given. Main thread.
#pragma once

#include <vector>

#include "Platform/UIKit/Controls/UIButton.h"

class CButtonGroup;

class CButtonGroupDelegate {
public:
    virtual ~CButtonGroupDelegate() = default;
    virtual void buttonGroupButtonSelectedAtIndex(CButtonGroup*, uint64_t) {}
};

class CButtonGroup : public NSObject {
public:
    ~CButtonGroup() override;

    void addButton(UIButton* button);
    // A button already in the group stays where it is; the index is capped at the end.
    bool insertButtonAtIndex(UIButton* button, size_t index);
    void removeButtonAtIndex(size_t index);
    void clear();

    std::vector<fnd::Ref<UIButton>> buttons() const { return m_arrButton; }
    std::vector<fnd::Ref<UIButton>> selectedButtons() const { return m_arrSelecteds; }
    UIButton* buttonAtIndex(size_t index) const;

    // Acts as a touch of the button when it is not selected and `selected` is asked; unselects
    // it, untold, when it is selected and not `selected`.
    void setButtonSelectedForIndex(bool selected, size_t index);
    // Acts as a touch of `button` (the last one when none) unless it is selected already.
    void selectLastButton(UIButton* button);
    void buttonClicked(NSObject* sender);

    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<CButtonGroupDelegate>(d);
    }
    CButtonGroupDelegate* delegate() const { return m_delegate.get(); }
    bool bMultiple() const { return m_bMultiple; }
    void setBMultiple(bool multiple) { m_bMultiple = multiple; }

private:
    void unselect(UIButton* b);
    std::vector<fnd::Ref<UIButton>> m_arrButton;
    std::vector<fnd::Ref<UIButton>> m_arrSelecteds;
    bool m_bMultiple = false;
    fnd::WeakProtocol<CButtonGroupDelegate> m_delegate;
};
