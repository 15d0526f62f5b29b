#include "View/Options/OptionFileDistributionPageViewController.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"

OptionFileDistributionPageViewController::OptionFileDistributionPageViewController()
    : OptionPageViewController("frm_function_filesend") {}

void OptionFileDistributionPageViewController::viewDidLoad() {
    m_strFileExistArray = {oc::localizedText("frm_opt_file_cast_file_exist_array0"),
                           oc::localizedText("frm_opt_file_cast_file_exist_array1")};
    m_strErrorsArray = {oc::localizedText("frm_opt_file_cast_student_error_array0"),
                        oc::localizedText("frm_opt_file_cast_student_error_array1")};
    OptionPageViewController::viewDidLoad();
}

void OptionFileDistributionPageViewController::addCellItems() {
    m_cellItems = {{
        makeItem("frm_opt_file_cast_file_exist", OptionCellItemTypeDisclosureIndicator, true),
        makeItem("frm_opt_file_cast_student_error", OptionCellItemTypeDisclosureIndicator, true),
    }};
}

void OptionFileDistributionPageViewController::initialize() {
    if (OptionCellItem* item = itemAt(0, kFileExistRow))
        item->setDetail(textAt(m_strFileExistArray, m_fileCastDuplicate));
    if (OptionCellItem* item = itemAt(0, kErrorRow))
        item->setDetail(textAt(m_strErrorsArray, m_fileCastError));
    reloadIfLoaded();
}

void OptionFileDistributionPageViewController::didTapRow(NSIndexPath path) {
    if (path.row() == kFileExistRow) {
        m_currentList = kFileExistRow;
        m_currentDataArray = m_strFileExistArray;
    } else if (path.row() == kErrorRow) {
        m_currentList = kErrorRow;
        m_currentDataArray = m_strErrorsArray;
    } else {
        return;
    }
    performSegueWithIdentifierSender(kChooseSegue, this);
}

void OptionFileDistributionPageViewController::prepareForSegueSender(UIStoryboardSegue* segue,
                                                                     NSObject* sender) {
    OptionPageViewController::prepareForSegueSender(segue, sender);
    if (segue->identifier() != kChooseSegue) return;
    auto* list = dynamic_cast<SingleChoiceViewController*>(segue->destinationViewController());
    if (!list) return;
    list->setDataArray(&m_currentDataArray);
    const int32_t current = m_currentList == kFileExistRow ? m_fileCastDuplicate : m_fileCastError;
    if (current >= 0) list->setDefaultSelectedIndex(static_cast<uint64_t>(current));
    list->setChoiceSelectedDelegate(this);
}

void OptionFileDistributionPageViewController::singleChoiceClickedItemAtIndex(
    SingleChoiceViewController*, NSInteger index) {
    if (m_currentList == kFileExistRow) {
        m_fileCastDuplicate = static_cast<int32_t>(index);
    } else {
        m_fileCastError = static_cast<int32_t>(index);
    }
    initialize();
}
