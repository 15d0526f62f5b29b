// OptionScreenbroadcastPageViewController: the screen broadcast options: multicast mode (a
// switch shown as the opposite of the TCP mode it stores), window mode (a switch) and the
// quality (a choice list). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "View/Options/OptionPageViewController.h"
#include "View/Options/SingleChoiceViewController.h"

class OptionScreenbroadcastPageViewController : public OptionPageViewController,
                                                public SingleChoiceSelectedDelegate {
public:
    static constexpr const char* kChooseSegue = "SegueScreenbroadcastViewToChooseView";
    enum Row : NSInteger { kMulticastRow = 0, kWindowRow = 1, kQualityRow = 2 };

    OptionScreenbroadcastPageViewController();

    bool windowMode() const { return m_windowMode; }
    void setWindowMode(bool on) { m_windowMode = on; }
    bool tcpComMode() const { return m_tcpComMode; }
    void setTcpComMode(bool on) { m_tcpComMode = on; }
    int32_t screenBroadcastQuality() const { return m_screenBroadcastQuality; }
    void setScreenBroadcastQuality(int32_t quality) { m_screenBroadcastQuality = quality; }

    void viewDidLoad() override;
    void addCellItems() override;
    void initialize() override;
    void switchChange(OptionCellItem* item) override;
    void prepareForSegueSender(UIStoryboardSegue* segue, NSObject* sender) override;
    void singleChoiceClickedItemAtIndex(SingleChoiceViewController* list, NSInteger index) override;

protected:
    void didTapRow(NSIndexPath path) override;

private:
    std::vector<std::string> m_strScreenBroadcastQualityArray;
    bool m_windowMode = false;
    bool m_tcpComMode = true;
    int32_t m_screenBroadcastQuality = 1;
};
