// The account manager's dialogs and box traffic: the add and edit dialogs with their checks,
// the delete confirmation, the sort menu, the four requests and their answers.
#include <algorithm>
#include <memory>
#include <utility>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Library/LibComm/Log.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/DeletionSummary.h"
#include "View/Cloud/SMBAccountMgrMainView.h"

namespace {

using Validator = bool (*)(const std::string&, std::string*);

// One check of a dialog's text; its tip shows beside the field the text is from.
struct Check {
    Validator check;
    const std::string* text;
    UIView* field;
};

// The first failing check shows its message; true when all pass.
bool allValid(std::initializer_list<Check> checks) {
    for (const Check& c : checks) {
        std::string message;
        if (!c.check(*c.text, &message)) {
            CommonUtilsUI::showTipMessageBesideField(message, c.field);
            return false;
        }
    }
    return true;
}

// Field i of the open dialog, if there is one.
UIView* dialogField(const SMBAccountMgrMainView& view, size_t i) {
    QZInputView* dialog = view.popView();
    return dialog && i < dialog->tfArr().size() ? dialog->tfArr()[i].get() : nullptr;
}

// The answer's text of the key; an answer without it keeps what was sent.
OptText answerText(const Json::Value& answer, const char* key, const OptText& sent) {
    if (!answer.isObject() || !answer[key].isString()) return sent;
    return answer[key].asString();
}

}  // namespace

void SMBAccountMgrMainView::presentDialog(fnd::Ref<QZInputView> dialog) {
    removePopView();
    UIViewController* controller = rootVC();
    if (!controller) return;
    m_popView = std::move(dialog);
    m_popView->setDelegate(this);
    UIView* root = controller->view();
    root->addSubview(m_popView.get());
    uik::makeConstraints(m_popView.get(),
                         [root](uik::ConstraintMaker& make) { make.edges().equalTo(root); });
}

void SMBAccountMgrMainView::addAction(UIButton*) {
    const fnd::Weak<SMBAccountMgrMainView> weak(this);
    auto dialog = fnd::make<QZInputView>();
    // The password masked and copy-proof; the account and password typed in ASCII.
    dialog->initWithCountNoCopyIndexsAscKeyboardIndexSecureIndexsHandle(
        3, {"1"}, {"0", "1"}, {"1"}, [weak](const std::vector<std::string>& texts) {
            auto self = weak.lock();
            if (!self || texts.size() != 3) return;
            if (!allValid(
                    {{CommonUtils::isAccountValidErrorMsg, &texts[0], dialogField(*self, 0)},
                     {CommonUtils::isPasswordValidErrorMsg, &texts[1], dialogField(*self, 1)},
                     {CommonUtils::isNicknameValidErrorMsg, &texts[2], dialogField(*self, 2)}}))
                return;
            self->createAccountWithNamePasswordNickName(texts[0], texts[1], texts[2]);
        });
    dialog->setTitle(CommonUtils::cirraneText("addNewAccount"));
    dialog->setHintArrPlaceholder(
        {CommonUtils::cirraneText("account"), CommonUtils::cirraneText("password"),
         CommonUtils::cirraneText("nickName")},
        {CommonUtils::cirraneText("accountHint"), CommonUtils::cirraneText("passwordHint"),
         CommonUtils::cirraneText("nickNameHint")});
    presentDialog(dialog);
    if (m_popView) m_popView->setFirstResponder();
}

void SMBAccountMgrMainView::editAction(UIButton*) {
    if (m_selectedAccounts.size() == 1) editAccount(m_selectedAccounts.front());
}

void SMBAccountMgrMainView::longPressed(AccountInfoCollectionViewCell* cell) {
    const std::optional<NSIndexPath> ip = accountCollectionView()->indexPathForCell(cell);
    if (!ip) return;
    if (const SMBAccountInfo* account = accountAt(*ip)) editAccount(*account);
}

