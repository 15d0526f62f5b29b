#include "Library/LibOcCustom/UIFileDialog.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

UIFileDialog* UIFileDialog::initWithParamAndParam(CGRect frame, std::vector<int64_t> typeNumbers) {
    m_muArrayType = std::move(typeNumbers);
    initWithFrame(frame);
    return this;
}

void UIFileDialog::initData() {
    RegisterExportView::initData();
    std::vector<std::string> types;
    for (int64_t number : m_muArrayType) {
        switch (number) {
            case 0:
                types.push_back(oc::localizedText("file_suffix_txt"));
                break;
            case 1:
                types.push_back(oc::localizedText("file_suffix_csv"));
                break;
            case 2:
                types.push_back(oc::localizedText("file_suffix_astp"));
                break;
            default:
                break;
        }
    }
    setSaveTypes(std::move(types));
}

std::vector<std::string> UIFileDialog::menuImageNames() const {
    return {"filedialog_back.png", "filedialog_open.png", "filedialog_save.png"};
}

fnd::Ref<FolderEntryCell> UIFileDialog::makeFolderCell() const {
    return fnd::make<FileDialogFileCell>();
}

// The button is as wide as the longest type name, its arrow and a margin.
void UIFileDialog::styleTypeButton() {
    const double widest = widestTypeWidth();
    fnd::Ref<UIImage> arrow = UIImage::imageNamed("filedialog_dropdown.png");
    const double arrowWidth = arrow ? arrow->size().width : 0;
    m_saveFileTypeButton->superview()->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            fnd::stringWithFormat(
                "H:|-10-[m_saveNameInputField]-5-[m_saveFileTypeButton(==%f)]-10-|",
                widest + arrowWidth + 20),
            0, {},
            {{"m_saveNameInputField", m_saveNameInputField.get()},
             {"m_saveFileTypeButton", m_saveFileTypeButton.get()}}));
    // The title starts 10 points in, clear of the name field; the arrow stays W + 20 from the
    // button's left edge.
    m_saveFileTypeButton->setContentEdgeInsets({0, 10, 0, 0});
    placeArrowAfterTitle(std::move(arrow), widest + 10);
}
