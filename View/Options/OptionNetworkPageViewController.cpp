#include "View/Options/OptionNetworkPageViewController.h"

#include <arpa/inet.h>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "View/Classroom/Classroom.h"

namespace {
std::vector<std::string> textsOf(const char* prefix, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(oc::localizedText(prefix + std::to_string(i)));
    return texts;
}
}  // namespace

OptionNetworkPageViewController::OptionNetworkPageViewController()
    : OptionPageViewController("frm_option_network"),
      m_strNetworkTypeArray(textsOf("frm_opt_network_type_array", 2)),
      m_strPacketSizeArray(textsOf("frm_opt_network_packet_size_array", 3)),
      m_strTransmissionReliabilityArray(
          textsOf("frm_opt_network_transmission_reliability_array", 3)) {}

void OptionNetworkPageViewController::addCellItems() {
    m_cellItems = {{
        makeItem("frm_opt_network_bind_address", OptionCellItemTypeDisclosureIndicator, true),
        makeItem("frm_opt_network_type", OptionCellItemTypeDisclosureIndicator, true),
        makeItem("frm_opt_network_transmission_rate", OptionCellItemTypeDisclosureIndicator, true),
        makeItem("frm_opt_network_packet_size", OptionCellItemTypeDisclosureIndicator, true),
        makeItem("frm_opt_network_transmission_reliability", OptionCellItemTypeDisclosureIndicator,
                 true),
    }};
}

void OptionNetworkPageViewController::initialize() {
    if (OptionCellItem* item = itemAt(0, kAddressRow)) item->setDetail(getIPAddress());
    if (OptionCellItem* item = itemAt(0, kTypeRow))
        item->setDetail(textAt(m_strNetworkTypeArray, m_networkType));
    if (OptionCellItem* item = itemAt(0, kRateRow))
        item->setDetail(
            oc::localizedFormat("frm_opt_network_transmission_rate_format", m_maxTransRate));
    if (OptionCellItem* item = itemAt(0, kPacketSizeRow))
        item->setDetail(textAt(m_strPacketSizeArray, m_maxPacketSize));
    if (OptionCellItem* item = itemAt(0, kReliabilityRow))
        item->setDetail(textAt(m_strTransmissionReliabilityArray, m_transReliability));
    reloadIfLoaded();
}

// The address of the interface the command channel runs on (the one chosen at start-up, else
// that of the default route), not a fixed interface name.
std::string OptionNetworkPageViewController::getIPAddress() {
    std::string result = oc::localizedText("frm_opt_network_bind_address_unavailable");
    fnd::Ref<Classroom> classroom = m_classroom.lock();
    const uint32_t address = classroom ? classroom->getLocalInterface() : 0;
    if (address == 0) return result;
    char text[INET_ADDRSTRLEN] = {};
    const in_addr in{address};
    if (!inet_ntop(AF_INET, &in, text, sizeof text)) return result;
    m_bindInterface = static_cast<int32_t>(address);
    return text;
}

void OptionNetworkPageViewController::switchNetworkType(bool firstType) {
    m_maxTransRate = firstType ? kFirstTypeRate : kSecondTypeRate;
    m_maxPacketSize = kPresetPacketSize;
    m_transReliability = kPresetReliability;
}

void OptionNetworkPageViewController::openList(OpenList list, std::vector<std::string> texts) {
    m_openList = list;
    m_currentDataArray = std::move(texts);
    performSegueWithIdentifierSender(kChooseSegue, this);
}

void OptionNetworkPageViewController::didTapRow(NSIndexPath path) {
    switch (path.row()) {
        case kAddressRow: {
            const std::string address = getIPAddress();
            m_openList = OpenList::Address;
            m_currentDataArray = {address};
            if (address != oc::localizedText("frm_opt_network_bind_address_unavailable"))
                performSegueWithIdentifierSender(kChooseSegue, this);
            break;
        }
        case kTypeRow:
            openList(OpenList::Types, m_strNetworkTypeArray);
            break;
        case kRateRow:
            performSegueWithIdentifierSender(kEditSegue, this);
            break;
        case kPacketSizeRow:
            openList(OpenList::PacketSizes, m_strPacketSizeArray);
            break;
        case kReliabilityRow:
            openList(OpenList::Reliabilities, m_strTransmissionReliabilityArray);
            break;
        default:
            break;
    }
}

void OptionNetworkPageViewController::prepareForSegueSender(UIStoryboardSegue* segue,
                                                            NSObject* sender) {
    OptionPageViewController::prepareForSegueSender(segue, sender);
    if (segue->identifier() == kChooseSegue) {
        auto* list = dynamic_cast<SingleChoiceViewController*>(segue->destinationViewController());
        if (!list) return;
        list->setDataArray(&m_currentDataArray);
        int32_t current = 0;
        if (m_openList == OpenList::Types) current = m_networkType;
        if (m_openList == OpenList::PacketSizes) current = m_maxPacketSize;
        if (m_openList == OpenList::Reliabilities) current = m_transReliability;
        if (current >= 0) list->setDefaultSelectedIndex(static_cast<uint64_t>(current));
        list->setChoiceSelectedDelegate(this);
    } else if (segue->identifier() == kEditSegue) {
        auto* editor = dynamic_cast<TextEditViewController*>(segue->destinationViewController());
        if (!editor) return;
        editor->setDelegate(this);
        editor->setText(std::to_string(m_maxTransRate));
        editor->setUnit(unitOf("frm_opt_network_transmission_rate_format"));
    }
}

void OptionNetworkPageViewController::singleChoiceClickedItemAtIndex(SingleChoiceViewController*,
                                                                     NSInteger index) {
    const auto chosen = static_cast<int32_t>(index);
    switch (m_openList) {
        case OpenList::Types:
            m_networkType = chosen;
            switchNetworkType(chosen == 0);
            break;
        case OpenList::PacketSizes:
            m_maxPacketSize = chosen;
            break;
        case OpenList::Reliabilities:
            m_transReliability = chosen;
            break;
        default:
            break;
    }
    initialize();
}

void OptionNetworkPageViewController::textFieldChangedText(TextEditViewController* editor,
                                                           const std::string& text) {
    if (text.empty()) {  // the teacher is still typing: nothing to refuse yet
        editor->setMessage({});
        return;
    }
    const int32_t rate = intValue(text);
    if (rate == 0 || !Classroom::fileCastRunsWithRate(rate, m_maxPacketSize)) {
        editor->setMessage(oc::localizedText("frm_opt_network_transmission_rate_refused"));
        return;
    }
    editor->setMessage({});
    m_maxTransRate = rate;
    initialize();
}
