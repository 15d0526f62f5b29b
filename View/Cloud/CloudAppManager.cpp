#include "View/Cloud/CloudAppManager.h"

#include <json/writer.h>

#include <memory>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/CMSDataModelMgr.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr unsigned kClientLogModule = 9;  // the cloud-box client

std::string jsonText(const Json::Value& answer) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, answer);
}

// The probe is a request of exactly the base class.
bool isProbe(const CloudBaseReq* req) {
    return req && std::string(req->className()) == "CloudBaseReq";
}

std::string hostOf(const std::string& address) {
    const size_t colon = address.rfind(':');
    return colon == std::string::npos ? address : address.substr(0, colon);
}

}  // namespace

CloudAppManager::CloudAppManager(CloudAppConfig config) : m_config(std::move(config)) {
    startMulticast();
    startNetworkReachability();
    requestLumora();
    m_launchedFromClassroom = false;
    uik::KeyboardManager::sharedManager().setShouldResignOnTouchOutside(true);
    m_appStoreTimer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        m_config.demoDelaySeconds, this, &CloudAppManager::loginAsAppStoreMode, {}, false);
    m_bReceiveAPByNormal = false;
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.addObserverSelectorNameObject(this, &CloudAppManager::appEnterBackground,
                                         UIApplicationWillResignActiveNotification);
    center.addObserverSelectorNameObject(this, &CloudAppManager::appBecomeActive,
                                         UIApplicationDidBecomeActiveNotification);
    DataCenter::sharedInstance().setLocalIp(CommonUtils::getIPAddress(true));
}

CloudAppManager::~CloudAppManager() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    removeAppStoreTimer();
    QZHttpRequest::sharedInstance().removeDelegateForReqBody(this);
    if (m_reachManager) m_reachManager->stopNotifier();
    if (m_apDiscoverCenter) m_apDiscoverCenter->leaveCloudMulticast();
}

APDiscover* CloudAppManager::apDiscoverCenter() {
    if (!m_apDiscoverCenter) {
        m_apDiscoverCenter = fnd::make<APDiscover>();
        m_apDiscoverCenter->setDelegate(this);
        if (!m_config.accountFolder.empty())
            m_apDiscoverCenter->setStoreFoldersForTesting(m_config.accountFolder,
                                                          fnd::AppPaths::library());
    }
    return m_apDiscoverCenter.get();
}

LoginViewController* CloudAppManager::loginViewController() {
    if (!m_loginViewController) {
        m_loginViewController = fnd::make<LoginViewController>();
        m_loginViewController->setDelegate(this);
    }
    return m_loginViewController.get();
}

QZNavigationController* CloudAppManager::rootNaviController() {
    if (!m_naviController) {
        m_naviController = fnd::make<QZNavigationController>();
        m_naviController->initWithRootViewController(loginViewController());
    }
    return m_naviController.get();
}

UIViewController* CloudAppManager::rootViewController() {
    if (m_viewControllerForClassroom) return m_viewControllerForClassroom.get();
    m_viewControllerForClassroom = fnd::make<UIViewController>();
    UIView* container = m_viewControllerForClassroom->view();
    QZNavigationController* navigation = rootNaviController();
    // A child, so that our layer lays out and shows the pushed screens.
    m_viewControllerForClassroom->addChildViewController(navigation);
    container->addSubview(navigation->view());
    uik::makeConstraints(navigation->view(), [container](uik::ConstraintMaker& make) {
        make.edges().equalTo(container);
    });
    navigation->didMoveToParentViewController(m_viewControllerForClassroom.get());
    m_launchedFromClassroom = true;
    loginViewController()->addBackBtn();
    return m_viewControllerForClassroom.get();
}

void CloudAppManager::SetBackBtnShow(bool show) {
    if (!m_naviController) return;
    if (auto* hub =
            dynamic_cast<AccessCtrlMgrViewController*>(m_naviController->topViewController()))
        hub->SetBackBtnShow(show);
}

void CloudAppManager::startMulticast() {
    if (!apDiscoverCenter()->joinCloudMulticast())
        ORV_LOG(1, kClientLogModule, "start multicast failed!!!");
}

void CloudAppManager::stopMulticast() {
    if (!apDiscoverCenter()->leaveCloudMulticast())
        ORV_LOG(1, kClientLogModule, "stop multicast failed!!!");
}

void CloudAppManager::startNetworkReachability() {
    m_reachManager = NetworkReachability::reachabilityForInternetConnection();
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &CloudAppManager::reachabilityChanged, kNetworkReachabilityChangedNotification,
        m_reachManager.get());
    m_reachManager->startNotifier();
}

void CloudAppManager::reachabilityChanged(NSNotification*) {
    apDiscoverCenter()->clearAPList();
    const NetworkStatus status = m_reachManager->currentReachabilityStatus();
    ORV_LOG(2, kClientLogModule, "reachability status %d", static_cast<int>(status));
    if (status != ReachableViaWiFi) {
        loginViewController()->networkChanged(false);
        return;
    }
    loginViewController()->networkChanged(true);
    restartMulticastIfNeed();
}

void CloudAppManager::restartMulticastIfNeed() {
    const std::string current = CommonUtils::getIPAddress(true);
    DataCenter& session = DataCenter::sharedInstance();
    if (session.getLocalIp() == current) return;
    apDiscoverCenter()->clearAPList();
    loginViewController()->clearAPList();
    stopMulticast();
    startMulticast();
    session.setLocalIp(current);
}

