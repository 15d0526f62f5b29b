#include "View/LoginView/LoginViewControllerNew.h"

#include <algorithm>

#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/FolderNamePopup.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibTeacherFrame/AccountName.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "View/Classroom/Classroom.h"
#include "View/LoginView/LoginInputFilter.h"

namespace {

constexpr unsigned kLogLevel = 2;
constexpr unsigned kLogModule = 9;
constexpr CGSize kTabletPanel{550, 250};
constexpr CGSize kPhonePanel{400, 250};
constexpr CGFloat kArrowWidth = 20;
constexpr CGFloat kButtonHeight = 60;

bool IsTablet() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
}

fnd::Ref<UIImage> Stretched(const char* name, CGFloat cap) {
    auto image = UIImage::imageNamed(name);
    return image ? image->resizableImageWithCapInsets({cap, cap, cap, cap}) : nullptr;
}

fnd::Ref<BaseButton> PanelButton(const std::string& title, NSInteger tag) {
    auto button = BaseButton::button();
    button->setFrame(CGRectZero);
    button->setTag(tag);
    button->setTitleForState(title, UIControlStateNormal);
    button->setTitleColorForState(UIColor::grayColor(), UIControlStateNormal);
    button->setBackgroundImageForState(Stretched("button_main_normal.png", 12),
                                       UIControlStateNormal);
    button->setBackgroundImageForState(Stretched("button_main_pressed.png", 12),
                                       UIControlStateHighlighted);
    return button;
}

// The shared field style sets Done; the name field keeps Next, edited or not.
void StylePopupField(BaseTextField* field, bool focused, UIReturnKeyType key) {
    oc::styleNameField(field, focused);
    field->setReturnKeyType(key);
}

fnd::Ref<BaseTextField> PopupField(const std::string& placeholder, UIReturnKeyType key,
                                   bool secure) {
    auto field = fnd::make<BaseTextField>();
    field->setFrame(CGRectZero);
    StylePopupField(field.get(), false, key);
    field->setPlaceholder(oc::localizedText(placeholder));
    field->setSecureTextEntry(secure);
    return field;
}

// The popup's content: the name field above the password field, 25 points from the top, 10
// apart, 20 from the bottom and the sides.
class CreateAccountContent : public BaseView {
public:
    CreateAccountContent(fnd::Ref<BaseTextField> name, fnd::Ref<BaseTextField> password)
        : m_name(std::move(name)), m_password(std::move(password)) {}
    void layoutSubviews() override {
        BaseView::layoutSubviews();
        const CGSize size = bounds().size;
        const CGFloat height = std::max<CGFloat>(0, (size.height - 25 - 10 - 20) / 2);
        const CGFloat width = std::max<CGFloat>(0, size.width - 40);
        m_name->setFrame(CGRectMake(20, 25, width, height));
        m_password->setFrame(CGRectMake(20, 25 + height + 10, width, height));
    }

private:
    fnd::Ref<BaseTextField> m_name, m_password;
};

}  // namespace

LoginViewControllerNew::LoginViewControllerNew(Classroom* classroom)
    : m_classroom(classroom),
      m_files(std::make_unique<AccountFiles>(this->classroom().documentsPath())) {}

LoginViewControllerNew::~LoginViewControllerNew() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (m_creatAccountView) m_creatAccountView->dismiss();
    if (m_manageClassedView) m_manageClassedView->dismiss();
}

Classroom& LoginViewControllerNew::classroom() const {
    return m_classroom ? *m_classroom : *Classroom::shareInstance();
}

size_t LoginViewControllerNew::accountCount() const { return classroom().arrAccounts().size(); }

void LoginViewControllerNew::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    auto tap = fnd::make<UITapGestureRecognizer>();
    tap->initWithTargetAction(this, &LoginViewControllerNew::endEditing);
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap.get());
    // The popup makes room only for a keyboard that really slides in: a desktop has none, and
    // a popup that moved under a pointer on its way to OK would lose the click.
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserverSelectorNameObject(this, &LoginViewControllerNew::keyboardWillShow,
                                         UIKeyboardWillShowNotification);
    center.addObserverSelectorNameObject(this, &LoginViewControllerNew::keyboardWillHide,
                                         UIKeyboardWillHideNotification);
}

