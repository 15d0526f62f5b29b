// CloudAppManager: the one controller of the cloud-box part, the console's AppManager. Made at
// the console's first use, it starts box discovery and the reachability watch, asks for the
// box information, forwards discovery events and Wi-Fi changes to the box login screen,
// probes boxes that fell silent, records logins in the account store and opens the hub, and
// forwards the console's class model to the logged-in box. "QuitLumoraNoti" tells the console
// to close the screens. Demo mode: when no box is announced within ten seconds, the client turns
// to the demo server (the "DemoServer" setting) and lists it, for the rest of the process.
// Main thread only; the destructor stops discovery, the watch and the timer.
#pragma once

#include <optional>
#include <string>

#include "Library/LibCloud/APDiscover.h"
#include "Library/LibCloud/CloudBaseReq.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/Timer.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CloudWidgets.h"
#include "View/Cloud/LoginViewController.h"
#include "View/MainView/AppManager.h"

inline constexpr const char* kQuitLumoraNoti = "QuitLumoraNoti";

struct CloudAppConfig {
    double demoDelaySeconds = 10.0;
    // Where the box accounts are kept; empty: the documents folder.
    std::string accountFolder;
};

class CloudAppManager final : public NSObject,
                              public AppManager,
                              public CloudMulticastDelegate,
                              public CloudBaseReqProtocol,
                              public LoginViewCtrlProtocol,
                              public AccessCtrlMgrVCProtocol {
public:
    explicit CloudAppManager(CloudAppConfig config = {});
    ~CloudAppManager() override;

    // The console's side.
    UIViewController* rootViewController() override;
    void addStudents(const Students& students) override { sendIfAny(1, students); }
    void delStudents(const Students& students) override { sendIfAny(2, students); }
    void updateClassModel(const Students& students) override { sendIfAny(1, students); }
    void modifyCMSDataWithTypeDataList(int64_t dealType, const Students& students);
    QZNavigationController* rootNaviController();
    void SetBackBtnShow(bool show);
    bool launchedFromClassroom() const { return m_launchedFromClassroom; }

    // The screens' delegate operations.
    void loginSuccessWithAccountPasswordHwid(const std::string& account,
                                             const std::string& password, const std::string& hwid,
                                             LoginMemory memory) override;
    void refreshAPInfo() override { requestLumora(); }
    void backFromLogin() override { backToClassroom(); }
    void backFromMainCtrl() override { backToClassroom(); }

    // Discovery.
    void onReceiveAPWithTypeDevice(int64_t type, ApInfo* device) override;
    void onReceiveSMBStatus(const std::string& status) override;
    void onReceiveAPChanged() override;
    void onReceiveReqAPInfo(ApInfo* device) override;

    // Answers to its own requests.
    void httpRespWithReqObjResponseObj(CloudBaseReq* req, const Json::Value& resp) override;
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq* req, int64_t code,
                                           const std::string& message) override;
    void httpNetworkError(CloudBaseReq* req) override;

    LoginViewController* loginViewController();
    APDiscover* apDiscoverCenter();
    NetworkReachability* reachManager() const { return m_reachManager.get(); }
    bool bReceiveAPByNormal() const { return m_bReceiveAPByNormal; }
    bool demoTimerArmed() const { return static_cast<bool>(m_appStoreTimer); }

    // Reachability and application state (public for the notifications that call them).
    void reachabilityChanged(NSNotification*);
    void appEnterBackground(NSNotification*);
    void appBecomeActive(NSNotification*);
    void restartMulticastIfNeed();

private:
    void startMulticast();
    void stopMulticast();
    void startNetworkReachability();
    void requestLumora();
    void requestLumoraWithIp(const std::string& address);
    void loginAsAppStoreMode(NSTimer*);
    void removeAppStoreTimer();
    void loginSuccess();
    void backToClassroom();
    void sendIfAny(int64_t dealType, const Students& students);

    CloudAppConfig m_config;
    bool m_launchedFromClassroom = false;
    bool m_bReceiveAPByNormal = false;
    fnd::Ref<QZNavigationController> m_naviController;
    fnd::Ref<APDiscover> m_apDiscoverCenter;
    fnd::Ref<NetworkReachability> m_reachManager;
    fnd::Ref<LoginViewController> m_loginViewController;
    fnd::Ref<UIViewController> m_viewControllerForClassroom;
    fnd::Ref<NSTimer> m_appStoreTimer;
};