void CloudAppManager::appEnterBackground(NSNotification*) {
    apDiscoverCenter()->clearAPList();
    loginViewController()->clearAPList();
}

void CloudAppManager::appBecomeActive(NSNotification*) {
    restartMulticastIfNeed();
    requestLumora();
}

void CloudAppManager::requestLumora() {
    auto request = std::make_shared<CloudBoxInfoReq>();
    request->delegate = this;
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
}

void CloudAppManager::requestLumoraWithIp(const std::string& address) {
    auto request = std::make_shared<CloudBaseReq>();
    request->delegate = this;
    QZHttpRequest::sharedInstance().reqApInfoWithIp(request, address);
}

void CloudAppManager::removeAppStoreTimer() {
    if (!m_appStoreTimer) return;
    m_appStoreTimer->invalidate();
    m_appStoreTimer = nullptr;
}

void CloudAppManager::loginAsAppStoreMode(NSTimer*) {
    removeAppStoreTimer();
    if (m_bReceiveAPByNormal) return;
    const std::string demoServer = CommonUtils::getDemoServer();
    ORV_LOG(2, kClientLogModule, "no box announced: demo mode at %s", demoServer.c_str());
    DataCenter& session = DataCenter::sharedInstance();
    session.setDemoServerHost(hostOf(demoServer));
    session.setAppStoreMode(true);  // for the rest of the process
    QZHttpRequest::sharedInstance().resetRequestIP(demoServer);
    requestLumoraWithIp(demoServer);  // lists the demo box
}

void CloudAppManager::onReceiveAPWithTypeDevice(int64_t type, ApInfo* device) {
    m_bReceiveAPByNormal = true;
    removeAppStoreTimer();
    if (!device || device->m_strHWID().empty()) return;
    ORV_LOG(2, kClientLogModule, "type:%d,AP.hostName:%s, workMode:%s", static_cast<int>(type),
            device->m_strHostName().c_str(), device->m_strMode().c_str());
    loginViewController()->loadViewWithAPType(device, type);
}

void CloudAppManager::onReceiveSMBStatus(const std::string& status) {
    int value = 0;
    try {
        value = std::stoi(status);
    } catch (const std::exception&) {
        value = 0;
    }
    DataCenter::sharedInstance().setCloudDiskAccessStatus(value);
}

void CloudAppManager::onReceiveAPChanged() {
    if (DataCenter::sharedInstance().isTeacher()) return;
    if (!loginViewController()->getLoginStatus() || !m_naviController) return;
    for (UIViewController* controller : m_naviController->viewControllers()) {
        if (auto* hub = dynamic_cast<AccessCtrlMgrViewController*>(controller)) {
            hub->logoutWhenAPChangedForStudent();
            return;
        }
    }
}

void CloudAppManager::onReceiveReqAPInfo(ApInfo* device) {
    if (device) requestLumoraWithIp(device->m_strIp());
}

void CloudAppManager::httpRespWithReqObjResponseObj(CloudBaseReq* req, const Json::Value& resp) {
    if (dynamic_cast<CMSDataModelMgr*>(req)) return;
    if (req->isBoxInfoRequest() || isProbe(req))
        apDiscoverCenter()->setBoxInfo(jsonText(resp).c_str());
}

void CloudAppManager::httpReqErrorErrorCodeErrorMessage(CloudBaseReq* req, int64_t,
                                                        const std::string& message) {
    if (req->isBoxInfoRequest()) {
        CommonUtilsUI::showAlertCtrlFromVCTitleMessage(loginViewController(), "", message);
    } else if (isProbe(req)) {
        apDiscoverCenter()->setBoxInfo(nullptr);
    }
}

void CloudAppManager::httpNetworkError(CloudBaseReq* req) {
    if (isProbe(req)) apDiscoverCenter()->setBoxInfo(nullptr);
}

void CloudAppManager::loginSuccessWithAccountPasswordHwid(const std::string& account,
                                                          const std::string& password,
                                                          const std::string& hwid,
                                                          LoginMemory memory) {
    apDiscoverCenter()->loginSuccessAccountPassword(hwid, account, password, memory);
    loginSuccess();
}

void CloudAppManager::loginSuccess() {
    ORV_LOG(2, kClientLogModule, "+++++++++++loginSuccess");
    auto hub = fnd::make<AccessCtrlMgrViewController>();
    hub->setDelegate(this);
    QZNavigationController* navigation = rootNaviController();
    if (m_launchedFromClassroom) {
        navigation->setNavigationBarHidden(false);
        hub->showBackButton();
    }
    navigation->pushViewControllerAnimated(hub.get(), true);
}

void CloudAppManager::backToClassroom() {
    NSNotificationCenter::defaultCenter().postNotificationNameObject(kQuitLumoraNoti, nullptr);
}

void CloudAppManager::sendIfAny(int64_t dealType, const Students& students) {
    if (students.empty()) return;
    modifyCMSDataWithTypeDataList(dealType, students);
}

void CloudAppManager::modifyCMSDataWithTypeDataList(int64_t dealType, const Students& students) {
    auto request = std::make_shared<CMSDataModelMgr>();
    request->delegate = this;
    request->dealType = dealType;
    request->memberList = students;
    QZHttpRequest::sharedInstance().sendCMSDataModel(request);
}
