#include "View/MainView/MainSettingViewController.h"

#include "Platform/Foundation/Device.h"
#include "View/Classroom/Classroom.h"

MainSettingViewController::MainSettingViewController(Classroom* classroom)
    : m_classroom(classroom) {}

Classroom& MainSettingViewController::classroom() const {
    return m_classroom ? *m_classroom : *Classroom::shareInstance();
}

MainSettingViewController* MainSettingViewController::initWithStyle(UITableViewStyle style) {
    UITableViewController::initWithStyle(style);
    m_rows = setting_rows::all();
    return this;
}

void MainSettingViewController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    UITableView* table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    table->setShowsVerticalScrollIndicator(false);
    table->setBounces(false);
}

NSInteger MainSettingViewController::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    return static_cast<NSInteger>(m_rows.size());
}

std::optional<CGFloat> MainSettingViewController::tableViewHeightForRowAtIndexPath(UITableView*,
                                                                                   NSIndexPath) {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad ? 60 : 35;
}

fnd::Ref<UITableViewCell> MainSettingViewController::tableViewCellForRowAtIndexPath(
    UITableView* table, NSIndexPath path) {
    auto cell = table->dequeueReusableCellWithIdentifier(setting_rows::kReuseIdentifier);
    if (!cell) cell = setting_rows::makeCell();
    const auto row = static_cast<size_t>(path.row());
    if (row < m_rows.size()) setting_rows::showRow(*cell, m_rows[row], classroom());
    return cell;
}

void MainSettingViewController::tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath path) {
    const auto row = static_cast<size_t>(path.row());
    if (row >= m_rows.size() || !setting_rows::isEnabled(m_rows[row], classroom())) return;
    if (auto* d = m_delegate.get()) d->clickedSetting(m_rows[row].type);
}
