#include "View/Options/OptionNotificationPageViewController.h"

#include <algorithm>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "View/Options/SetBetteryThresholdViewController.h"

namespace {
constexpr NSInteger kBatterySection = 1;
std::string percent(int32_t n) { return fnd::stringWithFormat("%d%%", n); }
}  // namespace

OptionNotificationPageViewController::OptionNotificationPageViewController()
    : OptionPageViewController("frm_option_notification") {}

void OptionNotificationPageViewController::addCellItems() {
    m_cellItems = {
        {makeSwitchItem("frm_opt_notification_auto_clear_handraise"),
         makeSwitchItem("frm_opt_notification_handraise_notify"),
         makeSwitchItem("frm_opt_notification_message_notify")},
        {makeItem("frm_opt_notification_battery_always_show", OptionCellItemTypeCheckmark),
         makeItem("frm_opt_notification_battery_show_below_threshold", OptionCellItemTypeCheckmark,
                  true)},
    };
}

void OptionNotificationPageViewController::initialize() {
    if (OptionCellItem* item = itemAt(0, 0)) item->setOn(m_autoCleanHandup);
    if (OptionCellItem* item = itemAt(0, 1)) item->setOn(m_notifyHandup);
    if (OptionCellItem* item = itemAt(0, 2)) item->setOn(m_notifyReceiveMsg);
    showPair(kBatterySection, m_batteryShowAlways);
    if (OptionCellItem* below = itemAt(kBatterySection, 1)) {
        below->setShowDetail(true);
        below->setDetail(percent(m_batteryShowBelowThresholdNum));
    }
}

void OptionNotificationPageViewController::switchChange(OptionCellItem* item) {
    if (item == itemAt(0, 0)) {
        m_autoCleanHandup = item->isOn();
    } else if (item == itemAt(0, 1)) {
        m_notifyHandup = item->isOn();
    } else if (item == itemAt(0, 2)) {
        m_notifyReceiveMsg = item->isOn();
    }
}

std::optional<std::string> OptionNotificationPageViewController::tableViewTitleForHeaderInSection(
    UITableView*, NSInteger section) {
    if (section == kBatterySection) return oc::localizedText("frm_opt_notification_battery");
    return std::nullopt;
}

void OptionNotificationPageViewController::didTapRow(NSIndexPath path) {
    if (path.section() != kBatterySection) return;  // the switches are used directly
    if (path.row() == 0) {
        m_batteryShowAlways = true;
        markPair(kBatterySection, 0);
    } else if (path.row() == 1) {
        m_batteryShowAlways = false;
        performSegueWithIdentifierSender(kThresholdSegue, this);
        markPair(kBatterySection, 1);
    }
}

void OptionNotificationPageViewController::prepareForSegueSender(UIStoryboardSegue* segue,
                                                                 NSObject* sender) {
    OptionPageViewController::prepareForSegueSender(segue, sender);
    if (segue->identifier() != kThresholdSegue) return;
    auto* picker =
        dynamic_cast<SetBetteryThresholdViewController*>(segue->destinationViewController());
    if (!picker) return;
    // A threshold outside 1-100 (from an edited config.xml) opens at the nearest row.
    const int32_t threshold = std::clamp<int32_t>(m_batteryShowBelowThresholdNum, 1,
                                                  SetBetteryThresholdViewController::kRows);
    picker->setPickerSelectedIndex(static_cast<uint64_t>(threshold - 1));
    picker->setPickerSelectedBlock(
        [weak = fnd::Weak<OptionNotificationPageViewController>(this)](uint64_t row) {
            if (auto page = weak.lock()) page->setBetteryThreshold(row);
        });
}

void OptionNotificationPageViewController::setBetteryThreshold(uint64_t row) {
    m_batteryShowBelowThresholdNum = static_cast<int32_t>(row + 1);
    if (OptionCellItem* below = itemAt(kBatterySection, 1))
        below->setDetail(percent(m_batteryShowBelowThresholdNum));
    reloadIfLoaded();
}
