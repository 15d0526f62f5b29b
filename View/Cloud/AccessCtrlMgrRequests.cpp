// The hub's traffic with the box: the requests it sends for its cards and managers, what each
// answer, refusal and lost connection changes, the station-flag poll, the strategy and network
// switching, and the renewal of a refused token.
#include <algorithm>
#include <memory>
#include <utility>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/BoxPolicyRequests.h"
#include "Library/LibCloud/CloudModels.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

template <class R>
std::shared_ptr<R> make(AccessCtrlMgrViewController* delegate) {
    auto request = std::make_shared<R>();
    request->delegate = delegate;
    return request;
}

}  // namespace

void AccessCtrlMgrViewController::send(std::shared_ptr<CloudBaseReq> request, bool withOverlay) {
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
    if (!withOverlay) return;
    CommonUtilsUI::showActivityIndicator(UIWindow::keyWindow());
    m_overlayRequests.push_back(request.get());
}

void AccessCtrlMgrViewController::endOverlay(CloudBaseReq* request) {
    const auto found = std::find(m_overlayRequests.begin(), m_overlayRequests.end(), request);
    if (found == m_overlayRequests.end()) return;
    m_overlayRequests.erase(found);
    CommonUtilsUI::hideActivityIndicator(UIWindow::keyWindow());
}

void AccessCtrlMgrViewController::logoutThroughClient() {
    auto request = std::make_shared<LogoutReq>();
    request->account = DataCenter::sharedInstance().getAccountName();
    QZHttpRequest::sharedInstance().logout(request);
    // The client drops the answers of the requests still out: their overlays end here.
    for (size_t i = 0; i < m_overlayRequests.size(); ++i)
        CommonUtilsUI::hideActivityIndicator(UIWindow::keyWindow());
    m_overlayRequests.clear();
}

void AccessCtrlMgrViewController::reqCloudDiskInfo() { send(make<DiskCapReq>(this), false); }

void AccessCtrlMgrViewController::getCloudDiskAccessStatus() {
    auto request = make<GetCloudDiskStatusReq>(this);
    request->account = DataCenter::sharedInstance().getAccountName();
    send(request, false);
}

void AccessCtrlMgrViewController::getStudentDiskInfo() {
    auto request = make<SearchSambaUserReq>(this);
    request->account = DataCenter::sharedInstance().getAccountName();
    send(request, false);
}

void AccessCtrlMgrViewController::getBoxLockStatus() { send(make<BoxLockStatusReq>(this), false); }

void AccessCtrlMgrViewController::getDeviceStatusFlag() {
    send(make<DeviceStatusFlagReq>(this), false);
}

void AccessCtrlMgrViewController::requestDeviceList() { send(make<DeviceMgrReq>(this), false); }

void AccessCtrlMgrViewController::getStrategyMode() { send(make<StrategyModeReq>(this), true); }

void AccessCtrlMgrViewController::switchStrategyModeFollowMac(const std::string& mode,
                                                              const OptText& mac) {
    auto request = make<StrategyModeSettingReq>(this);
    request->strategyMode = mode;
    request->followMac = mac;
    send(request, true);
}

void AccessCtrlMgrViewController::setNetworkStatusTypeStr(bool open, const OptText& mode) {
    auto request = make<NetworkStatusSettingReq>(this);
    request->bOpenNetwork = open;
    request->previousMode = mode;
    if (open && mode == "follow") {
        const DataCenter& session = DataCenter::sharedInstance();
        request->mac = m_bFollowLocal ? session.getLocalHostMac() : session.getLatestFollowMac();
    }
    send(request, true);
}

void AccessCtrlMgrViewController::requestWhiteList(bool force) {
    if (force || !m_whiteList || m_whiteList->empty()) {
        send(make<WhiteListReq>(this), true);
    } else if (m_wbListMgrView) {
        m_wbListMgrView->setWhiteList(m_whiteList);
    }
}