void SMBAccountMgrMainView::editAccount(const SMBAccountInfo& account) {
    const fnd::Weak<SMBAccountMgrMainView> weak(this);
    const std::string name = account.name.value_or("");
    auto dialog = fnd::make<QZInputView>();
    // The stored password only ever sits in the masked, copy-proof field: the edit request
    // always carries one, so the field keeps it unless the teacher types a new one.
    dialog->initWithCountNoCopyIndexsAscKeyboardIndexSecureIndexsHandle(
        3, {"0", "1"}, {"0", "1"}, {"1"}, [weak, name](const std::vector<std::string>& texts) {
            auto self = weak.lock();
            if (!self || texts.size() != 3) return;
            if (!allValid({{CommonUtils::isPasswordValidErrorMsg, &texts[1], dialogField(*self, 1)},
                           {CommonUtils::isNicknameValidErrorMsg, &texts.back(),
                            dialogField(*self, texts.size() - 1)}}))
                return;
            self->editAccountWithNamePasswordNickName(name, texts[1], texts.back());
            self->clearSelectedAccount();
        });
    dialog->setTitle(CommonUtils::cirraneText("edit"));
    dialog->setHintArrTexts(
        {CommonUtils::cirraneText("account"), CommonUtils::cirraneText("password"),
         CommonUtils::cirraneText("nickName")},
        {name, account.password.value_or(""), account.nickName.value_or("")});
    dialog->setTextFieldDisableWithIndex({0});
    presentDialog(dialog);
}

void SMBAccountMgrMainView::delAction(UIButton*) {
    std::vector<std::string> names;
    for (const SMBAccountInfo& account : m_selectedAccounts)
        names.push_back(account.name.value_or(""));
    if (names.empty()) return;
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        CommonUtils::cirraneText("willDelAccount"), cloud_ui_parts::deletionSummary(names),
        UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(CommonUtils::cirraneText("cancel"),
                                                                UIAlertActionStyleCancel, nullptr)
                         .get());
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                         CommonUtils::cirraneText("confirm"), UIAlertActionStyleDefault,
                         [weak = fnd::Weak<SMBAccountMgrMainView>(this)](UIAlertAction*) {
                             if (auto self = weak.lock()) self->delSelectedAccounts();
                         })
                         .get());
    if (UIViewController* top = uik::topViewController(UIWindow::keyWindow()))
        top->presentViewControllerAnimatedCompletion(alert.get(), true);
}

void SMBAccountMgrMainView::sortAction(UIButton* sender) {
    const fnd::Weak<SMBAccountMgrMainView> weak(this);
    CommonUtilsUI::presentSortSheet(rootVC(), sender,
                                    {{"sortByName", kSortByName}, {"sortBySize", kSortBySize}},
                                    [weak](int64_t type) {
                                        if (auto self = weak.lock()) self->chooseSortType(type);
                                    });
}

void SMBAccountMgrMainView::accessAccountCloudDisk(AccountInfoCollectionViewCell* cell) {
    const std::optional<NSIndexPath> ip = accountCollectionView()->indexPathForCell(cell);
    const SMBAccountInfo* account = ip ? accountAt(*ip) : nullptr;
    if (!account) return;
    // A copy: opening the folder may drop this view and the list with it.
    const SMBAccountInfo chosen = *account;
    if (auto* delegate = m_delegate.get()) delegate->checkStudentSamba(chosen);
}

void SMBAccountMgrMainView::removePopView() {
    if (m_popView && m_popView->superview()) m_popView->removeFromSuperview();
    m_popView = nullptr;
}

std::optional<bool> SMBAccountMgrMainView::isTextValidTextFieldReplacementString(
    int64_t index, UITextField* field, const std::string& text) {
    Validator check = nullptr;
    if (index == 0) check = CommonUtils::isAccountInputtingValidErrorMsg;
    if (index == 1) check = CommonUtils::isPasswordValidErrorMsg;
    if (index == 2) check = CommonUtils::isNicknameInputtingValidErrorMsg;
    if (!check || !field) return true;
    const std::string whole = field->text() + text;
    return allValid({{check, &whole, field}});
}

std::optional<bool> SMBAccountMgrMainView::isTextValidTextField(int64_t index, UITextField* field) {
    Validator check = nullptr;
    if (index == 0) check = CommonUtils::isAccountValidErrorMsg;
    if (index == 1) check = CommonUtils::isPasswordValidErrorMsg;
    if (index == 2) check = CommonUtils::isNicknameValidErrorMsg;
    if (!check || !field) return true;
    const std::string whole = field->text();
    return allValid({{check, &whole, field}});
}

void SMBAccountMgrMainView::send(std::shared_ptr<CloudBaseReq> request, bool withIndicator) {
    request->delegate = this;
    if (withIndicator) {
        CommonUtilsUI::showActivityIndicator(this);
        m_indicatorRequests.push_back(request.get());
    }
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
}

void SMBAccountMgrMainView::endIndicator(const CloudBaseReq* request) {
    const auto found = std::find(m_indicatorRequests.begin(), m_indicatorRequests.end(), request);
    if (found == m_indicatorRequests.end()) return;
    m_indicatorRequests.erase(found);
    CommonUtilsUI::hideActivityIndicator(this);
}

void SMBAccountMgrMainView::reqSambaAccounts() { send(std::make_shared<SambaUserReq>(), true); }

