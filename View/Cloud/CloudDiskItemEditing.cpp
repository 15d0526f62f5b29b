// The browser's more menu and its two name dialogs: a new folder in the current share folder,
// and renaming the one selected item on the share or in the download folder. New share URLs
// are built from the raw name with smb::childURL; a share rename never replaces another item.
#include <sys/stat.h>

#include <filesystem>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibSmb/SmbUrl.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CloudDiskBaseMainView.h"
#include "View/Cloud/CloudDiskNameRules.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileMgrCenter.h"

namespace {

// The name dialog's field: its refusals show beside it, not over it.
UIView* nameField(const QZInputView* dialog) {
    return dialog && !dialog->tfArr().empty() ? dialog->tfArr().front().get() : nullptr;
}

void nameTip(const char* key, UIView* field) {
    CommonUtilsUI::showTipMessageBesideField(CommonUtils::cirraneText(key), field);
}

// The dialog covers the whole of the controller's view.
void coverWith(UIViewController* controller, UIView* dialog) {
    if (!controller) return;
    UIView* root = controller->view();
    root->addSubview(dialog);
    uik::makeConstraints(dialog,
                         [root](uik::ConstraintMaker& make) { make.edges().equalTo(root); });
}

// The typed name, trimmed; nullopt after the tip when no item may take it.
std::optional<std::string> acceptedName(const std::vector<std::string>& texts, UIView* field) {
    if (texts.empty()) return std::nullopt;
    const std::string name = cloud_disk::trimmedName(texts.front());
    if (std::optional<std::string> refused = cloud_disk::nameRefusal(name)) {
        CommonUtilsUI::showTipMessageBesideField(*refused, field);
        return std::nullopt;
    }
    return name;
}

bool isFileOrFolder(const QZSMBItem& item) {
    if (!item.stat()) return true;
    const mode_t mode = item.stat()->mode;
    return S_ISDIR(mode) || S_ISREG(mode);
}

}  // namespace

void CloudDiskBaseMainView::moreAction(UIButton* sender) {
    auto sheet = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        "", "", UIAlertControllerStyleActionSheet);
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    struct Entry {
        const char* key;
        UIAlertActionStyle style;
        bool enabled;
        void (CloudDiskBaseMainView::*does)();
    };
    const Entry entries[] = {
        {"newFolder", UIAlertActionStyleDefault, !m_bLocalDownload,
         &CloudDiskBaseMainView::showCreateFolderView},
        {"reName", UIAlertActionStyleDefault, m_selectedIndexs.size() == 1,
         &CloudDiskBaseMainView::showRenameView},
        {"clearAllFiles", UIAlertActionStyleDestructive, true,
         &CloudDiskBaseMainView::clearAllItems},
    };
    for (const Entry& entry : entries) {
        auto action = UIAlertAction::actionWithTitleStyleHandler(
            CommonUtils::cirraneText(entry.key), entry.style,
            [weak, does = entry.does](UIAlertAction*) {
                if (auto self = weak.lock()) (self.get()->*does)();
            });
        action->setEnabled(entry.enabled);
        sheet->addAction(action.get());
    }
    presentSheetAt(sender, sheet.get());
}

fnd::Ref<QZInputView> CloudDiskBaseMainView::makeNameDialog(const std::string& titleKey,
                                                            QZInputView::Handle handle) {
    removePopView();
    m_popView = fnd::make<QZInputView>();
    m_popView->initWithCountNoCopyIndexsAscKeyboardIndexSecureIndexsHandle(1, {}, {}, {},
                                                                           std::move(handle));
    m_popView->setDelegate(this);
    m_popView->setTitle(CommonUtils::cirraneText(titleKey));
    return m_popView;
}

void CloudDiskBaseMainView::showCreateFolderView() {
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    fnd::Ref<QZInputView> dialog =
        makeNameDialog("newFolder", [weak](const std::vector<std::string>& texts) {
            auto self = weak.lock();
            if (!self) return;
            const std::optional<std::string> name =
                acceptedName(texts, nameField(self->m_popView.get()));
            if (!name) return;
            if (self->isExistSameNameItem(*name))
                return nameTip("hasSameName", nameField(self->m_popView.get()));
            self->createFolderNamed(*name);
        });
    dialog->setHintArrPlaceholder({CommonUtils::cirraneText("designation")},
                                  {CommonUtils::cirraneText("plsInputName")});
    dialog->setFirstResponder();
    coverWith(rootVC(), dialog.get());
}

void CloudDiskBaseMainView::createFolderNamed(const std::string& name) {
    if (!m_session) return;
    const std::string url = smb::childURL(curDirectory(), name);
    CommonUtilsUI::showActivityIndicator(this);
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    m_session->run<fnd::Ref<QZSMBItem>>(
        [url](QZSMBManager& manager) { return manager.createFolderAtPathError(url, nullptr); },
        [weak](fnd::Ref<QZSMBItem> folder) {
            auto self = weak.lock();
            if (!self) return;
            CommonUtilsUI::hideActivityIndicator(self.get());
            if (!folder) return nameTip("newFolderFailed", nameField(self->m_popView.get()));
            self->setLastModifiedItem(folder, false);
            self->removeSelectedIndexs();
            self->removePopView();
            self->openPath(self->curDirectory());
        });
}

