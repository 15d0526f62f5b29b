// What the device manager's buttons do: each asks for confirmation, then locks or unlocks the
// box or moves the selected devices on or off the box's unlimited and forbidden lists and
// fetches the list again; and how the panel takes the answers to its own requests.
#include <algorithm>
#include <memory>
#include <utility>

#include "Library/LibCloud/BoxPolicyRequests.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/DeviceManagerView.h"

namespace {

// Which devices of the selection a list change concerns.
bool notOwn(const DeviceData& d) { return !DeviceData::isYes(d.is_localhost); }

template <class R>
std::shared_ptr<CloudBaseReq> listRequest(std::vector<std::string> R::*list,
                                          std::vector<std::string> macs,
                                          CloudBaseReqProtocol* delegate) {
    auto request = std::make_shared<R>();
    request->delegate = delegate;
    (*request).*list = std::move(macs);
    return request;
}

}  // namespace

void DeviceManagerView::confirm(const std::string& title, const std::string& message,
                                std::function<void(DeviceManagerView*)> step) {
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(CommonUtils::cirraneText("cancel"),
                                                                UIAlertActionStyleCancel, nullptr)
                         .get());
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                         CommonUtils::cirraneText("confirm"), UIAlertActionStyleDefault,
                         [weak = fnd::Weak<DeviceManagerView>(this), step](UIAlertAction*) {
                             if (auto panel = weak.lock()) step(panel.get());
                         })
                         .get());
    if (UIViewController* top = uik::topViewController(UIWindow::keyWindow()))
        top->presentViewControllerAnimatedCompletion(alert.get(), true);
}

void DeviceManagerView::lockBox(NSObject*) {
    confirm(CommonUtils::cirraneText(m_bLockStatus ? "unlockHint" : "lockHint"), "",
            [](DeviceManagerView* panel) { panel->sendLockStatusSettingReq(nullptr); });
}

void DeviceManagerView::addToUnlimitedAction(NSObject*) {
    confirm("", CommonUtils::cirraneText("addToUnlimitedSuccessHint"),
            [](DeviceManagerView* panel) { panel->runListStep(ListStep::AddUnlimited); });
}

void DeviceManagerView::forbidConnectionAction(NSObject*) {
    confirm("", CommonUtils::cirraneText("forbidConnectionHint"),
            [](DeviceManagerView* panel) { panel->runListStep(ListStep::Forbid); });
}

void DeviceManagerView::removeUnlimitedAction(NSObject*) {
    confirm("", CommonUtils::cirraneText("removeUnlimitedHint"),
            [](DeviceManagerView* panel) { panel->runListStep(ListStep::RemoveUnlimited); });
}

void DeviceManagerView::removeForbiddenAction(NSObject*) {
    confirm("", CommonUtils::cirraneText("removeForbiddenHint"),
            [](DeviceManagerView* panel) { panel->runListStep(ListStep::RemoveForbidden); });
}

void DeviceManagerView::sendLockStatusSettingReq(NSObject*) {
    auto request = std::make_shared<BoxLockSettingReq>();
    request->lock_type = !m_bLockStatus;
    request->delegate = this;
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
}

void DeviceManagerView::runListStep(ListStep step) {
    const std::vector<NSIndexPath> picked = deviceListView()->indexPathsForSelectedItems();
    if (picked.empty()) return;
    const bool removing = step == ListStep::RemoveUnlimited || step == ListStep::RemoveForbidden;
    const std::vector<DeviceData>& source = step == ListStep::RemoveUnlimited ? m_unlimitedArr
                                            : step == ListStep::RemoveForbidden
                                                ? m_forbiddenArr
                                                : getDeviceListWithType(currentListType());
    std::vector<std::string> macs;
    for (const NSIndexPath& ip : picked) {
        if (ip.item() < 0 || static_cast<size_t>(ip.item()) >= source.size()) continue;
        const DeviceData& device = source[static_cast<size_t>(ip.item())];
        const bool unlimited = DeviceData::isYes(device.is_no_limit);
        const bool forbidden = DeviceData::isYes(device.is_forbidden);
        const bool onList = step == ListStep::AddUnlimited || step == ListStep::RemoveUnlimited
                                ? unlimited
                                : forbidden;
        // Only a change: on the list to take off, off the list to put on; a MAC is needed.
        if (notOwn(device) && onList == removing && device.mac_address &&
            !device.mac_address->empty())
            macs.push_back(*device.mac_address);
    }
    // The box is never sent an empty list.
    if (macs.empty()) return;
    std::shared_ptr<CloudBaseReq> request;
    switch (step) {
        case ListStep::AddUnlimited:
            request = listRequest(&DeviceUnlimitReq::unlimitedList, std::move(macs), this);
            break;
        case ListStep::Forbid:
            request = listRequest(&DeviceForbidConnectReq::forbiddenList, std::move(macs), this);
            break;
        case ListStep::RemoveUnlimited:
            request =
                listRequest(&DeviceUnlimitRemovedReq::unlimitedRemovedList, std::move(macs), this);
            break;
        case ListStep::RemoveForbidden:
            request = listRequest(&DeviceForbidConnectRemovedReq::forbiddenRemovedList,
                                  std::move(macs), this);
            break;
    }
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
    showOverlayFor(request.get());
}

