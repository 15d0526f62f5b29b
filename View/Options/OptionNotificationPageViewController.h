// OptionNotificationPageViewController: the notification options: clearing raised hands
// automatically, the hand-raise and message notifications (switches), and when the students'
// battery icons show: always, or below a threshold (a check-mark pair); choosing the threshold
// opens the battery picker. Main thread only.
#pragma once

#include <cstdint>

#include "View/Options/OptionPageViewController.h"

class OptionNotificationPageViewController : public OptionPageViewController {
public:
    static constexpr const char* kThresholdSegue = "SegueSetBatteryPowerThreshold";

    OptionNotificationPageViewController();

    bool autoCleanHandup() const { return m_autoCleanHandup; }
    void setAutoCleanHandup(bool on) { m_autoCleanHandup = on; }
    bool notifyHandup() const { return m_notifyHandup; }
    void setNotifyHandup(bool on) { m_notifyHandup = on; }
    bool notifyReceiveMsg() const { return m_notifyReceiveMsg; }
    void setNotifyReceiveMsg(bool on) { m_notifyReceiveMsg = on; }
    bool batteryShowAlways() const { return m_batteryShowAlways; }
    void setBatteryShowAlways(bool on) { m_batteryShowAlways = on; }
    int32_t batteryShowBelowThresholdNum() const { return m_batteryShowBelowThresholdNum; }
    void setBatteryShowBelowThresholdNum(int32_t n) { m_batteryShowBelowThresholdNum = n; }

    void addCellItems() override;
    void initialize() override;
    void switchChange(OptionCellItem* item) override;
    // The picker's row (0-99): the threshold is row + 1.
    void setBetteryThreshold(uint64_t row);
    void prepareForSegueSender(UIStoryboardSegue* segue, NSObject* sender) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(UITableView*,
                                                                NSInteger section) override;

protected:
    void didTapRow(NSIndexPath path) override;

private:
    bool m_autoCleanHandup = true;
    bool m_notifyHandup = true;
    bool m_notifyReceiveMsg = true;
    bool m_batteryShowAlways = true;
    int32_t m_batteryShowBelowThresholdNum = 30;
};