void AccessCtrlMgrViewController::requestBlackList(bool force) {
    if (force || !m_blackList || m_blackList->empty()) {
        send(make<BlackListReq>(this), true);
    } else if (m_wbListMgrView) {
        m_wbListMgrView->setBlackList(m_blackList);
    }
}

void AccessCtrlMgrViewController::changePassworkNewPass(const std::string& oldPassword,
                                                        const std::string& newPassword) {
    auto request = make<ChangePasswordReq>(this);
    request->account = DataCenter::sharedInstance().getAccountName().value_or("");
    request->oldPassword = oldPassword;
    request->newsPassword = newPassword;
    send(request, true);
}

void AccessCtrlMgrViewController::autoLoginWhenTokenInvalid() { m_renewal->start(); }

void AccessCtrlMgrViewController::setNetworkEnableTypeStr(bool on, const OptText& mode) {
    setNetworkStatusTypeStr(on, mode);
}

void AccessCtrlMgrViewController::setStrategyTypeTypeStr(int64_t type, const OptText& mode) {
    if (type != AccessControlView::kStrategyFollow) {
        switchStrategyModeFollowMac(mode.value_or(""), std::nullopt);
        return;
    }
    const std::string follow = mode.value_or("follow");
    const fnd::Weak<AccessCtrlMgrViewController> weak(this);
    const DataCenter& session = DataCenter::sharedInstance();
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        CommonUtils::cirraneText("followHint"), "", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                         CommonUtils::cirraneText("localHost"), UIAlertActionStyleDefault,
                         [weak, follow](UIAlertAction*) {
                             auto hub = weak.lock();
                             if (!hub) return;
                             hub->m_bFollowLocal = true;
                             DataCenter& data = DataCenter::sharedInstance();
                             hub->switchStrategyModeFollowMac(follow, data.getLocalHostMac());
                             data.setLatestFollowMacName(std::string(), std::string());
                         })
                         .get());
    const OptText latest = session.getLatestFollowMac();
    if (latest && !latest->empty()) {
        alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                             CommonUtils::cirraneText("latestFollow") +
                                 session.getLatestFollowName().value_or(""),
                             UIAlertActionStyleDefault,
                             [weak, follow](UIAlertAction*) {
                                 auto hub = weak.lock();
                                 if (!hub) return;
                                 hub->m_bFollowLocal = false;
                                 hub->switchStrategyModeFollowMac(
                                     follow, DataCenter::sharedInstance().getLatestFollowMac());
                             })
                             .get());
    }
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(CommonUtils::cirraneText("other"),
                                                                UIAlertActionStyleDefault,
                                                                [weak](UIAlertAction*) {
                                                                    auto hub = weak.lock();
                                                                    if (!hub) return;
                                                                    hub->m_bFollowLocal = false;
                                                                    hub->showDeviceForFollow();
                                                                })
                         .get());
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(CommonUtils::cirraneText("cancel"),
                                                                UIAlertActionStyleCancel, nullptr)
                         .get());
    presentViewControllerAnimatedCompletion(alert.get(), true);
}

int64_t AccessCtrlMgrViewController::getStrategyTypeWithModeStr(const OptText& mode) const {
    if (mode == "follow")
        return m_bFollowLocal ? AccessControlView::kStrategyFollow
                              : AccessControlView::kStrategyFollowOther;
    if (mode == "blacklist") return AccessControlView::kStrategyBlackList;
    if (mode == "whitelist") return AccessControlView::kStrategyWhiteList;
    if (mode == "network_closed") return AccessControlView::kStrategyNetworkClosed;
    return AccessControlView::kStrategyNoFilter;
}

void AccessCtrlMgrViewController::resetViewWithNetWorkStatus(bool connected) {
    if (!m_accessCtrlView) return;
    if (connected)
        m_accessCtrlView->networkConnected();
    else
        m_accessCtrlView->networkDisconnected();
}

