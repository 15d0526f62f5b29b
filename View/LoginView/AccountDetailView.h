// AccountDetailView: one card of the login strip. In details mode it shows the account's head
// image and name, a secure password field and the class button that opens the class chooser
// (a popover list of the shown classes, 43-point rows, at most four visible); in add-card
// mode only the head image and "New account". The card edits the account's selected class;
// the login controller owns the card and reads its password. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseTextField.h"
#include "Library/LibOcCustom/CheckmarkList.h"
#include "Library/LibOcCustom/UIExtView.h"
#include "Platform/UIKit/Controllers/UIPopoverController.h"
#include "View/Classroom/Account.h"

class AccountDetailView : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "accountDetailView";
    static constexpr CGFloat kHeadSide = 110;
    static constexpr CGFloat kClassRowHeight = 43;
    static constexpr size_t kVisibleClassRows = 4;

    UIView* initWithFrame(CGRect frame) override;
    void layoutSubviews() override;

    void setAccount(Account* account);
    Account* account() const { return m_account.get(); }
    void setOnlyShowHead(bool onlyHead);
    bool onlyShowHead() const { return m_bOnlyShowHead; }
    // The typed password; empty when there is none.
    std::string password() const { return m_passwordView->text(); }

    void classButtonPressed();
    void chooseClass(NSInteger row);

    // Read by tests and the login controller (its delegate of the password field).
    BaseTextField* passwordView() const { return m_passwordView.get(); }
    BaseButton* classButton() const { return m_classButton.get(); }
    BaseLabel* nameLabel() const { return m_nameLabel.get(); }
    UIPopoverController* classPopController() const { return m_classPopController.get(); }
    UITableView* classTableView() const { return m_classTableView.get(); }

private:
    void showClassTitle();

    fnd::Ref<BaseImageView> m_headImageView = fnd::make<BaseImageView>();
    fnd::Ref<BaseLabel> m_nameLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseTextField> m_passwordView = fnd::make<BaseTextField>();
    fnd::Ref<BaseButton> m_classButton = BaseButton::button();
    fnd::Ref<UIPopoverController> m_classPopController;
    fnd::Ref<CheckmarkList> m_classChooseView;
    fnd::Ref<UITableView> m_classTableView;
    fnd::Ref<Account> m_account;
    std::vector<std::string> m_arrClasses;
    bool m_bOnlyShowHead = false;
};
