// FolderEntryCell: one row of a folder list: a 48-point icon for a folder or a file and the
// entry's name. FileCell and FileDialogFileCell are the two sets of icons the save-as dialogs
// use. Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/UIExtView.h"

class FolderEntryCell : public UIExtView {
public:
    FolderEntryCell(std::string folderIcon, std::string fileIcon);
    UIView* initWithFrame(CGRect frame) override;

    bool bDirectoty() const { return m_bDirectory; }
    void setBDirectoty(bool folder);
    const std::string& fileName() const { return m_name; }
    void setFileName(const std::string& name);

    BaseImageView* contentIcon() const { return m_contentIcon.get(); }
    BaseLabel* contentNameLabel() const { return m_contentNameLabel.get(); }
    const std::string& iconName() const { return m_bDirectory ? m_folderIcon : m_fileIcon; }

private:
    std::string m_folderIcon, m_fileIcon;
    fnd::Ref<BaseImageView> m_contentIcon = fnd::make<BaseImageView>();
    fnd::Ref<BaseLabel> m_contentNameLabel = fnd::make<BaseLabel>();
    bool m_bDirectory = false;
    std::string m_name;
};

// The roll-call export's rows.
class FileCell : public FolderEntryCell {
public:
    FileCell() : FolderEntryCell("directoryIcon.png", "fileIcon.png") {}
};

// The common save-as dialog's rows.
class FileDialogFileCell : public FolderEntryCell {
public:
    FileDialogFileCell() : FolderEntryCell("filedialog_folder.png", "filedialog_file.png") {}
};