void SMBAccountMgrMainView::refreshAccounts() { send(std::make_shared<SambaUserReq>(), false); }

void SMBAccountMgrMainView::createAccountWithNamePasswordNickName(const std::string& name,
                                                                  const std::string& password,
                                                                  const std::string& nickName) {
    auto request = std::make_shared<CreateAccountReq>();
    request->account = name;
    request->password = password;
    request->nickName = nickName;
    send(request, false);
}

void SMBAccountMgrMainView::editAccountWithNamePasswordNickName(const std::string& name,
                                                                const std::string& password,
                                                                const std::string& nickName) {
    auto request = std::make_shared<EditAccountReq>();
    request->account = name;
    request->password = password;
    request->nickName = nickName;
    send(request, false);
}

void SMBAccountMgrMainView::delSelectedAccounts() {
    auto request = std::make_shared<DelSambaUserReq>();
    for (const SMBAccountInfo& account : m_selectedAccounts)
        request->accounts.push_back(account.name.value_or(""));
    send(request, true);
}

void SMBAccountMgrMainView::httpRespWithReqObjResponseObj(CloudBaseReq* request,
                                                          const Json::Value& answer) {
    const fnd::Ref<UIView> keep(this);
    endIndicator(request);
    if (dynamic_cast<SambaUserReq*>(request)) {
        getAccountsSuccess(answer);
    } else if (auto* del = dynamic_cast<DelSambaUserReq*>(request)) {
        deleteSuccess(*del);
    } else if (auto* create = dynamic_cast<CreateAccountReq*>(request)) {
        createSuccess(*create, answer);
    } else if (auto* edit = dynamic_cast<EditAccountReq*>(request)) {
        editSuccess(*edit, answer);
    }
    refreshToolBarStatusWithSelectedItem(m_selectedAccounts);
}

void SMBAccountMgrMainView::getAccountsSuccess(const Json::Value& answer) {
    const Json::Value none;
    const Json::Value& list = answer.isObject() ? answer["list"] : none;
    std::vector<SMBAccountInfo> accounts;
    if (list.isNull()) {
        ORV_LOG(3, kLogModule, "Has no samba user");
    } else if (!list.isArray()) {
        // Garbage keeps what the grid shows.
        ORV_LOG(2, kLogModule, "samba user list is not a list; dropped");
        return;
    } else {
        for (const Json::Value& item : list) {
            SMBAccountInfo account = SMBAccountInfo::fromJson(item);
            // A record without a name can be neither shown for editing nor deleted.
            if (!account.name || *account.name == "teacher") continue;
            accounts.push_back(std::move(account));
        }
    }
    DataCenter::sharedInstance().saveAccountList(accounts);
    sortAccountListByType(m_curSortType);
    reloadGrid();
}

void SMBAccountMgrMainView::deleteSuccess(const DelSambaUserReq& request) {
    auto& list = accountList();
    // The names this request carried: the selection may have changed while it was out.
    if (list)
        std::erase_if(*list, [&](const SMBAccountInfo& account) {
            return std::find(request.accounts.begin(), request.accounts.end(),
                             account.name.value_or("")) != request.accounts.end();
        });
    clearSelectedAccount();
    reloadGrid();
}

void SMBAccountMgrMainView::createSuccess(const CreateAccountReq& request,
                                          const Json::Value& answer) {
    removePopView();
    SMBAccountInfo account;
    account.name = answerText(answer, "account", request.account);
    account.nickName = answerText(answer, "nickname", request.nickName);
    account.password = request.password;
    account.fileSizeStr = kNewAccountSize;
    auto& list = accountList();
    if (!list) list.emplace();
    list->insert(list->begin(), std::move(account));
    reloadGrid();
}

void SMBAccountMgrMainView::editSuccess(const EditAccountReq& request, const Json::Value& answer) {
    removePopView();
    auto& list = accountList();
    if (list) {
        const auto found = std::find_if(
            list->begin(), list->end(),
            [&](const SMBAccountInfo& account) { return account.name == request.account; });
        if (found != list->end()) {
            found->nickName = answerText(answer, "nickname", request.nickName);
            found->password = request.password;
        }
    }
    clearSelectedAccount();
    reloadGrid();
}

void SMBAccountMgrMainView::httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request, int64_t,
                                                              const std::string& message) {
    endIndicator(request);
    CommonUtilsUI::showTipMessage(message);
}

void SMBAccountMgrMainView::httpNetworkError(CloudBaseReq* request) {
    endIndicator(request);
    CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("plsCheckNetwork"));
}
