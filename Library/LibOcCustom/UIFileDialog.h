// UIFileDialog: the common save-as dialog, the roll-call export's twin with its own pictures
// and rows: the offered types come as numbers (0 text, 1 comma-separated, 2 the class-model
// format) and the type list is always a popover. Made with initWithFrame alone it offers no
// type until setFileExt. Main thread only.
#pragma once

#include "Library/LibOcCustom/RegisterExportView.h"

class UIFileDialog : public RegisterExportView {
public:
    UIFileDialog* initWithParamAndParam(CGRect frame, std::vector<int64_t> typeNumbers);

protected:
    void initData() override;
    std::vector<std::string> menuImageNames() const override;
    fnd::Ref<FolderEntryCell> makeFolderCell() const override;
    fnd::Ref<FolderNamePopup> makeNewFolderPopup() const override {
        return fnd::make<NewFolderView>();
    }
    void styleTypeButton() override;
    bool typeListIsPopover() const override { return true; }
    UITableViewStyle typeTableStyle() const override { return UITableViewStyleGrouped; }

private:
    std::vector<int64_t> m_muArrayType;
};
