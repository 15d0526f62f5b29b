// CustomPopViewController: a table of icon-and-text actions for a popover; choosing a row
// calls the item's operation on its target, with the controller as argument, while the
// target lives. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Foundation/Image.h"
#include "Platform/UIKit/Controllers/UITableViewController.h"

class CustomPopViewController;

class CustomPopViewControllerItem : public NSObject {
public:
    template <class T>
    static fnd::Ref<CustomPopViewControllerItem> ItemWithTitleTargetCall(
        fnd::Ref<UIImage> img, const std::string& title, T* target,
        void (T::*call)(CustomPopViewController*)) {
        auto item = fnd::make<CustomPopViewControllerItem>();
        item->img = std::move(img);
        item->title = title;
        item->target = fnd::Weak<NSObject>(target);
        item->callFun = [call](NSObject* t, CustomPopViewController* c) {
            (static_cast<T*>(t)->*call)(c);
        };
        return item;
    }

    fnd::Ref<UIImage> img;
    std::string title;
    std::function<void(NSObject*, CustomPopViewController*)> callFun;
    fnd::Weak<NSObject> target;
    bool selected = false;
};

class CustomPopViewController : public UITableViewController {
public:
    static fnd::Ref<CustomPopViewController> CustomPopViewControllerWithAndStyle(
        std::vector<fnd::Ref<CustomPopViewControllerItem>> items, UITableViewStyle style);

    const std::vector<fnd::Ref<CustomPopViewControllerItem>>& itemArr() const { return m_itemArr; }
    void setItemArr(std::vector<fnd::Ref<CustomPopViewControllerItem>> items);

    void viewDidLoad() override;
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath ip) override;
    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath ip) override;

private:
    std::vector<fnd::Ref<CustomPopViewControllerItem>> m_itemArr;
};
