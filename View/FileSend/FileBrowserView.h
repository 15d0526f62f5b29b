// FileBrowserView: picks files and folders of the teacher's documents, one folder at a time.
// The teacher walks down by touching a folder and up with the back button, ticks entries and
// hands the ticked ones of the shown folder to the delegate, or cancels. It lists what its
// TeacherDocuments offers or opens (the folders that hold her records open but cannot be
// ticked); until it is given the signed-in teacher's, the documents folder without any account
// folder. It lists and reports only; its owner shows and hides it. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibTeacherFrame/TeacherDocuments.h"
#include "View/FileSend/FileBrowserViewCell.h"

// Each report reaches only a delegate that overrides it.
class FileBrowserViewDelegate {
public:
    virtual ~FileBrowserViewDelegate() = default;
    virtual void onFileBrowserDone(const std::vector<fnd::Ref<FileBrowserItemNew>>&) {}
    virtual void onFileBrowserCancel() {}
};

class FileBrowserView : public BaseView,
                        public UIExtScrollViewDataSource,
                        public UIExtScrollViewDelegate,
                        public FileBrowserViewCellDelegate {
public:
    static constexpr const char* kCellIdentifier = "FileBrowserViewCell";
    static constexpr CGFloat kRowHeight = 50, kBarHeight = 60;

    UIView* initWithFrame(CGRect frame) override;
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<FileBrowserViewDelegate>(d);
    }

    // What may be listed and ticked; taken at the next resetUI.
    void setDocuments(TeacherDocuments documents) { m_documents = std::move(documents); }
    // Back to the documents folder, nothing ticked.
    void resetUI();
    std::string currentDirPath() const;
    const std::string& currentShowDirPath() const { return m_currentFolder; }
    void currentDirectoryChanged();
    void folderButtonClicked();
    void manageButtonClicked(NSObject* sender);
    // Escape does what Cancel does.
    bool accessibilityPerformEscape() override {
        manageButtonClicked(m_cancelButton.get());
        return true;
    }

    // Cells.
    void onClickItemFile(bool directory, const std::string& name) override;
    void onItemSelectedFile(bool selected, const std::string& name) override;

    // The list.
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView*, uint64_t row,
                                                     uint64_t column) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }

    // Read by tests and the owner.
    const std::string& rootFolder() const { return m_rootFolder; }
    const std::vector<fnd::Ref<FileBrowserItemNew>>& items() const { return m_arrFileBrowserItem; }
    UIExtScrollView* scrollView() const { return m_scrollView.get(); }
    UILabel* folderLabel() const { return m_folderLabel.get(); }
    UIButton* folderBackButton() const { return m_folderBackButton.get(); }
    UIButton* doneButton() const { return m_doneButton.get(); }
    UIButton* cancelButton() const { return m_cancelButton.get(); }

private:
    fnd::Ref<BaseView> createBottomView();
    fnd::Ref<BaseButton> makeManageButton(const std::string& titleKey, const char* image);
    // A listed entry, or none when it is gone or neither offered nor opened.
    fnd::Ref<FileBrowserItemNew> makeItem(const std::string& name) const;
    bool anyChecked() const;

    fnd::Ref<BaseView> m_bottomView;
    fnd::Ref<UIExtScrollView> m_scrollView = fnd::make<UIExtScrollView>();
    fnd::Ref<BaseLabel> m_folderLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseButton> m_folderBackButton = BaseButton::button();
    fnd::Ref<BaseButton> m_doneButton;
    fnd::Ref<BaseButton> m_cancelButton;
    std::optional<TeacherDocuments> m_documents;
    std::string m_rootFolder;
    std::string m_currentFolder = "/";
    std::vector<std::string> m_arrContentsOfCurrentDirectory;
    std::vector<fnd::Ref<FileBrowserItemNew>> m_arrFileBrowserItem;
    fnd::WeakProtocol<FileBrowserViewDelegate> m_delegate;
};