void LoginViewControllerNew::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    showLogin();
}

void LoginViewControllerNew::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    if (m_accountScrollView) m_accountScrollView->showWithPageIndex(m_selectedAccountIndex);
}

void LoginViewControllerNew::endEditing(UIGestureRecognizer*) {
    view()->endEditing(true);
    if (m_creatAccountView) m_creatAccountView->endEditing(true);
}

void LoginViewControllerNew::showLogin() {
    const size_t n = accountCount();
    if (n == 0) {
        setLoginViewHidden(true);
        setCreateViewHidden(false);
        return;
    }
    setCreateViewHidden(true);
    setLoginViewHidden(false);
    m_selectedAccountIndex = n - 1;
    const auto& accounts = classroom().arrAccounts();
    for (size_t i = 0; i < n; ++i) {
        if (accounts[i].get() == classroom().lastAccount().get()) m_selectedAccountIndex = i;
    }
    m_accountScrollView->loadView();
    showPage(m_selectedAccountIndex);
}

void LoginViewControllerNew::reloadLoginView() {
    if (accountCount() > 0) m_selectedAccountIndex = accountCount() - 1;
    if (!m_accountScrollView) return;
    m_accountScrollView->loadView();
    showPage(m_selectedAccountIndex);
}

void LoginViewControllerNew::showPage(uint64_t page) {
    m_selectedAccountIndex = page;
    m_accountScrollView->showWithPageIndex(page);
    updateArrows();
}

void LoginViewControllerNew::updateArrows() {
    m_leftArrowButton->setHidden(m_selectedAccountIndex == 0);
    m_rightArrowButton->setHidden(false);
}

void LoginViewControllerNew::setLoginViewHidden(bool hidden) {
    if (!m_loginView) {
        if (hidden) return;
        buildLoginView();
    }
    m_loginView->setHidden(hidden);
}

void LoginViewControllerNew::buildLoginView() {
    const CGSize panel = IsTablet() ? kTabletPanel : kPhonePanel;
    const CGSize screen = view()->bounds().size;
    m_loginView = fnd::make<BaseImageView>();
    m_loginView->initWithFrame(CGRectMake((screen.width - panel.width) / 2,
                                          (screen.height - panel.height) / 2, panel.width,
                                          panel.height));
    m_loginView->setImage(Stretched("login_backgnd.png", 20));
    m_loginView->setUserInteractionEnabled(true);
    m_loginView->setAutoresizingMask(
        UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
        UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);

    const CGFloat stripTop = 20;
    const CGFloat buttonsTop = panel.height - 10 - kButtonHeight;
    const CGFloat stripHeight = buttonsTop - 10 - stripTop;
    const CGFloat stripLeft = 10 + kArrowWidth + 10;
    const CGFloat stripWidth = panel.width - 2 * stripLeft;

    m_leftArrowButton = BaseButton::button();
    m_leftArrowButton->setFrame(CGRectMake(10, stripTop, kArrowWidth, stripHeight));
    m_leftArrowButton->setTag(kLeft);
    m_leftArrowButton->setImageForState(UIImage::imageNamed("frm_login_left.png"),
                                        UIControlStateNormal);
    m_rightArrowButton = BaseButton::button();
    m_rightArrowButton->setFrame(
        CGRectMake(stripLeft + stripWidth + 10, stripTop, kArrowWidth, stripHeight));
    m_rightArrowButton->setTag(kRight);
    m_rightArrowButton->setImageForState(UIImage::imageNamed("frm_login_right.png"),
                                         UIControlStateNormal);

    m_accountScrollView = fnd::make<PageScrollView>();
    m_accountScrollView->initWithFrame(CGRectMake(stripLeft, stripTop, stripWidth, stripHeight));
    m_accountScrollView->setPagingEnabled(true);
    m_accountScrollView->setShowsHorizontalScrollIndicator(false);
    m_accountScrollView->setShowsVerticalScrollIndicator(false);
    m_accountScrollView->setViewDataSource(this);
    m_accountScrollView->setViewDelegate(this);

    const CGFloat buttonWidth = (panel.width - 40 - 10) / 2;
    m_editButton = PanelButton(oc::localizedText("btn_edit"), kEdit);
    m_editButton->setFrame(CGRectMake(20, buttonsTop, buttonWidth, kButtonHeight));
    m_loginButton = PanelButton(oc::localizedText("btn_login"), kLogin);
    m_loginButton->setFrame(
        CGRectMake(20 + buttonWidth + 10, buttonsTop, buttonWidth, kButtonHeight));

    for (BaseButton* button : {m_leftArrowButton.get(), m_rightArrowButton.get(),
                               m_editButton.get(), m_loginButton.get()}) {
        button->addTargetActionForControlEvents(this, &LoginViewControllerNew::buttonPressed,
                                                UIControlEventTouchUpInside);
        m_loginView->addSubview(button);
    }
    m_loginView->addSubview(m_accountScrollView.get());
    view()->addSubview(m_loginView.get());
}

