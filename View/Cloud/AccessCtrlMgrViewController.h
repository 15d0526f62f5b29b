// AccessCtrlMgrViewController: the hub the box login leads to. A teacher sees the internet
// policy card and the box card side by side and opens the managers from them, each in a
// full-screen container with a way back; a student goes straight to the own disk. The
// navigation bar's user menu changes the password and logs out. The hub sends the box requests
// of its cards, keeps the session data in step, polls the station flag while the device
// manager is open and logs in again when the token runs out. Pushed anew on every login by the
// cloud application manager, its delegate. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudBaseReq.h"
#include "Library/LibCloud/DataCenter.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "View/Cloud/AccessControlView.h"
#include "View/Cloud/CloudBoxIndexView.h"
#include "View/Cloud/DeviceManagerView.h"
#include "View/Cloud/HubTokenRenewal.h"
#include "View/Cloud/QZInputView.h"
#include "View/Cloud/SMBAccountMgrMainView.h"
#include "View/Cloud/SMBFileBrowseMainView.h"
#include "View/Cloud/UnlimitedDeviceAddView.h"
#include "View/Cloud/WhiteBlackListMgrView.h"

// The disk browser's upload chooser hides the bar while it is open: userInfo "hidden", a truth.
inline constexpr const char* kNavigationBarHiddenNoti = "NavigationBarHiddenNoti";
inline constexpr const char* kNavigationBarHiddenKey = "hidden";

class AccessCtrlMgrVCProtocol {
public:
    virtual void backFromMainCtrl() = 0;

protected:
    ~AccessCtrlMgrVCProtocol() = default;
};

class AccessCtrlMgrViewController : public UIViewController,
                                    public AccessControlViewProtocol,
                                    public CloudBoxIndexViewProtocol,
                                    public CloudBaseReqProtocol,
                                    public QZInputViewProtocol,
                                    public SMBAccountMgrMainViewProtocol,
                                    public UnlimitedDeviceAddViewProtocol,
                                    public WhiteBlackListMgrViewProtocol {
public:
    static constexpr double kStationFlagSeconds = 5.0;
    static constexpr NSInteger kFollowPickerTag = 100;
    static constexpr CGFloat kCardGap = 20;
    static constexpr CGFloat kCardWidthShare = 0.4;
    static constexpr CGFloat kCardHeightShare = 0.65;
    static constexpr CGFloat kCardLeastHeight = 499;  // the share of a 768-point screen
    static constexpr CGFloat kCardClearance = 64;     // the top bar's height, kept free
    static constexpr CGFloat kNameWidthCap = 200;
    static constexpr CGFloat kBarButtonHeight = 30;
    static constexpr CGFloat kContainerInset = 20;
    static constexpr CGFloat kContainerBackHeight = 38;

    ~AccessCtrlMgrViewController() override;
    void viewDidLoad() override;

    // Called by the cloud application manager.
    void showBackButton();
    void SetBackBtnShow(bool show);
    void logoutWhenAPChangedForStudent();
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<AccessCtrlMgrVCProtocol>(delegate);
    }

    // The user menu and what it opens.
    void quitClass(NSObject* sender);
    void showLogoutAlert();
    void loadChangePasswordView();
    void removePopView();

    // The full-screen containers of the managers.
    UIView* loadMgrViewWithBackButtontitleMessage(UIView* content, const OptText& title,
                                                  const OptText& message);
    void backAction(NSObject* sender);
    // Escape does what the front page's way back does; while the box answers a request under
    // the window's overlay it is taken and does nothing, as a tap would be.
    bool accessibilityPerformEscape() override;
    void removeMainView();
    void removeAllSubViews();
    void gotoDeviceMgr() override;
    void whiteBlackListMgr() override;
    void gotoAccountMgrView() override;
    void gotoStorageMgrView() override;
    void gotoStudentSambaView();
    // One student's folder over the account manager, with its own way back to it.
    void checkStudentSamba(const SMBAccountInfo& account) override;
    void backToAccountMgrView(NSObject* sender);
    void showDeviceForFollow();
    // The follow picker's choice.
    void selectedItemNameMac(const OptText& name, const OptText& mac) override;
    void navigationBarHidden(NSNotification* note);

    // The password dialog's checks.
    std::optional<bool> isTextValidTextField(int64_t index, UITextField* field) override;
    std::optional<bool> isTextValidTextFieldReplacementString(int64_t index, UITextField* field,
                                                              const std::string& text) override;

    // The box requests.
    void reqCloudDiskInfo();
    void getCloudDiskAccessStatus();
    void getStudentDiskInfo();
    void getBoxLockStatus();
    void getDeviceStatusFlag();
    void requestDeviceList();
    void getStrategyMode();
    void switchStrategyModeFollowMac(const std::string& mode, const OptText& mac);
    void setNetworkStatusTypeStr(bool open, const OptText& mode);
    // The website list manager's lists, from the cache when it has entries and not forced.
    void requestWhiteList(bool force) override;
    void requestBlackList(bool force) override;
    void changePassworkNewPass(const std::string& oldPassword, const std::string& newPassword);
    void autoLoginWhenTokenInvalid();

    // The policy card's choices.
    void setNetworkEnableTypeStr(bool on, const OptText& mode) override;
    void setStrategyTypeTypeStr(int64_t type, const OptText& mode) override;

    // Answers.
    void httpRespWithReqObjResponseObj(CloudBaseReq* request, const Json::Value& answer) override;
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request, int64_t code,
                                           const std::string& message) override;
    void httpNetworkError(CloudBaseReq* request) override;
    bool implementsTokenHasInvalided() const override { return true; }
    void tokenHasInvalided() override;
    void tokenHasInvalidedForRequest(CloudBaseReq* request) override;
    // Another's request refused for the token (the box card's, the heart beat).
    void tokenInvalidNoti(NSNotification*);
    void cloudDiskStatusChanged(NSNotification* note);

    int64_t getStrategyTypeWithModeStr(const OptText& mode) const;
    void startTimer();
    void stopTimer();

    AccessControlView* accessCtrlView() const { return m_accessCtrlView.get(); }
    CloudBoxIndexView* cloudBoxIndexView() const { return m_cloudBoxIndexView.get(); }
    UIView* deviceMgrView() const { return m_deviceMgrView.get(); }
    UIView* wbListMgrView() const { return m_wbListMgrView.get(); }
    UIView* smbAccountMgrView() const { return m_smbAccountMgrView.get(); }
    UIView* smbFileBrowseView() const { return m_smbFileBrowseView.get(); }
    QZInputView* popView() const { return m_popView.get(); }
    NSTimer* refreshTimer() const { return m_refreshTimer.get(); }
    UIButton* backBtn() const { return m_backBtn.get(); }
    UIButton* userBtn() const { return m_userBtn.get(); }
    UIButton* nameBtn() const { return m_nameBtn.get(); }
    UIButton* backButton() const { return m_backButton.get(); }
    UILabel* naviBarMessageLbl() const { return m_naviBarMessageLbl.get(); }
    bool bConnected() const { return m_bConnected; }
    bool bFollowLocal() const { return m_bFollowLocal; }
    const SharedWebsiteList& whiteList() const { return m_whiteList; }
    const SharedWebsiteList& blackList() const { return m_blackList; }

