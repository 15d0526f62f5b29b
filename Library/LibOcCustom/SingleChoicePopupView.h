// SingleChoicePopupView: a popup listing texts of which the user picks one; the picked row
// carries the check mark and is reported to the choice delegate. The popup stays open: the
// delegate closes it. Where a choice is not the only way out its owner gives it a Cancel
// (setCancelItem). Main thread only.
#pragma once

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/CheckmarkList.h"

class SingleChoicePopupView;

class SingleChoicePopupViewDelegate {
public:
    virtual ~SingleChoicePopupViewDelegate() = default;
    virtual void singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView*, NSInteger) {}
};

class SingleChoicePopupView : public CPopupView {
public:
    UIView* initWithFrame(CGRect frame) override;

    // Replaces the texts; the list shows them on its next reload.
    void setDataArray(const std::vector<std::string>& texts) { m_list->lines() = texts; }
    const std::vector<std::string>& dataArray() const { return m_list->lines(); }
    void setDefaultSelectedIndex(NSInteger row);
    template <class T>
    void setChoiceSelectedDelegate(T* d) {
        m_choiceSelectedDelegate = fnd::WeakProtocol<SingleChoicePopupViewDelegate>(d);
    }
    UITableView* dataListView() const { return m_dataListView.get(); }

private:
    fnd::Ref<CheckmarkList> m_list = fnd::make<CheckmarkList>(false);
    fnd::Ref<UITableView> m_dataListView;
    fnd::WeakProtocol<SingleChoicePopupViewDelegate> m_choiceSelectedDelegate;
};