void AccessCtrlMgrViewController::revertNetworkSwitch() {
    // The box kept its state: the switch and the notices show it again.
    if (!m_accessCtrlView) return;
    m_accessCtrlView->networkSwitch()->setOnAnimated(m_bConnected, true);
    resetViewWithNetWorkStatus(m_bConnected);
}

void AccessCtrlMgrViewController::revertRefusedSwitches() {
    bool reverted = false;
    if (m_networkRefusedForToken) {
        m_networkRefusedForToken = false;
        revertNetworkSwitch();
        reverted = true;
    }
    if (m_cloudBoxIndexView && m_cloudBoxIndexView->revertIfRefusedForToken()) reverted = true;
    if (reverted)
        CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("switchRefusedLoginRenewed"));
}

void AccessCtrlMgrViewController::revertRefusedSwitchesUnlessRenewing() {
    if (!m_renewal->inFlight()) revertRefusedSwitches();
}

void AccessCtrlMgrViewController::websiteListFailed(CloudBaseReq* request) {
    const bool white = dynamic_cast<WhiteListReq*>(request) != nullptr;
    if (!white && !dynamic_cast<BlackListReq*>(request)) return;
    if (m_wbListMgrView && m_wbListMgrView->isWhiteList() == white)
        m_wbListMgrView->loadNoNetworkView();
}

void AccessCtrlMgrViewController::httpRespWithReqObjResponseObj(CloudBaseReq* request,
                                                                const Json::Value& answer) {
    endOverlay(request);
    if (auto* network = dynamic_cast<NetworkStatusSettingReq*>(request)) {
        m_bConnected = network->bOpenNetwork;
        resetViewWithNetWorkStatus(m_bConnected);
        if (m_bConnected && m_accessCtrlView)
            m_accessCtrlView->setStrategyType(getStrategyTypeWithModeStr(network->previousMode));
    } else if (dynamic_cast<StrategyModeReq*>(request)) {
        const OptText mode = cloudjson::text(answer, "mode");
        if (mode == "follow" && answer.isMember("is_local")) {
            const int64_t local = cloudjson::integer(answer, "is_local");
            if (local == 1) {
                m_bFollowLocal = true;
            } else if (local == 0) {
                m_bFollowLocal = false;
                DataCenter& session = DataCenter::sharedInstance();
                session.setLatestFollowMacName(std::nullopt, cloudjson::text(answer, "name"));
            }
        }
        // What the box runs: a closed network or an open one under this strategy.
        m_bConnected = mode != "network_closed";
        if (m_accessCtrlView) m_accessCtrlView->setStrategyType(getStrategyTypeWithModeStr(mode));
    } else if (auto* strategy = dynamic_cast<StrategyModeSettingReq*>(request)) {
        if (m_accessCtrlView)
            m_accessCtrlView->setStrategyType(getStrategyTypeWithModeStr(strategy->strategyMode));
    } else if (dynamic_cast<WhiteListReq*>(request)) {
        websiteListAnswered(true, answer);
    } else if (dynamic_cast<BlackListReq*>(request)) {
        websiteListAnswered(false, answer);
    } else if (dynamic_cast<DeviceMgrReq*>(request)) {
        getDeviceListSuccess(answer);
    } else if (dynamic_cast<BoxLockStatusReq*>(request)) {
        if (m_deviceMgrView)
            m_deviceMgrView->setBoxLockStatus(cloudjson::integer(answer, "status") != 0);
    } else if (dynamic_cast<DiskCapReq*>(request)) {
        getDiskInfoSuccess(answer);
    } else if (auto* password = dynamic_cast<ChangePasswordReq*>(request)) {
        // The next renewal and the next remembered login need the new password.
        DataCenter& session = DataCenter::sharedInstance();
        session.setAccountNamePassword(session.getAccountName(), password->newsPassword);
        CommonUtils::saveBoxInfoPassword(session.getHwid(), password->newsPassword);
        removePopView();
    } else if (dynamic_cast<GetCloudDiskStatusReq*>(request)) {
        getCloudDiskAccessStatusSuccess(answer);
    } else if (dynamic_cast<DeviceStatusFlagReq*>(request)) {
        const int64_t flag = cloudjson::integer(answer, "onlinenum");
        DataCenter& session = DataCenter::sharedInstance();
        if (flag != session.getDeviceStatusFlag()) {
            requestDeviceList();
            session.setDeviceStatusFlag(flag);
        }
    } else if (dynamic_cast<SearchSambaUserReq*>(request)) {
        const Json::Value user =
            answer.isObject() ? answer.get("user", Json::Value()) : Json::Value();
        if (m_naviBarMessageLbl)
            m_naviBarMessageLbl->setText(cloudjson::text(user, "Filesize").value_or(""));
    }
}