void DeviceManagerView::sendDeviceListReq() {
    auto request = std::make_shared<DeviceMgrReq>();
    request->delegate = this;
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
    showOverlayFor(request.get());
}

void DeviceManagerView::showOverlayFor(const CloudBaseReq* request) {
    CommonUtilsUI::showActivityIndicator(this);
    m_overlayRequests.push_back(request);
}

void DeviceManagerView::endOverlay(const CloudBaseReq* request) {
    const auto found = std::find(m_overlayRequests.begin(), m_overlayRequests.end(), request);
    if (found == m_overlayRequests.end()) return;
    m_overlayRequests.erase(found);
    CommonUtilsUI::hideActivityIndicator(this);
}

void DeviceManagerView::deviceUnlimitSuccess(CloudBaseReq*) { sendDeviceListReq(); }
void DeviceManagerView::deviceUnlimitRemovedSuccess(CloudBaseReq*) { sendDeviceListReq(); }
void DeviceManagerView::deviceForbiddenSuccess(CloudBaseReq*) { sendDeviceListReq(); }
void DeviceManagerView::deviceForbiddenRemovedSuccess(CloudBaseReq*) { sendDeviceListReq(); }

void DeviceManagerView::listChanged() {
    clearSelectedItem();
    removeAllSelectedStatus();
    UICollectionView* grid = deviceListView();
    for (const NSIndexPath& ip : grid->indexPathsForSelectedItems())
        grid->deselectItemAtIndexPathAnimated(ip, false);
    showFuncBtnWithTypeSelectedCount(currentListType(), 0);
}

void DeviceManagerView::httpRespWithReqObjResponseObj(CloudBaseReq* request,
                                                      const Json::Value& answer) {
    const fnd::Ref<UIView> keep(this);
    removeNoNetworkView();
    endOverlay(request);
    if (dynamic_cast<DeviceMgrReq*>(request)) {
        setDeviceList(DeviceMgrResp::fromJson(answer).list);
    } else if (dynamic_cast<DeviceUnlimitReq*>(request)) {
        listChanged();
        deviceUnlimitSuccess(request);
    } else if (dynamic_cast<DeviceUnlimitRemovedReq*>(request)) {
        listChanged();
        deviceUnlimitRemovedSuccess(request);
    } else if (dynamic_cast<DeviceForbidConnectReq*>(request)) {
        listChanged();
        deviceForbiddenSuccess(request);
    } else if (dynamic_cast<DeviceForbidConnectRemovedReq*>(request)) {
        listChanged();
        deviceForbiddenRemovedSuccess(request);
    } else if (auto* lock = dynamic_cast<BoxLockSettingReq*>(request)) {
        // What this request set, not the flag inverted: with two changes in flight each answer
        // would flip it again and show the opposite of the box.
        setBoxLockStatus(lock->lock_type);
    }
}

void DeviceManagerView::httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request, int64_t,
                                                          const std::string& message) {
    removeNoNetworkView();
    endOverlay(request);
    CommonUtilsUI::showTipMessage(message);
}

void DeviceManagerView::httpNetworkError(CloudBaseReq* request) {
    endOverlay(request);
    CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("plsCheckNetwork"));
    if (dynamic_cast<DeviceMgrReq*>(request) && !deviceList()) loadNoNetworkView();
}
