#include "View/Options/OptionFileReceivingPageViewController.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"

OptionFileReceivingPageViewController::OptionFileReceivingPageViewController()
    : OptionPageViewController("frm_option_file_receiving"),
      m_strFileSizeFormat(oc::localizedText("frm_opt_file_receiving_size_format")),
      m_strFileCountsFormat(oc::localizedText("frm_opt_file_receiving_count_format")) {}

void OptionFileReceivingPageViewController::addCellItems() {
    m_cellItems = {{
        makeSwitchItem("frm_opt_file_receiving_save_folder"),
        makeSwitchItem("frm_opt_file_receiving_notify"),
        makeItem("frm_opt_file_receiving_limit_size", OptionCellItemTypeDisclosureIndicator, true),
        makeItem("frm_opt_file_receiving_limit_count", OptionCellItemTypeDisclosureIndicator, true),
    }};
}

void OptionFileReceivingPageViewController::initialize() {
    if (OptionCellItem* item = itemAt(0, kSaveFolderRow)) item->setOn(m_saveInClassFolder);
    if (OptionCellItem* item = itemAt(0, kNotifyRow)) item->setOn(m_notifyReceived);
    if (OptionCellItem* item = itemAt(0, kSizeRow))
        item->setDetail(oc::localizedFormat("frm_opt_file_receiving_size_format", m_limitFileSize));
    if (OptionCellItem* item = itemAt(0, kCountRow))
        item->setDetail(
            oc::localizedFormat("frm_opt_file_receiving_count_format", m_limitFileCount));
    reloadIfLoaded();
}

void OptionFileReceivingPageViewController::switchChange(OptionCellItem* item) {
    if (item == itemAt(0, kSaveFolderRow)) {
        m_saveInClassFolder = item->isOn();
    } else if (item == itemAt(0, kNotifyRow)) {
        m_notifyReceived = item->isOn();
    }
}

void OptionFileReceivingPageViewController::didTapRow(NSIndexPath path) {
    if (path.row() == kSizeRow) {
        m_strCurrentFormat = m_strFileSizeFormat;
    } else if (path.row() == kCountRow) {
        m_strCurrentFormat = m_strFileCountsFormat;
    } else {
        return;
    }
    performSegueWithIdentifierSender(kEditSegue, this);
}

void OptionFileReceivingPageViewController::prepareForSegueSender(UIStoryboardSegue* segue,
                                                                  NSObject* sender) {
    OptionPageViewController::prepareForSegueSender(segue, sender);
    if (segue->identifier() != kEditSegue) return;
    auto* editor = dynamic_cast<TextEditViewController*>(segue->destinationViewController());
    if (!editor) return;
    const bool size = editingSize();
    editor->setText(std::to_string(size ? m_limitFileSize : m_limitFileCount));
    editor->setUnit(unitOf(size ? "frm_opt_file_receiving_size_format"
                                : "frm_opt_file_receiving_count_format"));
    editor->setSwitchViewWithLabelWithSwitchState(
        true,
        oc::localizedText(size ? "frm_opt_file_receiving_limit_size"
                               : "frm_opt_file_receiving_limit_count"),
        size ? m_isLimitFileSize : m_isLimitFileCount);
    editor->setDelegate(this);
}

void OptionFileReceivingPageViewController::textFieldChangedText(TextEditViewController*,
                                                                 const std::string& text) {
    const int32_t value = intValue(text);
    if (value == 0) return;
    (editingSize() ? m_limitFileSize : m_limitFileCount) = value;
    initialize();
}

void OptionFileReceivingPageViewController::switchStateChangedState(TextEditViewController*,
                                                                    bool on) {
    (editingSize() ? m_isLimitFileSize : m_isLimitFileCount) = on;
    initialize();
}