private:
    void layoutTeacherCards();
    void layoutNavigationBar();
    void popSelf(NSObject* sender);
    void pollStationFlag(NSTimer*) { getDeviceStatusFlag(); }
    void logout();
    void logoutThroughClient();
    // Every way off the navigation stack: the poll stops, the hosted views go.
    void leaveHub();
    void placeContent(UIView* content, UIView* container, CGFloat bottomInset);
    // The student's own disk browser, when this hub is a student's.
    SMBFileBrowseMainView* studentBrowser() const;
    // The page in a new container with a way back titled by the key (none without one).
    UIView* openPage(UIView* page, const OptText& backTitleKey, CGFloat bottomInset);
    void send(std::shared_ptr<CloudBaseReq> request, bool withOverlay);
    // Hides the overlay of a request that showed it, once.
    void endOverlay(CloudBaseReq* request);
    void renewed(const OptText& token);
    void renewalFailed();
    void resetViewWithNetWorkStatus(bool connected);
    void revertNetworkSwitch();
    // The switches a token refusal left moved go back to what the box confirmed, with a tip;
    // once the renewal has answered (or none is needed: the refused token was an old one).
    void revertRefusedSwitches();
    void revertRefusedSwitchesUnlessRenewing();
    // A failed list load: the manager shows that its tab has no list, when it is that tab.
    void websiteListFailed(CloudBaseReq* request);
    void getDeviceListSuccess(const Json::Value& answer);
    void getDiskInfoSuccess(const Json::Value& answer);
    void getCloudDiskAccessStatusSuccess(const Json::Value& answer);
    void websiteListAnswered(bool white, const Json::Value& answer);

    fnd::Ref<UIImageView> m_bkImgView;
    fnd::Ref<QZInputView> m_popView;
    fnd::Ref<NSTimer> m_refreshTimer;
    fnd::Ref<UIButton> m_backBtn;
    fnd::Ref<UIButton> m_userBtn;
    fnd::Ref<UIButton> m_nameBtn;
    fnd::Ref<UILabel> m_naviBarMessageLbl;
    // Shared with the website list manager, which changes them in place.
    SharedWebsiteList m_whiteList;
    SharedWebsiteList m_blackList;
    fnd::Ref<AccessControlView> m_accessCtrlView;
    fnd::Ref<DeviceManagerView> m_deviceMgrView;
    fnd::Ref<WhiteBlackListMgrView> m_wbListMgrView;
    fnd::Ref<SMBAccountMgrMainView> m_smbAccountMgrView;
    fnd::Ref<UIView> m_smbFileBrowseView;
    fnd::Ref<CloudBoxIndexView> m_cloudBoxIndexView;
    bool m_bConnected = false;
    bool m_bFollowLocal = false;
    fnd::WeakProtocol<AccessCtrlMgrVCProtocol> m_delegate;
    fnd::Ref<UIButton> m_backButton;
    std::unique_ptr<HubTokenRenewal> m_renewal;
    // Requests that showed the overlay and have not hidden it yet; only compared, never used.
    std::vector<const CloudBaseReq*> m_overlayRequests;
    // The network switch's request was refused for its token: it reverts after the renewal.
    bool m_networkRefusedForToken = false;
};
