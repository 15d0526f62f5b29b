// LoginViewControllerNew: the management of one account from its card's Edit button: change
// its password, manage its classes (rename, export, delete, import) and delete the account.
#include <filesystem>

#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibTeacherFrame/AccountName.h"
#include "Platform/Foundation/String.h"
#include "View/Classroom/Classroom.h"
#include "View/LoginView/LoginViewControllerNew.h"

namespace {

constexpr unsigned kLogLevel = 2;
constexpr unsigned kLogModule = 9;
constexpr CGSize kManagerSize{550, 250};
constexpr CGSize kDialogSize{600, 450};
constexpr CGSize kChooserSize{600, 600};

template <class Delegate>
fnd::Ref<BaseAlertView> MakeAlert(Delegate* delegate, const std::string& title,
                                  const std::string& message, std::vector<std::string> others) {
    auto alert = fnd::make<BaseAlertView>();
    alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        title, message, delegate, oc::localizedText("btn_cancel"), others);
    return alert;
}

// The export dialog's parameter: the class it exports.
class ClassNameParam : public NSObject {
public:
    explicit ClassNameParam(std::string name) : name(std::move(name)) {}
    std::string name;
};

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

void LoginViewControllerNew::createManageAccountView(Account* account) {
    m_managedAccount = fnd::Ref<Account>(account);
    std::vector<std::string> buttons = {oc::localizedText("frm_login_manage_account_array0")};
    if (account->classNames().size() >= 2)
        buttons.push_back(oc::localizedText("frm_login_manage_account_array1"));
    buttons.push_back(oc::localizedText("frm_login_manage_account_array2"));
    m_manageAccountAlertView = MakeAlert(
        this, oc::localizedFormat("frm_login_manage_account", account->name()), "", buttons);
    m_manageAccountAlertView->show();
}

void LoginViewControllerNew::alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) {
    if (index == alert->cancelButtonIndex() || !m_managedAccount) return;
    if (alert == m_manageAccountAlertView.get()) {
        manageMenuClicked(index);
    } else if (alert == m_changeAccountPasswdAlertView.get()) {
        m_managedAccount->setPassword(alert->textFieldAtIndex(0)->text());
        classroom().modifyAccount(m_managedAccount.get());  // stored hashed
    } else if (alert == m_dlgDelAccountConfirm.get()) {
        deleteManagedAccount();
    } else if (alert == m_changeClassNameAlertView.get()) {
        renameClass(m_changeClassNameAlertView->stringParam(), alert->textFieldAtIndex(0)->text());
    } else if (alert == m_dlgDelClassConfirm.get()) {
        deleteClass(m_dlgDelClassConfirm->stringParam());
    }
}

void LoginViewControllerNew::manageMenuClicked(NSInteger index) {
    const bool withClasses = m_manageAccountAlertView->numberOfButtons() == 4;
    if (index == 1) {
        showChangePassword();
    } else if (index == 2 && withClasses) {
        setShowManageClassesView(true);
    } else {
        showDeleteAccount();
    }
}

void LoginViewControllerNew::showChangePassword() {
    const std::string title = oc::localizedText("frm_login_manage_account_array0");
    m_changeAccountPasswdAlertView = MakeAlert(this, title, "", {oc::localizedText("btn_ok")});
    m_changeAccountPasswdAlertView->setAlertViewStyle(UIAlertViewStyleSecureTextInput);
    UITextField* field = m_changeAccountPasswdAlertView->textFieldAtIndex(0);
    field->setPlaceholder(oc::localizedText("frm_login_new_passoword"));
    field->setDelegate(this);
    m_changeAccountPasswdAlertView->show();
}

void LoginViewControllerNew::showDeleteAccount() {
    m_dlgDelAccountConfirm =
        MakeAlert(this, "", oc::localizedText("frm_login_delete_account_warning"),
                  {oc::localizedText("btn_ok")});
    m_dlgDelAccountConfirm->show();
}

void LoginViewControllerNew::deleteManagedAccount() {
    // Only the account's own folder, a strict child of the documents folder, is removed.
    m_files->removeAccountFolder(m_managedAccount->name());
    classroom().delAccount(m_managedAccount.get());
    m_managedAccount = nullptr;
    showLogin();
}

