#include "Library/LibOcCustom/CustomPopViewController.h"

#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Containers/UITableViewCell.h"

namespace {
constexpr const char* kCellIdentifier = "menuCell";
constexpr CGFloat kTabletRowHeight = 60;
constexpr CGFloat kPhoneRowHeight = 35;
constexpr NSInteger kTitleLines = 2;
}  // namespace

fnd::Ref<CustomPopViewController> CustomPopViewController::CustomPopViewControllerWithAndStyle(
    std::vector<fnd::Ref<CustomPopViewControllerItem>> items, UITableViewStyle style) {
    auto c = fnd::make<CustomPopViewController>();
    c->initWithStyle(style);
    c->m_itemArr = std::move(items);
    return c;
}

void CustomPopViewController::setItemArr(std::vector<fnd::Ref<CustomPopViewControllerItem>> items) {
    m_itemArr = std::move(items);
    if (isViewLoaded()) tableView()->reloadData();
}

void CustomPopViewController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    UITableView* table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    table->setShowsVerticalScrollIndicator(false);
    table->setBounces(false);
    const bool tablet = UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
    table->setRowHeight(tablet ? kTabletRowHeight : kPhoneRowHeight);
}

NSInteger CustomPopViewController::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    return static_cast<NSInteger>(m_itemArr.size());
}

fnd::Ref<UITableViewCell> CustomPopViewController::tableViewCellForRowAtIndexPath(
    UITableView* table, NSIndexPath ip) {
    fnd::Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = fnd::make<UITableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kCellIdentifier);
        cell->textLabel()->setNumberOfLines(kTitleLines);
        cell->textLabel()->setLineBreakMode(NSLineBreakByWordWrapping);
        auto touched = fnd::make<UIImageView>();
        touched->initWithImage(UIImage::imageNamed("option_menu_pressed.png"));
        cell->setSelectedBackgroundView(touched.get());
    }
    auto background = fnd::make<UIImageView>();
    background->initWithFrame(CGRectZero);
    const auto row = static_cast<size_t>(ip.row());
    if (row < m_itemArr.size()) {
        const auto& item = m_itemArr[row];
        cell->imageView()->setImage(item->img);
        cell->textLabel()->setText(item->title);
        cell->textLabel()->setTextColor(UIColor::darkGrayColor());
        if (item->selected) background->setImage(UIImage::imageNamed("option_menu_selected.png"));
    }
    cell->setBackgroundView(background.get());
    return cell;
}

void CustomPopViewController::tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath ip) {
    const auto row = static_cast<size_t>(ip.row());
    if (row >= m_itemArr.size()) return;
    fnd::Ref<CustomPopViewControllerItem> item = m_itemArr[row];
    if (auto target = item->target.lock(); target && item->callFun)
        item->callFun(target.get(), this);
}
