#include "View/Options/OptionCellItem.h"

fnd::Ref<OptionCellItem> OptionCellItem::itemWithTitleCellItemType(const std::string& title,
                                                                   int32_t cellItemType) {
    auto item = fnd::make<OptionCellItem>();
    item->m_title = title;
    item->m_cellItemType = cellItemType;
    item->m_showAcessory = true;
    item->m_showDetail = false;
    return item;
}

void OptionCellItem::setOn(bool on) {
    m_on = on;
    // A copy: the callback may replace the item's callback meanwhile.
    if (SwitchChangeBlock block = m_switchChangeBlock) block(this);
}