void LoginViewControllerNew::setCreateViewHidden(bool hidden) {
    if (!m_creatAccountView) {
        if (hidden) return;
        buildCreateView();
    }
    if (hidden) {
        m_creatAccountView->endEditing(true);
        m_creatAccountView->dismiss();
        return;
    }
    m_nameInputView->setText("");
    m_passwordInputView->setText("");
    m_creatAccountView->setItemEnbaleForIndex(false, kOk);
    m_creatAccountView->setItemEnbaleForIndex(accountCount() > 0, kCancel);
    m_creatAccountView->show();
    // The popup's layer covers the screen above the controller's view: it ends editing too.
    UIView* layer = m_creatAccountView->superview();
    if (layer && layer->gestureRecognizers().empty()) {  // each show makes a new layer
        auto tap = fnd::make<UITapGestureRecognizer>();
        tap->initWithTargetAction(this, &LoginViewControllerNew::endEditing);
        tap->setCancelsTouchesInView(false);
        layer->addGestureRecognizer(tap.get());
    }
    m_nameInputView->becomeFirstResponder();
}

void LoginViewControllerNew::buildCreateView() {
    const CGSize panel = IsTablet() ? kTabletPanel : kPhonePanel;
    m_creatAccountView = fnd::make<CPopupView>();
    m_creatAccountView->initWithFrame(CGRectMake(0, 0, panel.width, panel.height));
    m_creatAccountView->setTitle(oc::localizedText("frm_login_new_account"));
    m_creatAccountView->setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_ok")});
    m_creatAccountView->setBDismissWhenTouch(false);
    m_creatAccountView->setDelegate(this);

    m_nameInputView = PopupField("frm_login_teacher_name", UIReturnKeyNext, false);
    // Typed passwords are never shown, here as on the cards.
    m_passwordInputView = PopupField("frm_login_password", UIReturnKeyDone, true);
    auto content = fnd::make<CreateAccountContent>(m_nameInputView, m_passwordInputView);
    content->initWithFrame(CGRectMake(
        0, 0, panel.width,
        panel.height - m_creatAccountView->titleHeight() - m_creatAccountView->itemHeight()));
    for (BaseTextField* field : {m_nameInputView.get(), m_passwordInputView.get()}) {
        field->setDelegate(this);
        content->addSubview(field);
    }
    m_creatAccountView->setView(content.get());
}

fnd::Ref<UIExtView> LoginViewControllerNew::pageScrollViewExtViewWithPageIndexRowIndexColumnIndex(
    PageScrollView* strip, uint64_t page, uint64_t, uint64_t) {
    fnd::Ref<UIExtView> reused =
        strip->dequeueReusableCellWithIdentifier(AccountDetailView::kReuseIdentifier);
    fnd::Ref<AccountDetailView> card(dynamic_cast<AccountDetailView*>(reused.get()));
    if (!card) {
        card = fnd::make<AccountDetailView>();
        card->initWithReuseIdentifier(AccountDetailView::kReuseIdentifier);
        card->passwordView()->setDelegate(this);
    }
    const auto& accounts = classroom().arrAccounts();
    if (page < accounts.size()) {
        card->setOnlyShowHead(false);
        card->setAccount(accounts[page].get());
    } else {
        card->setOnlyShowHead(true);
    }
    return card;
}