void LoginViewControllerNew::setShowManageClassesView(bool show) {
    if (!m_manageClassedView) {
        if (!show) return;
        m_manageClassedView = fnd::make<CPopupView>();
        m_manageClassedView->initWithFrame(
            CGRectMake(0, 0, kManagerSize.width, kManagerSize.height));
        m_manageClassedView->setTitle(oc::localizedText("frm_login_manage_class"));
        m_manageClassedView->setItems(
            {oc::localizedText("btn_cancel"), oc::localizedText("btn_import")});
        m_manageClassedView->setBDismissWhenTouch(false);
        m_manageClassedView->setDelegate(this);
        m_manageClassesListView = fnd::make<UIExtScrollView>();
        m_manageClassesListView->initWithFrame(CGRectMake(0, 0, kManagerSize.width,
                                                          kManagerSize.height -
                                                              m_manageClassedView->titleHeight() -
                                                              m_manageClassedView->itemHeight()));
        m_manageClassesListView->setBackgroundColor(UIColor::whiteColor());
        m_manageClassesListView->setViewDataSource(this);
        m_manageClassesListView->setViewDelegate(this);
        m_manageClassedView->setView(m_manageClassesListView.get());
    }
    if (show) {
        m_manageClassedView->show();
        m_manageClassesListView->loadView();
    } else {
        m_manageClassedView->dismiss();
    }
}

uint64_t LoginViewControllerNew::numberOfRowsInExtScrollView(UIExtScrollView*) {
    return m_managedAccount ? m_managedAccount->saveClassNames().size() : 0;
}

double LoginViewControllerNew::extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) {
    return list->bounds().size.width;
}

fnd::Ref<UIExtView> LoginViewControllerNew::extScrollViewViewAtRowColumn(UIExtScrollView* list,
                                                                         uint64_t row, uint64_t) {
    const auto classes =
        m_managedAccount ? m_managedAccount->saveClassNames() : std::vector<std::string>{};
    if (row >= classes.size()) return nullptr;
    fnd::Ref<UIExtView> reused =
        list->dequeueReusableCellWithIdentifier(ClassManageListViewCell::kReuseIdentifier);
    fnd::Ref<ClassManageListViewCell> cell(dynamic_cast<ClassManageListViewCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<ClassManageListViewCell>();
        cell->initWithReuseIdentifier(ClassManageListViewCell::kReuseIdentifier);
    }
    cell->setDelegate(this);
    cell->setClassName(classes[row]);
    return cell;
}

void LoginViewControllerNew::renameClassPressed(const std::string& name) {
    ORV_LOG(kLogLevel, kLogModule, "rename class %s", name.c_str());
    m_changeClassNameAlertView = MakeAlert(this, oc::localizedText("frm_login_rename_class_title"),
                                           "", {oc::localizedText("btn_ok")});
    m_changeClassNameAlertView->setStringParam(name);
    m_changeClassNameAlertView->setAlertViewStyle(UIAlertViewStylePlainTextInput);
    UITextField* field = m_changeClassNameAlertView->textFieldAtIndex(0);
    field->setText(name);
    field->setDelegate(this);
    m_changeClassNameAlertView->show();
}

void LoginViewControllerNew::renameClass(const std::string& oldName, const std::string& typed) {
    Account& account = *m_managedAccount;
    const std::string newName = TrimmedAccountName(typed);
    if (Contains(account.classNames(), newName)) {
        ORV_LOG(kLogLevel, kLogModule, "frm_login_rename_class_duplicate");
        showAlert("frm_login_rename_class_duplicate");
        return;
    }
    // The class name becomes a file name in the account's folder.
    if (CheckNewAccountName(newName) != AccountNameProblem::kNone) {
        showAlert("frm_login_error_username_invalid");
        return;
    }
    m_files->moveClassModel(account.name(), oldName, newName);
    account.changeClassNameNewName(oldName, newName);
    reloadClassViews(StripPage::kLastAccount);
}

void LoginViewControllerNew::deleteButtonPressed(const std::string& name) {
    m_dlgDelClassConfirm =
        MakeAlert(this, "", oc::localizedFormat("frm_login_delete_class_prompt", name),
                  {oc::localizedText("btn_ok")});
    m_dlgDelClassConfirm->setStringParam(name);
    m_dlgDelClassConfirm->show();
}