void AccessCtrlMgrViewController::httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request,
                                                                    int64_t code,
                                                                    const std::string& message) {
    endOverlay(request);
    // The old password refused: said in words, beside the field it is about.
    if (dynamic_cast<ChangePasswordReq*>(request) && code == cloud_codes::kOldPasswordWrong &&
        m_popView && !m_popView->tfArr().empty()) {
        CommonUtilsUI::showTipMessageBesideField(CommonUtils::cirraneText("oldPasswordWrong"),
                                                 m_popView->tfArr().front().get());
        return;
    }
    if (dynamic_cast<DeviceStatusFlagReq*>(request)) return;
    if (dynamic_cast<NetworkStatusSettingReq*>(request)) revertNetworkSwitch();
    websiteListFailed(request);
    CommonUtilsUI::showTipMessage(message);
}

void AccessCtrlMgrViewController::httpNetworkError(CloudBaseReq* request) {
    endOverlay(request);
    if (dynamic_cast<DeviceStatusFlagReq*>(request)) return;
    websiteListFailed(request);
    if (dynamic_cast<NetworkStatusSettingReq*>(request)) revertNetworkSwitch();
    CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("plsCheckNetwork"));
}

void AccessCtrlMgrViewController::tokenHasInvalided() { m_renewal->start(); }

void AccessCtrlMgrViewController::tokenHasInvalidedForRequest(CloudBaseReq* request) {
    endOverlay(request);
    if (dynamic_cast<NetworkStatusSettingReq*>(request)) m_networkRefusedForToken = true;
    // The list did not load; the manager's tab says so and asks again when tapped.
    websiteListFailed(request);
    // Refused for a token that a renewal has replaced since: the session stands.
    if (request && !QZHttpRequest::sharedInstance().carriesCurrentToken(*request)) {
        revertRefusedSwitchesUnlessRenewing();
        return;
    }
    m_renewal->start();
}

void AccessCtrlMgrViewController::tokenInvalidNoti(NSNotification* note) {
    // Whoever showed a spinner for the refused request has ended it (tokenRefusedRequest).
    const fnd::Dictionary& info = note ? note->userInfo() : fnd::Dictionary();
    const auto stale = info.find(kTokenInvalidStaleKey);
    if (stale != info.end() && stale->second.toBool()) {
        revertRefusedSwitchesUnlessRenewing();
        return;
    }
    m_renewal->start();
}

void AccessCtrlMgrViewController::renewed(const OptText& token) {
    QZHttpRequest::sharedInstance().setToken(token);
    QZHttpRequest::sharedInstance().startHeartBit();
    revertRefusedSwitches();
}

void AccessCtrlMgrViewController::renewalFailed() {
    // Back to the login: nothing to put right on this screen.
    m_networkRefusedForToken = false;
    if (m_cloudBoxIndexView) m_cloudBoxIndexView->revertIfRefusedForToken();
    stopTimer();
    // The session is over on the box: nothing more may leave with its token.
    logoutThroughClient();
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        CommonUtils::cirraneText("tokenInvalidHint"), "", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                         CommonUtils::cirraneText("confirm"), UIAlertActionStyleDestructive,
                         [weak = fnd::Weak<AccessCtrlMgrViewController>(this)](UIAlertAction*) {
                             if (auto hub = weak.lock()) hub->leaveHub();
                         })
                         .get());
    presentViewControllerAnimatedCompletion(alert.get(), true);
}