std::optional<double> LoginViewControllerNew::pageScrollViewNumOfPages(PageScrollView*) {
    return static_cast<double>(accountCount() + 1);
}

std::optional<double> LoginViewControllerNew::pageScrollViewWidthWithPageIndex(
    PageScrollView* strip, uint64_t) {
    return strip->bounds().size.width;
}

std::optional<double> LoginViewControllerNew::pageScrollViewHightWithPageIndex(
    PageScrollView* strip, uint64_t) {
    return strip->bounds().size.height;
}

void LoginViewControllerNew::pageScrollViewCurrentShowPage(PageScrollView*, uint64_t page) {
    m_selectedAccountIndex = page;
    updateArrows();
    if (page == accountCount()) setCreateViewHidden(false);
}

AccountDetailView* LoginViewControllerNew::currentCard() const {
    if (!m_accountScrollView) return nullptr;
    return dynamic_cast<AccountDetailView*>(
        m_accountScrollView->cellAtPageIndexRowIndexColumnIndex(m_selectedAccountIndex, 0, 0));
}

BaseButton* LoginViewControllerNew::panelButton(ButtonTag tag) const {
    switch (tag) {
        case kEdit:
            return m_editButton.get();
        case kLogin:
            return m_loginButton.get();
        case kLeft:
            return m_leftArrowButton.get();
        case kRight:
            return m_rightArrowButton.get();
    }
    return nullptr;
}

void LoginViewControllerNew::buttonPressed(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    if (!button) return;
    switch (button->tag()) {
        case kEdit:
            editPressed();
            break;
        case kLogin:
            loginPressed();
            break;
        case kLeft:
            if (m_selectedAccountIndex > 0) showPage(m_selectedAccountIndex - 1);
            break;
        case kRight:
            if (m_selectedAccountIndex + 1 >= accountCount()) {
                m_selectedAccountIndex = accountCount();
                updateArrows();
                setCreateViewHidden(false);
            } else {
                showPage(m_selectedAccountIndex + 1);
            }
            break;
        default:
            break;
    }
}

void LoginViewControllerNew::showAlert(const std::string& key) {
    EventMessageView::shareInstance()->showMessageWithType(oc::localizedText(key),
                                                           EventMessageAlert);
}

