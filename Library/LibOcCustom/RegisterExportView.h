// RegisterExportView: a save-as popup confined to the teacher's documents. The user walks the
// folders (down by touching one, up with the back button), makes new folders, takes a listed
// file's name or types one, picks a type and saves; the dialog hands the path and the type's
// name to its delegate, which writes the file. Its Cancel closes it as a touch outside does.
// It writes and deletes nothing itself. It lists and accepts only what its TeacherDocuments
// offers (or opens, for folders): until it is given the signed-in teacher's, the documents
// folder without any account folder. Names that would leave the documents folder ("." or ".."
// components, NUL, paths through links) are refused. UIFileDialog is its variant with other
// pictures and type rules. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseTextField.h"
#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/CheckmarkList.h"
#include "Library/LibOcCustom/FolderEntryCell.h"
#include "Library/LibOcCustom/FolderNamePopup.h"
#include "Library/LibOcCustom/SingleChoicePopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibTeacherFrame/TeacherDocuments.h"
#include "Platform/UIKit/Controllers/UIPopoverController.h"

class RegisterExportView;

// What a save-as dialog's delegate implements besides the popup reports: the path to write
// (the chosen type's extension not appended) and the chosen type's name.
class SaveAsDialogDelegate {
public:
    virtual ~SaveAsDialogDelegate() = default;
    virtual void exportFileFileExtSender(const std::string& path, const std::string& type,
                                         RegisterExportView* sender) = 0;
};

class RegisterExportView : public CPopupView,
                           public CPopupViewDelegate,
                           public UIExtScrollViewDataSource,
                           public UIExtScrollViewDelegate,
                           public UITextFieldDelegate,
                           public SingleChoicePopupViewDelegate {
public:
    enum MenuButton : NSInteger { kBack = 0, kNewFolder = 1, kSave = 2 };

    UIView* initWithFrame(CGRect frame) override;

    // What may be listed and written; back to the documents folder, listed again.
    void setDocuments(TeacherDocuments documents);
    // Only this type is offered; the type button shows it and cannot be pressed. The list shows
    // the files of that type.
    void setFileExt(const std::string& type);
    void setDefaultFileName(const std::string& name);
    void setParam(fnd::Ref<NSObject> p) { m_param = std::move(p); }
    NSObject* param() const { return m_param.get(); }
    void updateUI() { currentDirectoryChanged(); }

    std::string currentDirPath() const;
    // What the location line shows: "Documents", then the folders below it.
    std::string shownLocation() const;
    void currentDirectoryChanged();
    void folderButtonClicked(NSObject* sender);
    void changeSaveType();

    // Read by tests and owners.
    const std::vector<std::string>& contents() const { return m_arrContentsOfCurrentDirectory; }
    const std::vector<std::string>& saveTypes() const { return m_arrSaveTypes; }
    BaseTextField* saveNameInputField() const { return m_saveNameInputField.get(); }
    UIButton* saveFileTypeButton() const { return m_saveFileTypeButton.get(); }
    BaseLabel* savePathLabel() const { return m_savePathLabel.get(); }
    UIExtScrollView* flodersScroll() const { return m_flodersScroll.get(); }
    UIButton* menuButton(MenuButton tag) const { return m_menuButtons[tag].get(); }
    UIPopoverController* typePopover() const { return m_typePopoverCtl.get(); }
    FolderNamePopup* newFolderPopup() const { return m_newFolderPopup.get(); }
    const std::string& rootFolder() const { return m_rootFolder; }

    // The folder list.
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView*, uint64_t row,
                                                     uint64_t column) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView*, uint64_t row,
                                           uint64_t column) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override { return 50; }

    // The name field.
    void textFieldDidBeginEditing(UITextField*) override;
    void textFieldDidEndEditing(UITextField*) override;
    std::optional<bool> textFieldShouldReturn(UITextField* field) override;

    // The new-folder popup's buttons; the phone's type list.
    void cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) override;
    void singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView* popup,
                                                 NSInteger index) override;

protected:
    // What differs between the roll-call export and the common dialog.
    virtual void initData();
    virtual std::vector<std::string> menuImageNames() const;
    virtual fnd::Ref<FolderEntryCell> makeFolderCell() const;
    // The popup New Folder opens.
    virtual fnd::Ref<FolderNamePopup> makeNewFolderPopup() const {
        return fnd::make<NewDirectotyView>();
    }
    virtual void styleTypeButton();
    virtual bool typeListIsPopover() const;
    virtual UITableViewStyle typeTableStyle() const { return UITableViewStylePlain; }
    void presentTypePopover();
    // Shows `arrow` right of the title, its left edge `arrowLeft` from the content's left.
    void placeArrowAfterTitle(fnd::Ref<UIImage> arrow, double arrowLeft);

    void setSaveTypes(std::vector<std::string> types) { m_arrSaveTypes = std::move(types); }
    std::string chosenTypeName() const;
    double widestTypeWidth() const;
    void chooseType(NSInteger row);

    fnd::Ref<BaseTextField> m_saveNameInputField = fnd::make<BaseTextField>();
    fnd::Ref<BaseButton> m_saveFileTypeButton = BaseButton::button();
    fnd::Ref<UIPopoverController> m_typePopoverCtl;
    fnd::Ref<CheckmarkList> m_typeList = fnd::make<CheckmarkList>(false);
    NSInteger m_selectedTypeRow = 0;

private:
    fnd::Ref<BaseView> createView();
    fnd::Ref<BaseView> createMenuView();
    void makeFolder(const std::string& name);
    void save();
    // The absolute path of `relative` below the current folder, or nothing when it would leave
    // the documents folder.
    std::optional<std::string> confinedPath(const std::string& relative) const;

    fnd::Ref<BaseLabel> m_savePathLabel = fnd::make<BaseLabel>();
    fnd::Ref<UIExtScrollView> m_flodersScroll = fnd::make<UIExtScrollView>();
    std::vector<fnd::Ref<BaseButton>> m_menuButtons;
    std::vector<std::string> m_arrSaveTypes;
    std::optional<TeacherDocuments> m_documents;
    std::string m_rootFolder;
    std::string m_currentFolder = "/";
    std::vector<std::string> m_arrContentsOfCurrentDirectory;
    std::string m_defaultSaveFileName;
    fnd::Ref<NSObject> m_param;
    fnd::Ref<FolderNamePopup> m_newFolderPopup;
    fnd::Ref<SingleChoicePopupView> m_typeChoicePopup;
};
