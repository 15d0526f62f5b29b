// UIAlertChoiceView: a popup whose content is a list of lines; the picked line carries the
// check mark and is reported to the choice delegate; empty lines take no room. The caller
// sets title and buttons and closes it. Main thread only.
#pragma once

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/CheckmarkList.h"

class UIAlertChoiceView;

class UIAlertChoiceViewDelegate {
public:
    virtual ~UIAlertChoiceViewDelegate() = default;
    virtual void itemChoicePopupViewClickedItemAtIndex(UIAlertChoiceView*, NSInteger) {}
};

class UIAlertChoiceView : public CPopupView {
public:
    UIAlertChoiceView();

    void setDataArray(const std::vector<std::string>& lines);
    const std::vector<std::string>& dataArray() const { return m_list->lines(); }
    // Marks the row without telling the delegate; out of range selects nothing.
    void setDefaultSelectedIndex(size_t index);
    template <class T>
    void setChoiceSelectedDelegate(T* d) {
        m_choiceSelectedDelegate = fnd::WeakProtocol<UIAlertChoiceViewDelegate>(d);
    }
    int64_t data() const { return m_data; }
    void setData(int64_t d) { m_data = d; }
    UITableView* dataListView() const { return m_dataListView.get(); }

protected:
    fnd::Ref<BaseView> createContentView() override;

private:
    fnd::Ref<CheckmarkList> m_list = fnd::make<CheckmarkList>(true);
    fnd::Ref<UITableView> m_dataListView;
    fnd::WeakProtocol<UIAlertChoiceViewDelegate> m_choiceSelectedDelegate;
    int64_t m_data = 0;
};
