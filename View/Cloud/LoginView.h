// LoginView: the box login panel: the box picker with the centred box's name and description,
// the account and password fields on their plate, the login button, and the switch with which
// the teacher chooses to remember the password on this device (off at start). Reports the
// login to its delegate, the login screen. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibCloud/ApInfo.h"
#include "Library/LibCloud/CloudBaseReq.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UISwitch.h"
#include "View/Cloud/CloudWidgets.h"
#include "View/Cloud/QZPickerView.h"

class LoginViewProtocol {
public:
    virtual void loginWithAccountPasswordSelectedAP(const std::string& account,
                                                    const std::string& password, ApInfo* ap) = 0;

protected:
    ~LoginViewProtocol() = default;
};

class LoginView : public UIView, public QZPickerViewProtocol, public UITextFieldDelegate {
public:
    using ApList = std::vector<fnd::Ref<ApInfo>>;

    // Made with fnd::make, then initWithFrame, which builds the panel.
    UIView* initWithFrame(CGRect frame) override;

    void refreshAPList(const ApList& list);
    void setPreCorrectAccountPassword(const OptText& account, const OptText& password);
    void setLoginBtn(bool enabled) { m_loginBtn->setEnabled(enabled); }
    void didSelectedIndex(int64_t index) override;
    void textFieldDidEndEditing(UITextField* field) override;
    std::optional<bool> textFieldShouldReturn(UITextField* field) override;
    void loginAction();

    // The teacher's choice to keep the password for later automatic logins.
    bool remembersPassword() const { return m_rememberSwitch->isOn(); }

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<LoginViewProtocol>(delegate);
    }
    QZPickerView* apListView() const { return m_apListView.get(); }
    UILabel* apNameLbl() const { return m_apNameLbl.get(); }
    UILabel* apDiscriptionLbl() const { return m_apDiscriptionLbl.get(); }
    UITextField* accountTextField() const { return m_accountTextField.get(); }
    NOCopyPasteTextField* passwordTextField() const { return m_passwordTextField.get(); }
    UIButton* loginBtn() const { return m_loginBtn.get(); }
    UISwitch* rememberSwitch() const { return m_rememberSwitch.get(); }
    int64_t selectedIndex() const { return m_selectedIndex; }
    const ApList& apList() const { return m_apList; }

private:
    void buildFields(UIImageView* plate);
    void buildRememberRow();

    fnd::Ref<QZPickerView> m_apListView;
    fnd::Ref<UILabel> m_apNameLbl;
    fnd::Ref<UILabel> m_apDiscriptionLbl;
    fnd::Ref<UITextField> m_accountTextField;
    fnd::Ref<NOCopyPasteTextField> m_passwordTextField;
    fnd::Ref<UIButton> m_loginBtn;
    fnd::Ref<UISwitch> m_rememberSwitch;
    int64_t m_selectedIndex = 0;
    ApList m_apList;
    fnd::WeakProtocol<LoginViewProtocol> m_delegate;
};
