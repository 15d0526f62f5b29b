#include "View/Options/OptionTableViewCell.h"

void OptionTableViewCell::setFrame(CGRect frame) {
    frame.origin.x += kSideInset;
    frame.size.width -= 2 * kSideInset;
    UITableViewCell::setFrame(frame);
}

void OptionTableViewCell::setCellItem(OptionCellItem* item) {
    m_cellItem = item;
    if (!item) return;
    textLabel()->setText(item->title());
    if (UILabel* detail = detailTextLabel())
        detail->setText(item->isShowDetail() ? item->detail() : std::string());
    if (!item->isShowAcessory()) {
        setAccessoryView(nullptr);
        setAccessoryType(UITableViewCellAccessoryNone);
        return;
    }
    switch (item->cellItemType()) {
        case OptionCellItemTypeSwitch:
            if (!m_switch) {
                m_switch = fnd::make<UISwitch>();
                m_switch->initWithFrame(CGRectZero);
                m_switch->addTargetActionForControlEvents(this, &OptionTableViewCell::switchChange,
                                                          UIControlEventValueChanged);
            }
            m_switch->setOn(item->isOn());
            setAccessoryType(UITableViewCellAccessoryNone);
            setAccessoryView(m_switch.get());
            setSelectionStyle(UITableViewCellSelectionStyleNone);
            break;
        case OptionCellItemTypeAddButton:
            if (!m_btn) m_btn = UIButton::buttonWithType(UIButtonTypeContactAdd);
            setAccessoryType(UITableViewCellAccessoryNone);
            setAccessoryView(m_btn.get());
            setSelectionStyle(UITableViewCellSelectionStyleNone);
            break;
        default:
            setAccessoryView(nullptr);
            setAccessoryType(static_cast<UITableViewCellAccessoryType>(item->cellItemType()));
            setSelectionStyle(UITableViewCellSelectionStyleBlue);
            break;
    }
}

void OptionTableViewCell::switchChange() {
    if (m_cellItem && m_switch) m_cellItem->setOn(m_switch->isOn());
}
