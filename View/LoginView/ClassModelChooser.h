// ClassModelChooser: the file chooser of the class import and the whiteboard's pictures: a popup
// listing the folders its TeacherDocuments opens and the files of one extension it offers.
// Touching a folder enters it, the first row ("..") goes up but never above the documents
// folder, touching a file chooses it; OK, enabled only while a file is chosen, hands the
// file's full path to the delegate and closes the popup. Links are not followed. Main thread
// only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/CheckmarkList.h"
#include "Library/LibTeacherFrame/TeacherDocuments.h"

class ClassModelChooserDelegate {
public:
    virtual ~ClassModelChooserDelegate() = default;
    virtual void selectedFile(const std::string& path) = 0;
};

class ClassModelChooser : public CPopupView, public CPopupViewDelegate {
public:
    // `extension` without its dot ("cls").
    ClassModelChooser(TeacherDocuments documents, std::string extension);
    UIView* initWithFrame(CGRect frame) override;
    template <class T>
    void setChooserDelegate(T* d) {
        m_chooserDelegate = fnd::WeakProtocol<ClassModelChooserDelegate>(d);
    }

    // The shown folder relative to the documents folder ("" at the top) and its rows.
    const std::string& folder() const { return m_folder; }
    const std::vector<std::string>& rows() const { return m_list->lines(); }
    void chooseRow(NSInteger row);
    void cPopupViewClickedItemAtIndex(CPopupView*, NSInteger index) override;

private:
    void showFolder(const std::string& relative);

    TeacherDocuments m_documents;
    std::string m_extension, m_folder, m_chosen;
    std::vector<bool> m_isFolder;
    fnd::Ref<CheckmarkList> m_list = fnd::make<CheckmarkList>(false);
    fnd::Ref<UITableView> m_table = fnd::make<UITableView>();
    fnd::WeakProtocol<ClassModelChooserDelegate> m_chooserDelegate;
};
