#include "View/Options/OptionScreenbroadcastPageViewController.h"

#include "Library/LibComm/Log.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"

namespace {
constexpr unsigned kLogLevel = 3, kLogModule = 10;
constexpr int kQualities = 4;
}  // namespace

OptionScreenbroadcastPageViewController::OptionScreenbroadcastPageViewController()
    : OptionPageViewController("frm_option_screen_broadcast") {}

void OptionScreenbroadcastPageViewController::viewDidLoad() {
    m_strScreenBroadcastQualityArray.clear();
    for (int i = 0; i < kQualities; ++i)
        m_strScreenBroadcastQualityArray.push_back(
            oc::localizedText("frm_opt_screenbroadcast_quality_array" + std::to_string(i)));
    OptionPageViewController::viewDidLoad();
}

void OptionScreenbroadcastPageViewController::addCellItems() {
    m_cellItems = {{
        makeSwitchItem("frm_opt_screenbroadcast_multicast_mode"),
        makeSwitchItem("frm_opt_screenbroadcast_window_mode"),
        makeItem("frm_opt_screenbroadcast_quality", OptionCellItemTypeDisclosureIndicator, true),
    }};
}

void OptionScreenbroadcastPageViewController::initialize() {
    if (OptionCellItem* item = itemAt(0, kMulticastRow)) item->setOn(!m_tcpComMode);
    if (OptionCellItem* item = itemAt(0, kWindowRow)) item->setOn(m_windowMode);
    if (OptionCellItem* item = itemAt(0, kQualityRow))
        item->setDetail(textAt(m_strScreenBroadcastQualityArray, m_screenBroadcastQuality));
    reloadIfLoaded();
}

void OptionScreenbroadcastPageViewController::switchChange(OptionCellItem* item) {
    if (item == itemAt(0, kMulticastRow)) {
        m_tcpComMode = !item->isOn();
    } else if (item == itemAt(0, kWindowRow)) {
        m_windowMode = item->isOn();
    }
}

void OptionScreenbroadcastPageViewController::didTapRow(NSIndexPath path) {
    if (path.row() == kQualityRow) performSegueWithIdentifierSender(kChooseSegue, this);
}

void OptionScreenbroadcastPageViewController::prepareForSegueSender(UIStoryboardSegue* segue,
                                                                    NSObject* sender) {
    OptionPageViewController::prepareForSegueSender(segue, sender);
    if (segue->identifier() != kChooseSegue) return;
    auto* list = dynamic_cast<SingleChoiceViewController*>(segue->destinationViewController());
    if (!list) return;
    list->setDataArray(&m_strScreenBroadcastQualityArray);
    if (m_screenBroadcastQuality >= 0)
        list->setDefaultSelectedIndex(static_cast<uint64_t>(m_screenBroadcastQuality));
    list->setChoiceSelectedDelegate(this);
}

void OptionScreenbroadcastPageViewController::singleChoiceClickedItemAtIndex(
    SingleChoiceViewController*, NSInteger index) {
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(kLogLevel, kLogModule, __FILE__, __func__,
                                                       __LINE__, "singleChoice at index:%d",
                                                       static_cast<int>(index));
    m_screenBroadcastQuality = static_cast<int32_t>(index);
    initialize();
}