void LoginViewControllerNew::loginPressed() {
    AccountDetailView* card = currentCard();
    if (m_selectedAccountIndex >= accountCount() || !card) return;
    fnd::Ref<Account> account = classroom().arrAccounts()[m_selectedAccountIndex];
    if (!classroom().verifyPassword(account.get(), card->password())) {
        showAlert("frm_login_error_password");
        return;
    }
    fnd::Ref<LoginViewControllerNew> keep(this);  // popping may release the last holder
    classroom().loginWithAccount(account);
    setCreateViewHidden(true);
    setLoginViewHidden(true);
    if (auto* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
    // Saved preferences are applied by the class start, after the core's Init.
    classroom().setTeacherName(account->name());
}

void LoginViewControllerNew::editPressed() {
    AccountDetailView* card = currentCard();
    if (m_selectedAccountIndex >= accountCount() || !card) return;
    Account* account = classroom().arrAccounts()[m_selectedAccountIndex].get();
    if (!classroom().verifyPassword(account, card->password())) {
        showAlert("frm_login_type_password_before_edit");
        return;
    }
    createManageAccountView(account);
}

void LoginViewControllerNew::createAccount() {
    m_creatAccountView->endEditing(true);
    const std::string name = fnd::trimWhitespaceAndNewlines(m_nameInputView->text());
    const std::string password = m_passwordInputView->text();
    if (classroom().bAccountExist(name)) {
        ORV_LOG(kLogLevel, kLogModule, "new account exist");
        showAlert("frm_login_error_username_deplicated");
        showLogin();
        return;
    }
    fnd::Ref<Account> account(new Account());
    account->setName(name);
    account->setPassword(password);
    account->setHeadPortraid("");
    // The typed name becomes a folder: ".", "..", the documents folder's own entries and any
    // name already standing there are refused.
    if (!classroom().addNewAccount(account)) {
        showAlert("frm_login_error_username_invalid");
        return;
    }
    fnd::Ref<LoginViewControllerNew> keep(this);  // popping may release the last holder
    classroom().loginWithAccount(account);
    classroom().setTeacherName(name);
    setCreateViewHidden(true);
    if (auto* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void LoginViewControllerNew::scheduleOkCheck() {
    const uint64_t generation = ++m_okCheckGeneration;
    fnd::Weak<LoginViewControllerNew> weakSelf(this);
    DispatchQueue::main().asyncAfter(kOkCheckDelay, [weakSelf, generation] {
        auto self = weakSelf.lock();
        if (!self || generation != self->m_okCheckGeneration || !self->m_creatAccountView) return;
        const bool named = !fnd::trimWhitespaceAndNewlines(self->m_nameInputView->text()).empty();
        self->m_creatAccountView->setItemEnbaleForIndex(named, kOk);
    });
}

std::optional<bool> LoginViewControllerNew::textFieldShouldChangeCharactersInRangeReplacementString(
    UITextField* field, NSRange range, const std::string& replacement) {
    const bool isName =
        field == m_nameInputView.get() ||
        (m_changeClassNameAlertView && field == m_changeClassNameAlertView->textFieldAtIndex(0));
    const bool accepted =
        LoginFieldAcceptsEdit(isName ? LoginFieldKind::Name : LoginFieldKind::Password,
                              field->text(), range, replacement);
    if (accepted && (field == m_nameInputView.get() || field == m_passwordInputView.get()))
        scheduleOkCheck();
    return accepted;
}

std::optional<bool> LoginViewControllerNew::textFieldShouldReturn(UITextField* field) {
    if (field == m_nameInputView.get()) {
        m_passwordInputView->becomeFirstResponder();
    } else {
        field->resignFirstResponder();
    }
    return true;
}

void LoginViewControllerNew::textFieldDidBeginEditing(UITextField* field) {
    if (field != m_nameInputView.get() && field != m_passwordInputView.get()) return;
    StylePopupField(static_cast<BaseTextField*>(field), true, returnKeyOf(field));
}

void LoginViewControllerNew::textFieldDidEndEditing(UITextField* field) {
    if (field != m_nameInputView.get() && field != m_passwordInputView.get()) return;
    StylePopupField(static_cast<BaseTextField*>(field), false, returnKeyOf(field));
}

void LoginViewControllerNew::keyboardWillShow(NSNotification*) {
    if (m_nameInputView &&
        (m_nameInputView->isFirstResponder() || m_passwordInputView->isFirstResponder()))
        liftCreateView(true);
}

void LoginViewControllerNew::keyboardWillHide(NSNotification*) { liftCreateView(false); }

UIReturnKeyType LoginViewControllerNew::returnKeyOf(UITextField* field) const {
    return field == m_nameInputView.get() ? UIReturnKeyNext : UIReturnKeyDone;
}

void LoginViewControllerNew::liftCreateView(bool up) {
    if (up == bKeyboardShow || !m_creatAccountView) return;
    bKeyboardShow = up;
    fnd::Weak<CPopupView> popup(m_creatAccountView.get());
    UIView::animateWithDurationAnimations(0.25, [popup, up] {
        if (auto shown = popup.lock()) shown->moveView({0, up ? -kKeyboardLift : 0});
    });
}

void LoginViewControllerNew::cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) {
    if (popup == m_creatAccountView.get()) {
        if (index == kOk) {
            createAccount();
        } else if (accountCount() > 0) {
            showLogin();
        }
        return;
    }
    if (popup == m_manageClassedView.get()) {
        if (index == 1) {
            showClassChooser();
        } else {
            setShowManageClassesView(false);
        }
    }
}