void CloudDiskBaseMainView::showRenameView() {
    const fnd::Ref<NSObject> item =
        m_selectedIndexs.empty() ? nullptr : itemOfRow(m_selectedIndexs.front());
    std::string current;
    if (auto* shared = dynamic_cast<QZSMBItem*>(item.get())) current = shared->name();
    if (auto* local = dynamic_cast<FileBrowserItem*>(item.get()))
        current = std::filesystem::path(local->path.value_or("")).filename().string();
    if (!item) return;
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    fnd::Ref<QZInputView> dialog =
        makeNameDialog("reName", [weak, current](const std::vector<std::string>& texts) {
            auto self = weak.lock();
            if (!self) return;
            const std::optional<std::string> name =
                acceptedName(texts, nameField(self->m_popView.get()));
            if (!name) return;
            if (*name == current) {
                self->removeSelectedIndexs();
                self->removePopView();
                self->refreshLocalItem();
                return;
            }
            if (self->isExistSameNameItem(*name))
                return nameTip("hasSameName", nameField(self->m_popView.get()));
            self->renameItemWithNewName(*name);
        });
    dialog->setHintArrTexts({CommonUtils::cirraneText("designation")}, {current});
    dialog->setFirstResponder();
    UIWindow* window = UIWindow::keyWindow();
    coverWith(window ? uik::topViewController(window) : nullptr, dialog.get());
}

void CloudDiskBaseMainView::renameItemWithNewName(const std::string& name) {
    const fnd::Ref<NSObject> item =
        m_selectedIndexs.empty() ? nullptr : itemOfRow(m_selectedIndexs.front());
    if (auto* local = dynamic_cast<FileBrowserItem*>(item.get())) {
        const std::string path = local->path.value_or("");
        const std::string target = (std::filesystem::path(path).parent_path() / name).string();
        if (SMBFileMgrCenter::itemExistInPath(target))
            return nameTip("hasSameName", nameField(m_popView.get()));
        if (!SMBFileMgrCenter::renameItemNewNameIsDirectory(path, name, local->directory)) return;
        removeSelectedIndexs();
        removePopView();
        refreshLocalItem();
        return;
    }
    const fnd::Ref<QZSMBItem> shared = fnd::cast<QZSMBItem>(item);
    if (!shared || !m_session) return;
    const std::string from = shared->path();
    const std::string to = smb::childURL(smb::parentURL(from), name);
    CommonUtilsUI::showActivityIndicator(this);
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    m_session->run<fnd::Ref<QZSMBItem>>(
        [from, to](QZSMBManager& manager) {
            return manager.renameNoReplaceNewPathError(from, to, nullptr);
        },
        [weak](fnd::Ref<QZSMBItem> renamed) {
            if (auto self = weak.lock()) self->renamedOnShare(std::move(renamed));
        });
}

void CloudDiskBaseMainView::renamedOnShare(fnd::Ref<QZSMBItem> item) {
    CommonUtilsUI::hideActivityIndicator(this);
    if (!item || !isFileOrFolder(*item))
        return nameTip("reNameFolderFailed", nameField(m_popView.get()));
    setLastModifiedItem(item);
    removeSelectedIndexs();
    removePopView();
    openPath(curDirectory());
}

bool CloudDiskBaseMainView::isExistSameNameItem(const std::string& name) const {
    for (int64_t row = 0; row < currentCount(); ++row) {
        const fnd::Ref<NSObject> item = itemOfRow(row);
        if (auto* shared = dynamic_cast<QZSMBItem*>(item.get()); shared && shared->name() == name)
            return true;
        if (auto* local = dynamic_cast<FileBrowserItem*>(item.get()); local && local->name == name)
            return true;
    }
    return false;
}

void CloudDiskBaseMainView::removePopView() {
    if (m_popView && m_popView->superview()) m_popView->removeFromSuperview();
    m_popView = nullptr;
}

std::optional<bool> CloudDiskBaseMainView::isTextValidTextField(int64_t, UITextField* field) {
    return isTextValidTextFieldReplacementString(0, field, std::string());
}

std::optional<bool> CloudDiskBaseMainView::isTextValidTextFieldReplacementString(
    int64_t, UITextField* field, const std::string& replacement) {
    const std::string text = (field ? field->text() : std::string()) + replacement;
    if (std::optional<std::string> refused = cloud_disk::typedNameRefusal(text)) {
        CommonUtilsUI::showTipMessageBesideField(*refused, field);
        return false;
    }
    return true;
}

fnd::Ref<NSObject> CloudDiskBaseMainView::itemOfRow(int64_t row) const {
    if (row < 0 || row >= currentCount()) return nullptr;
    const auto i = static_cast<size_t>(row);
    if (m_bLocalDownload) return m_localFileItemArr[i];
    return m_fileItemArr->at(i);
}