void LoginViewControllerNew::deleteClass(const std::string& name) {
    // The chosen class stays chosen by its name, wherever the shortened list puts it.
    const std::string chosen = m_managedAccount->selectedClassName();
    m_managedAccount->removeClassName(name);
    // A new class of the same name starts empty, not with this one's students.
    m_files->removeClassModel(m_managedAccount->name(), name);
    if (!chosen.empty() && chosen != name) {
        m_managedAccount->setSelectedClassName(chosen);
    } else {
        // The index may now lie past the shortened list: back to the new-class entry.
        m_managedAccount->clampSelectedClassIndex();
    }
    reloadClassViews(StripPage::kKept);
    ORV_LOG(kLogLevel, kLogModule, "delete class %s", name.c_str());
}

void LoginViewControllerNew::reloadClassViews(StripPage page) {
    if (m_manageClassesListView) m_manageClassesListView->loadView();
    if (page == StripPage::kLastAccount) {
        reloadLoginView();
    } else if (m_accountScrollView) {
        m_accountScrollView->loadView();
        showPage(m_selectedAccountIndex);
    }
    classroom().modifyAccount(m_managedAccount.get());
}

void LoginViewControllerNew::saveButtonPressed(const std::string& name) {
    m_exportView = fnd::make<RegisterExportView>();
    m_exportView->initWithFrame(CGRectMake(0, 0, kDialogSize.width, kDialogSize.height));
    // Nobody is signed in here: no account's folder is offered.
    m_exportView->setDocuments(classroom().documentsOf(""));
    m_exportView->setFileExt(AccountFiles::classSuffix());
    m_exportView->setDefaultFileName(oc::localizedText("new_class_model_name"));
    m_exportView->setParam(fnd::make<ClassNameParam>(name));
    m_exportView->setDelegate(this);
    m_exportView->updateUI();
    m_exportView->show();
    ORV_LOG(kLogLevel, kLogModule, "save class %s", name.c_str());
}

void LoginViewControllerNew::exportFileFileExtSender(const std::string& path,
                                                     const std::string& type,
                                                     RegisterExportView* sender) {
    fnd::Ref<RegisterExportView> keep(sender);
    sender->dismiss();
    auto* className = dynamic_cast<ClassNameParam*>(sender->param());
    if (!m_managedAccount || !className) return;
    const std::string target = path + type;
    // Never over an existing file; the teacher is told nothing either way.
    if (m_files->exportClassModel(m_managedAccount->name(), className->name, target)) {
        ORV_LOG(kLogLevel, kLogModule, "save class to file %s success", target.c_str());
    } else {
        ORV_LOG(kLogLevel, kLogModule, "save class to file %s fail", target.c_str());
    }
}

void LoginViewControllerNew::showClassChooser() {
    std::string extension = AccountFiles::classSuffix();
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    m_classChooser = fnd::make<ClassModelChooser>(classroom().documentsOf(""), extension);
    m_classChooser->initWithFrame(CGRectMake(0, 0, kChooserSize.width, kChooserSize.height));
    m_classChooser->setChooserDelegate(this);
    m_classChooser->show();
}

void LoginViewControllerNew::selectedFile(const std::string& path) {
    if (!m_managedAccount) return;
    if (!classroom().verifyClassModelDocument(path)) {
        ORV_LOG(kLogLevel, kLogModule, "verifyClassModelDocument %s",
                oc::localizedText("classmodel_not_support").c_str());
        return;
    }
    std::string stem = std::filesystem::path(path).stem().string();
    const auto shown = m_managedAccount->classNames();
    std::string name = stem;
    for (int k = 1; Contains(shown, name); ++k) name = stem + "(" + std::to_string(k) + ")";
    if (!IsUsableAccountName(name)) {
        ORV_LOG(kLogLevel, kLogModule, "import refused: unusable class name %s", name.c_str());
        return;
    }
    if (!m_files->importClassModel(path, m_managedAccount->name(), name))
        ORV_LOG(kLogLevel, kLogModule, "NSFileManager copyItemAtPath failed");
    m_managedAccount->addClassName(name);
    reloadClassViews(StripPage::kKept);
}