void AccessCtrlMgrViewController::getDeviceListSuccess(const Json::Value& answer) {
    DeviceMgrResp response = DeviceMgrResp::fromJson(answer);
    DataCenter& session = DataCenter::sharedInstance();
    session.setDeviceStatusFlag(response.deviceStatusVersion);
    std::vector<DeviceData> list = response.list.value_or(std::vector<DeviceData>());
    for (DeviceData& device : list) {
        if (DeviceData::isYes(device.is_localhost)) session.setLocalHostMac(device.mac_address);
        if (!device.name || device.name->empty())
            device.name = CommonUtils::cirraneText("unknownName");
    }
    session.saveDeviceList(list);
    if (m_deviceMgrView) m_deviceMgrView->setDeviceList(session.getDeviceList());
}

void AccessCtrlMgrViewController::getDiskInfoSuccess(const Json::Value& answer) {
    const Json::Value disk = answer.isObject() ? answer.get("disk", Json::Value()) : Json::Value();
    const OptText address = cloudjson::text(disk, "network_address");
    if (!address || address->empty()) {
        if (m_cloudBoxIndexView) m_cloudBoxIndexView->loadNoDiskView();
        if (auto* browser = studentBrowser()) browser->loadNoDiskView();
        return;
    }
    if (m_cloudBoxIndexView)
        m_cloudBoxIndexView->setTotalCapacityFreeCapacity(
            cloudjson::text(disk, "cap_total").value_or(""),
            cloudjson::text(disk, "cap_free").value_or(""));
    getCloudDiskAccessStatus();
    DataCenter::sharedInstance().setCloudDiskPath(address);
}

void AccessCtrlMgrViewController::getCloudDiskAccessStatusSuccess(const Json::Value& answer) {
    const bool enabled = cloudjson::text(answer, "state") == "start";
    if (m_cloudBoxIndexView) m_cloudBoxIndexView->setCloudDiskAccessState(enabled);
    if (auto* browser = studentBrowser()) browser->setDiskAccessEnable(enabled);
}

void AccessCtrlMgrViewController::websiteListAnswered(bool white, const Json::Value& answer) {
    WhiteListResp response = WhiteListResp::fromJson(answer);
    auto list = std::make_shared<DataCenter::WebsiteList>(
        response.list.value_or(DataCenter::WebsiteList()));
    std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) {
        return a->name.value_or("") < b->name.value_or("");
    });
    (white ? m_whiteList : m_blackList) = list;
    // A late answer of the other tab's list waits in the cache for that tab.
    if (m_wbListMgrView && m_wbListMgrView->isWhiteList() == white) {
        if (white)
            m_wbListMgrView->setWhiteList(list);
        else
            m_wbListMgrView->setBlackList(list);
    }
    if (white)
        CommonUtils::saveWhiteList(*list);
    else
        CommonUtils::saveBlackList(*list);
}

void AccessCtrlMgrViewController::cloudDiskStatusChanged(NSNotification*) {
    if (DataCenter::sharedInstance().isTeacher()) return;
    if (DataCenter::sharedInstance().getCloudDiskAccessStatus())
        getStudentDiskInfo();
    else if (m_naviBarMessageLbl)
        m_naviBarMessageLbl->setText(CommonUtils::cirraneText("noCloudDisk"));
}

void AccessCtrlMgrViewController::startTimer() {
    stopTimer();
    m_refreshTimer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        kStationFlagSeconds, this, &AccessCtrlMgrViewController::pollStationFlag, fnd::Value(),
        true);
}

void AccessCtrlMgrViewController::stopTimer() {
    if (m_refreshTimer) m_refreshTimer->invalidate();
    m_refreshTimer = nullptr;
}
