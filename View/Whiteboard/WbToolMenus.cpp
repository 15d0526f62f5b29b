#include "View/Whiteboard/WbToolMenus.h"

#include <algorithm>
#include <vector>

#include "Platform/Foundation/Bundle.h"

namespace wbtools {

bool HasTag(std::span<const ItemRow> rows, int tag) {
    return std::any_of(rows.begin(), rows.end(), [tag](const ItemRow& r) { return r.tag == tag; });
}

ToolFamilies::ToolFamilies(menuContentView* pens, menuContentView* shapes, menuContentView* erasers)
    : m_families{
          {{pens, kPenItems[0].tag}, {shapes, kRectangleType}, {erasers, kEraseItems[0].tag}}} {}

void ToolFamilies::remember(const menuContentView* list, int tag) {
    for (Family& family : m_families)
        if (family.list == list) family.last = tag;
}

bool ToolFamilies::takeUp(const UIView* menu, menuContentViewDelegate& delegate) const {
    for (const Family& family : m_families) {
        if (!menu || family.list != menu) continue;
        delegate.menuContentViewItemSelectedWidthTag(family.list, family.last);
        return true;
    }
    return false;
}

fnd::Ref<menuContentView> MakeToolList(menuContentViewDelegate* delegate,
                                       std::span<const ItemRow> rows, int rowCount, int columns,
                                       bool titled) {
    std::vector<fnd::Ref<menuItem>> items;
    for (const ItemRow& row : rows) {
        auto item = fnd::make<menuItem>();
        item->menuTag = row.tag;
        item->menuIcon = UIImage::imageNamed(row.icon);
        if (*row.text) item->menuText = NSLocalizedString(row.text, "");
        items.push_back(item);
    }
    auto list = fnd::make<menuContentView>();
    list->initWithFrame(CGRectZero);
    list->set_delegate(delegate);
    list->setHidden(true);
    list->setItems(std::move(items));
    list->setRowColoumnNum(rowCount, columns);
    list->setShowHorizontalSplitLine(titled);
    list->setShowItemTitle(titled);
    list->layoutMenuItems();
    list->setFrame(CGRectMake(0, 0, list->getViewWidth(), list->getViewHeight()));
    return list;
}

}  // namespace wbtools
