#include "Platform/UIKit/Controllers/UITableViewController.h"

#include "Platform/UIKit/Core/UIScreen.h"

UITableViewController* UITableViewController::initWithStyle(UITableViewStyle style) {
    init();
    m_style = style;
    return this;
}

UITableView* UITableViewController::tableView() { return static_cast<UITableView*>(view()); }

void UITableViewController::loadView() {
    auto table = fnd::make<UITableView>();
    table->initWithFrameStyle(UIScreen::mainScreen()->bounds(), m_style);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table.get());
}

void UITableViewController::viewWillAppear(bool animated) {
    if (!m_clearsSelection) return;
    for (const auto& ip : tableView()->indexPathsForSelectedRows())
        tableView()->deselectRowAtIndexPathAnimated(ip, animated);
}
