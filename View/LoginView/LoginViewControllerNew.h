// LoginViewControllerNew: the teacher's login screen. A panel holds a paged strip of account
// cards (one per account, then the add card) between two arrows, and the Edit and Login
// buttons; a device without accounts gets the create-account popup first. Login verifies the
// typed password against the stored hash, logs the account in through the facade and pops
// back to the root controller, which opens the console. Edit opens the account's management
// (LoginAccountManagement.cpp): change password, manage classes, delete account.
// Made by the "LoginStoryboard" registry entries; main thread only.
#pragma once

#include <memory>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/PageScrollView.h"
#include "Library/LibOcCustom/RegisterExportView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/LoginView/AccountDetailView.h"
#include "View/LoginView/AccountFiles.h"
#include "View/LoginView/ClassManageListViewCell.h"
#include "View/LoginView/ClassModelChooser.h"

class Classroom;

class LoginViewControllerNew : public BaseViewController,
                               public PageScrollViewDataSource,
                               public PageScrollViewDelegate,
                               public UITextFieldDelegate,
                               public CPopupViewDelegate,
                               public UIAlertViewDelegate,
                               public UIExtScrollViewDataSource,
                               public UIExtScrollViewDelegate,
                               public ClassManageListViewCellDelegate,
                               public SaveAsDialogDelegate,
                               public ClassModelChooserDelegate {
public:
    enum ButtonTag : NSInteger { kEdit = 0, kLogin = 1, kLeft = 2, kRight = 3 };
    enum CreateItem : NSInteger { kCancel = 0, kOk = 1 };
    static constexpr double kOkCheckDelay = 0.1;
    static constexpr CGFloat kKeyboardLift = 100;

    // The facade whose accounts it shows (none: the process's shared one).
    explicit LoginViewControllerNew(Classroom* classroom = nullptr);
    ~LoginViewControllerNew() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void showLogin();
    void reloadLoginView();
    void setLoginViewHidden(bool hidden);
    void setCreateViewHidden(bool hidden);
    void buttonPressed(NSObject* sender);

    // Account management.
    void createManageAccountView(Account* account);
    void setShowManageClassesView(bool show);

    // Card strip.
    std::optional<double> pageScrollViewNumOfPages(PageScrollView*) override;
    std::optional<double> pageScrollViewWidthWithPageIndex(PageScrollView*, uint64_t) override;
    std::optional<double> pageScrollViewHightWithPageIndex(PageScrollView*, uint64_t) override;
    std::optional<double> pageScrollViewRowNummWithPageIndex(PageScrollView*, uint64_t) override {
        return 1;
    }
    std::optional<double> pageScrollViewColumnNumWithPageIndexRowIndex(PageScrollView*, uint64_t,
                                                                       uint64_t) override {
        return 1;
    }
    fnd::Ref<UIExtView> pageScrollViewExtViewWithPageIndexRowIndexColumnIndex(PageScrollView* strip,
                                                                              uint64_t page,
                                                                              uint64_t,
                                                                              uint64_t) override;
    void pageScrollViewCurrentShowPage(PageScrollView*, uint64_t page) override;

    // Text fields of the popup, the cards and the alerts.
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField* field, NSRange range, const std::string& replacement) override;
    std::optional<bool> textFieldShouldReturn(UITextField* field) override;
    void textFieldDidBeginEditing(UITextField* field) override;
    void textFieldDidEndEditing(UITextField* field) override;

    // Popups and alerts.
    void cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) override;
    void alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) override;

    // Class manager list and rows.
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override { return 50; }
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* list, uint64_t row,
                                                     uint64_t) override;
    void renameClassPressed(const std::string& name) override;
    void deleteButtonPressed(const std::string& name) override;
    void saveButtonPressed(const std::string& name) override;
    void exportFileFileExtSender(const std::string& path, const std::string& type,
                                 RegisterExportView* sender) override;
    void selectedFile(const std::string& path) override;

    // Read by tests.
    uint64_t selectedAccountIndex() const { return m_selectedAccountIndex; }
    BaseImageView* loginView() const { return m_loginView.get(); }
    PageScrollView* accountScrollView() const { return m_accountScrollView.get(); }
    BaseButton* leftArrowButton() const { return m_leftArrowButton.get(); }
    BaseButton* rightArrowButton() const { return m_rightArrowButton.get(); }
    BaseButton* panelButton(ButtonTag tag) const;
    CPopupView* creatAccountView() const { return m_creatAccountView.get(); }
    BaseTextField* nameInputView() const { return m_nameInputView.get(); }
    BaseTextField* passwordInputView() const { return m_passwordInputView.get(); }
    AccountDetailView* currentCard() const;
    Account* managedAccount() const { return m_managedAccount.get(); }
    CPopupView* manageClassesView() const { return m_manageClassedView.get(); }
    UIExtScrollView* manageClassesListView() const { return m_manageClassesListView.get(); }
    RegisterExportView* exportView() const { return m_exportView.get(); }
    ClassModelChooser* classChooser() const { return m_classChooser.get(); }

private:
    Classroom& classroom() const;
    size_t accountCount() const;
    void buildLoginView();
    void buildCreateView();
    void createAccount();
    void loginPressed();
    void editPressed();
    void showPage(uint64_t page);
    void updateArrows();
    void scheduleOkCheck();
    void showAlert(const std::string& key);
    // Lifts the create-account popup by kKeyboardLift above the centre, or puts it back.
    void liftCreateView(bool up);
    void keyboardWillShow(NSNotification*);
    void keyboardWillHide(NSNotification*);
    UIReturnKeyType returnKeyOf(UITextField* field) const;
    void endEditing(UIGestureRecognizer*);
    // Management steps (LoginAccountManagement.cpp).
    void manageMenuClicked(NSInteger index);
    void showChangePassword();
    void showDeleteAccount();
    void deleteManagedAccount();
    void renameClass(const std::string& oldName, const std::string& newName);
    void deleteClass(const std::string& name);
    // Reloads the class manager and the card strip, then stores the account; a rename shows
    // the last account's page, a deletion or import keeps the page shown.
    enum class StripPage { kLastAccount, kKept };
    void reloadClassViews(StripPage page);
    void showClassChooser();

    Classroom* m_classroom;
    std::unique_ptr<AccountFiles> m_files;
    uint64_t m_selectedAccountIndex = 0;
    fnd::Ref<BaseImageView> m_loginView;
    fnd::Ref<PageScrollView> m_accountScrollView;
    fnd::Ref<BaseButton> m_leftArrowButton, m_rightArrowButton, m_editButton, m_loginButton;
    fnd::Ref<CPopupView> m_creatAccountView;
    fnd::Ref<BaseTextField> m_nameInputView, m_passwordInputView;
    bool bKeyboardShow = false;
    uint64_t m_okCheckGeneration = 0;

    fnd::Ref<Account> m_managedAccount;
    fnd::Ref<BaseAlertView> m_manageAccountAlertView, m_changeAccountPasswdAlertView,
        m_changeClassNameAlertView, m_dlgDelAccountConfirm, m_dlgDelClassConfirm;
    fnd::Ref<CPopupView> m_manageClassedView;
    fnd::Ref<UIExtScrollView> m_manageClassesListView;
    fnd::Ref<RegisterExportView> m_exportView;
    fnd::Ref<ClassModelChooser> m_classChooser;
    fnd::Ref<NSObject> m_liveToken = fnd::make<NSObject>();
};
