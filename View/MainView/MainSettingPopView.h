// MainSettingPopView: the settings menu as a popup dialog, with the same entries and rules as
// the popover's table (rows of 40 points). It reports the chosen entry's type and stays open.
// The console opens the popover form; this is the same list as a popup. Main thread only.
#pragma once

#include "Library/LibOcCustom/CPopupView.h"
#include "View/MainView/SettingRows.h"

class MainSettingPopView;

class SettingPopupViewDelegate {
public:
    virtual ~SettingPopupViewDelegate() = default;
    virtual void settingChoicePopupViewClickedItemAtIndex(MainSettingPopView*, int64_t) {}
};

class MainSettingPopView : public CPopupView,
                           public UITableViewDataSource,
                           public UITableViewDelegate {
public:
    static constexpr CGFloat kRowHeight = 40;

    // The classroom whose state the rows show (none: the process's shared one).
    explicit MainSettingPopView(Classroom* classroom = nullptr) : m_classroom(classroom) {}
    UIView* initWithFrame(CGRect frame) override;

    template <class T>
    void setC_delegate(T* d) {
        m_cDelegate = fnd::WeakProtocol<SettingPopupViewDelegate>(d);
    }
    UITableView* dataListView() const { return m_dataListView.get(); }

    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath) override {
        return kRowHeight;
    }
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath path) override;

private:
    Classroom& classroom() const;

    Classroom* m_classroom;
    std::vector<SettingRow> m_rows;
    fnd::Ref<UITableView> m_dataListView;
    fnd::WeakProtocol<SettingPopupViewDelegate> m_cDelegate;
};
