// OptionCellItem: one row of an options page: its title, its second text, the kind of
// accessory it shows and the state of its switch. Setting the state tells the row's switch
// callback, which is how a page hears its switches. Owned by its page for the page's life.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Foundation/Object.h"

// Accessory kinds of a row; 0-3 are the table cell's accessory types of the same numbers.
enum OptionCellItemType : int32_t {
    OptionCellItemTypeNone = 0,
    OptionCellItemTypeDisclosureIndicator = 1,
    OptionCellItemTypeDetailDisclosureButton = 2,
    OptionCellItemTypeCheckmark = 3,
    OptionCellItemTypeSwitch = 4,
    OptionCellItemTypeAddButton = 5,
};

class OptionCellItem : public NSObject {
public:
    using SwitchChangeBlock = std::function<void(OptionCellItem*)>;

    // An item with that title and kind; it shows its accessory and no detail.
    static fnd::Ref<OptionCellItem> itemWithTitleCellItemType(const std::string& title,
                                                              int32_t cellItemType);

    bool isOn() const { return m_on; }
    // Stores the state, then calls the switch callback with the item when one is set.
    void setOn(bool on);
    bool isShowDetail() const { return m_showDetail; }
    void setShowDetail(bool show) { m_showDetail = show; }
    bool isShowAcessory() const { return m_showAcessory; }
    void setShowAcessory(bool show) { m_showAcessory = show; }
    int32_t cellItemType() const { return m_cellItemType; }
    void setCellItemType(int32_t type) { m_cellItemType = type; }
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    const std::string& detail() const { return m_detail; }
    void setDetail(const std::string& detail) { m_detail = detail; }
    // Carried for callers; the options pages leave both empty.
    const std::string& className() const { return m_className; }
    void setClassName(const std::string& name) { m_className = name; }
    const std::function<void()>& cellClickBlock() const { return m_cellClickBlock; }
    void setCellClickBlock(std::function<void()> block) { m_cellClickBlock = std::move(block); }
    const SwitchChangeBlock& switchChangeBlock() const { return m_switchChangeBlock; }
    void setSwitchChangeBlock(SwitchChangeBlock block) { m_switchChangeBlock = std::move(block); }

private:
    bool m_on = false;
    bool m_showDetail = false;
    bool m_showAcessory = true;
    int32_t m_cellItemType = OptionCellItemTypeNone;
    std::string m_title, m_detail, m_className;
    std::function<void()> m_cellClickBlock;
    SwitchChangeBlock m_switchChangeBlock;
};
