// LoginViewController: the entry into the cloud-box screens. Shows one of three views over
// the background: the no-network notice, the no-box notice, or the login panel with the boxes
// discovery has found. Logs in to the picked box over HTTP; logs in by itself only when the
// only box comes back at the address where its remembered password was last used (anything
// else merely pre-fills the account). Driven by the cloud application manager, its delegate,
// which forwards Wi-Fi changes and discovery events. Back from a session (logout, an expired
// login) the password field holds only the password remembered for that box. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Library/LibCloud/CloudBaseReq.h"
#include "Library/LibCloud/CloudTypes.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "View/Cloud/LoginView.h"

// What the login screen asks of its owner. Only the first is required.
class LoginViewCtrlProtocol {
public:
    virtual void loginSuccessWithAccountPasswordHwid(const std::string& account,
                                                     const std::string& password,
                                                     const std::string& hwid,
                                                     LoginMemory memory) = 0;
    virtual void refreshAPInfo() {}
    virtual void backFromLogin() {}

protected:
    ~LoginViewCtrlProtocol() = default;
};

class LoginViewController : public UIViewController,
                            public LoginViewProtocol,
                            public CloudBaseReqProtocol {
public:
    enum class Shown { NoBox, NoNetwork, Login };

    LoginViewController() = default;
    ~LoginViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // From the manager.
    void addBackBtn();
    void networkChanged(bool wifi);
    void loadViewWithAPType(ApInfo* ap, int64_t type);
    void clearAPList() { m_apList.clear(); }
    bool getLoginStatus() const { return m_hasLogin; }

    void loginWithAccountPasswordSelectedAP(const std::string& account, const std::string& password,
                                            ApInfo* ap) override;

    void httpRespWithReqObjResponseObj(CloudBaseReq* req, const Json::Value& resp) override;
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq* req, int64_t code,
                                           const std::string& message) override;
    void httpNetworkError(CloudBaseReq* req) override;

    // The manual box address dialog (no button leads to it on screen).
    void ipConfigAction();
    void alertIPTextFieldChange(NSNotification*);
    void alertPortTextFieldChange(NSNotification*);

    void refreshAPInfoAction();
    void backAction();
    // Escape does what Back does, where there is a Back.
    bool accessibilityPerformEscape() override;

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<LoginViewCtrlProtocol>(delegate);
    }
    LoginView* loginView() const { return m_loginView.get(); }
    UIView* noNetworkView();
    UIView* noApView();
    UIButton* backButton() const { return m_backButton.get(); }
    Shown shown() const { return m_shown; }
    const LoginView::ApList& apList() const { return m_apList; }
    UIAlertController* addressAlert() const { return m_alert.get(); }

private:
    void loadNoNetworkView();
    void loadNoApView();
    void loadLoginView();
    void showNotice(UIView* notice);
    fnd::Ref<UIView> makeNotice(const std::string& titleKey, const std::string& hintKey);
    ApInfo* listed(const std::string& hwid) const;
    void loginWithAccountPasswordHwid(const std::string& account, const std::string& password,
                                      const std::string& hwid);
    void saveServerIPWithHwid(const std::string& hwid);
    void reqCloudDeviceInfo();
    void stopAlertObservers();
    void installBackItem();
    // The password this device remembers for the box of the last login; empty when none.
    std::string rememberedPassword() const;

    fnd::Ref<UIView> m_noNetworkView;
    fnd::Ref<UIView> m_noApView;
    fnd::Ref<UIImageView> m_bkImgView;
    fnd::Ref<LoginView> m_loginView;
    fnd::Ref<UIButton> m_ipConfigBtn;
    fnd::Ref<UILabel> m_versionLbl;
    fnd::Ref<UIButton> m_backButton;
    fnd::Ref<UIAlertController> m_alert;
    LoginView::ApList m_apList;
    bool m_hasLogin = false;
    std::string m_lastLoginHwid;
    Shown m_shown = Shown::NoBox;
    fnd::WeakProtocol<LoginViewCtrlProtocol> m_delegate;
};
