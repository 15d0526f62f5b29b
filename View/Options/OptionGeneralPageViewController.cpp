#include "View/Options/OptionGeneralPageViewController.h"

#include "Library/LibComm/Log.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"

namespace {
constexpr unsigned kLogLevel = 3, kLogModule = 10;
constexpr NSInteger kSilenceSection = 1;
}  // namespace

OptionGeneralPageViewController::OptionGeneralPageViewController()
    : OptionPageViewController("frm_option_general") {}

void OptionGeneralPageViewController::addCellItems() {
    m_cellItems = {
        {makeSwitchItem("frm_opt_general_auto_lock")},
        {makeItem("frm_opt_general_show_picture", OptionCellItemTypeCheckmark),
         makeItem("frm_opt_general_show_custom", OptionCellItemTypeCheckmark, true)},
    };
}

void OptionGeneralPageViewController::initialize() {
    if (OptionCellItem* autoLock = itemAt(0, 0)) autoLock->setOn(m_autoConnect);
    showPair(kSilenceSection, m_showDefaultSilent);
    if (OptionCellItem* custom = itemAt(kSilenceSection, 1)) custom->setDetail(m_strSilent);
}

void OptionGeneralPageViewController::switchChange(OptionCellItem* item) {
    if (item == itemAt(0, 0)) m_autoConnect = item->isOn();
}

std::optional<std::string> OptionGeneralPageViewController::tableViewTitleForHeaderInSection(
    UITableView*, NSInteger section) {
    // The section's own title: "frm_opt_general_Silence" is the silence message itself.
    if (section == kSilenceSection) return oc::localizedText("frm_opt_general_silence_title");
    return std::nullopt;
}

void OptionGeneralPageViewController::didTapRow(NSIndexPath path) {
    if (path.section() != kSilenceSection) return;
    if (path.row() == 0) {
        m_showDefaultSilent = true;
        markPair(kSilenceSection, 0);
    } else if (path.row() == 1) {
        m_showDefaultSilent = false;
        performSegueWithIdentifierSender(kMessageSegue, this);
        markPair(kSilenceSection, 1);
    }
}

void OptionGeneralPageViewController::prepareForSegueSender(UIStoryboardSegue* segue,
                                                            NSObject* sender) {
    OptionPageViewController::prepareForSegueSender(segue, sender);
    if (segue->identifier() != kMessageSegue) return;
    auto* editor =
        dynamic_cast<SetUserDefinedMessageViewController*>(segue->destinationViewController());
    if (!editor) return;
    editor->setMessage(m_strSilent);
    editor->setTextColor(m_silentTextColor);
    editor->setTextbackgroundColor(m_silentBackgndColor);
    editor->setDelegate(this);
}

void OptionGeneralPageViewController::setUserDefinedMessageTextColorBackgroundColor(
    const std::string& text, int32_t textColor, int32_t backgroundColor) {
    if (OptionCellItem* custom = itemAt(kSilenceSection, 1)) custom->setDetail(text);
    m_strSilent = text;
    m_silentTextColor = static_cast<uint32_t>(textColor);
    m_silentBackgndColor = static_cast<uint32_t>(backgroundColor);
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
        kLogLevel, kLogModule, __FILE__, __func__, __LINE__,
        "setUserDefinedMessage silentTextColor:%x, silentBackgndColor %x", m_silentTextColor,
        m_silentBackgndColor);
    reloadIfLoaded();
}
