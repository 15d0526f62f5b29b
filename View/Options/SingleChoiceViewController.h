// SingleChoiceViewController: a list of choices with a check mark on the current one. A tap
// on another row moves the mark and tells the delegate the row; the list never closes itself
// (the teacher goes back with the navigation bar). Made by a page's segue each time; main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/Controllers/UITableViewController.h"

class SingleChoiceViewController;

class SingleChoiceSelectedDelegate {
public:
    virtual ~SingleChoiceSelectedDelegate() = default;
    virtual void singleChoiceClickedItemAtIndex(SingleChoiceViewController* list,
                                                NSInteger index) = 0;
};

class SingleChoiceViewController : public UITableViewController {
public:
    static constexpr const char* kCellIdentifier = "classes cell";
    static constexpr CGFloat kRowHeight = 50;

    // Made with initWithStyle(UITableViewStylePlain).
    SingleChoiceViewController();
    void viewDidLoad() override;

    // An absent array is ignored.
    void setDataArray(const std::vector<std::string>* choices);
    const std::vector<std::string>& dataArray() const { return m_dataArray; }
    // Kept only when a data array is set and the index lies within it.
    void setDefaultSelectedIndex(uint64_t index);
    uint64_t defaultSelectedIndex() const { return m_nDefaultSelected; }
    uint64_t currentSelectedIndex() const { return m_nCurrentSelected; }
    template <class T>
    void setChoiceSelectedDelegate(T* d) {
        m_choiceSelectedDelegate = fnd::WeakProtocol<SingleChoiceSelectedDelegate>(d);
    }
    SingleChoiceSelectedDelegate* choiceSelectedDelegate() const {
        return m_choiceSelectedDelegate.get();
    }

    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath) override {
        return kRowHeight;
    }
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath path) override;

private:
    fnd::WeakProtocol<SingleChoiceSelectedDelegate> m_choiceSelectedDelegate;
    std::vector<std::string> m_dataArray;
    bool m_hasData = false;
    uint64_t m_nDefaultSelected = 0;
    uint64_t m_nCurrentSelected = 0;
};
