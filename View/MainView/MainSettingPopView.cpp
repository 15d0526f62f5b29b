#include "View/MainView/MainSettingPopView.h"

#include "View/Classroom/Classroom.h"

Classroom& MainSettingPopView::classroom() const {
    return m_classroom ? *m_classroom : *Classroom::shareInstance();
}

UIView* MainSettingPopView::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    m_rows = setting_rows::all();
    m_dataListView = fnd::make<UITableView>();
    m_dataListView->initWithFrame(contentView()->bounds());
    m_dataListView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                        UIViewAutoresizingFlexibleHeight);
    m_dataListView->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    m_dataListView->setShowsVerticalScrollIndicator(false);
    m_dataListView->setBounces(false);
    m_dataListView->setDataSource(this);
    m_dataListView->setDelegate(this);
    setView(m_dataListView.get());
    return this;
}

NSInteger MainSettingPopView::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    return static_cast<NSInteger>(m_rows.size());
}

fnd::Ref<UITableViewCell> MainSettingPopView::tableViewCellForRowAtIndexPath(UITableView* table,
                                                                             NSIndexPath path) {
    auto cell = table->dequeueReusableCellWithIdentifier(setting_rows::kReuseIdentifier);
    if (!cell) cell = setting_rows::makeCell();
    const auto row = static_cast<size_t>(path.row());
    if (row < m_rows.size()) setting_rows::showRow(*cell, m_rows[row], classroom());
    return cell;
}

void MainSettingPopView::tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath path) {
    const auto row = static_cast<size_t>(path.row());
    if (row >= m_rows.size() || !setting_rows::isEnabled(m_rows[row], classroom())) return;
    if (auto* d = m_cDelegate.get())
        d->settingChoicePopupViewClickedItemAtIndex(this, m_rows[row].type);
}
