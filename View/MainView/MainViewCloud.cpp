// The console's side of the cloud-box screens: opening and closing them, and the class model
// they keep in step with the students who log in and out.
#include "Library/LibComm/Log.h"
#include "Library/LibNET/IpAddress.h"
#include "Platform/Foundation/Notification.h"
#include "View/MainView/AppManager.h"
#include "View/MainView/MainViewController.h"

namespace {

constexpr double kClassModelDelaySeconds = 1.0;
// A student's platform without a hardware address.
constexpr uint32_t kPlatformWithoutMac = 5;

MemberInfo* memberOf(NSNotification* n) {
    const auto& info = n->userInfo();
    auto it = info.find("MemberInfo");
    return it == info.end() ? nullptr : it->second.object<MemberInfo>();
}

ClassMember entryOf(const MemberInfo& member) {
    ClassMember entry;
    entry.userName = member.defaultName();
    entry.ip = MainViewController::FormatIPAddress(member);
    entry.mac = MainViewController::FormatMacAddress(member);
    const auto log = [](const char* format, const std::string& value) {
        OCLog::PrintLogWithLevelModeFileFunctionLineFormat(3, 10, __FILE__, "entryOf", __LINE__,
                                                           format, value.c_str());
    };
    log("%s", std::string(29, '~'));
    log("name = %s", *entry.userName);
    log("ip = %s", *entry.ip);
    log("mac = %s", *entry.mac);
    return entry;
}

}  // namespace

std::string MainViewController::FormatIPAddress(const MemberInfo& member) {
    char text[16] = {};
    unsigned long length = sizeof text;
    return CIpAddress::GetAddressString(member.ipAddress(), text, length) ? text : "";
}

std::string MainViewController::FormatMacAddress(const MemberInfo& member) {
    if (member.platForm() == kPlatformWithoutMac) return "00:00:00:00:00:00";
    const uint8_t* mac = member.macAddress();
    char text[18] = {};
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

void MainViewController::openCloudScreens() {
    AppManager* cloud = AppManager::shareInstance();
    UIViewController* root = cloud ? cloud->rootViewController() : nullptr;
    if (!root || presentedViewController()) return;
    root->setModalPresentationStyle(UIModalPresentationFullScreen);
    presentViewControllerAnimatedCompletion(root, true, nullptr);
    performAfterDelay(kClassModelDelaySeconds, [this] { OnUpdateClassModel(); });
}

void MainViewController::OnCloudBackClicked(NSNotification*) {
    if (presentedViewController()) dismissViewControllerAnimatedCompletion(true, nullptr);
}

bool MainViewController::cloudScreensShown() const {
    UIViewController* shown = presentedViewController();
    return shown && shown->isViewLoaded();
}

void MainViewController::OnAddClassModel(NSNotification* n) {
    // Asked only once its screens show: the first ask makes the cloud part.
    MemberInfo* member = memberOf(n);
    if (!member || !cloudScreensShown()) return;
    if (AppManager* cloud = AppManager::shareInstance()) cloud->addStudents({entryOf(*member)});
}

void MainViewController::OnDelClassModel(NSNotification* n) {
    MemberInfo* member = memberOf(n);
    if (!member || !cloudScreensShown()) return;
    if (AppManager* cloud = AppManager::shareInstance()) cloud->delStudents({entryOf(*member)});
}

void MainViewController::OnUpdateClassModel() {
    Classroom* classroom = this->classroom();
    if (!classroom || !cloudScreensShown()) return;
    AppManager* cloud = AppManager::shareInstance();
    if (!cloud) return;
    AppManager::Students entries;
    for (const auto& member : classroom->members())
        if (member->bLoggedIn()) entries.push_back(entryOf(*member));
    if (!entries.empty()) cloud->updateClassModel(entries);
}
