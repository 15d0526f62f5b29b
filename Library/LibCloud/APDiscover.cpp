#include "Library/LibCloud/APDiscover.h"

#include "Library/LibCloud/AnnouncementFormat.h"
#include "Library/LibComm/Log.h"

namespace {
constexpr unsigned kLogModule = 9;  // the cloud-box client
}

APDiscover::~APDiscover() {
    if (cast) leaveCloudMulticast();
}

bool APDiscover::joinCloudMulticast() {
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserverSelectorNameObject(this, &APDiscover::OnGetApInfo, kCloudApInfoMsg);
    if (!cast) cast = std::make_unique<CloudMulticast>();
    if (m_folder.empty()) {
        cast->StartCloudProcess();
    } else {
        cast->StartCloudProcess(m_folder, m_keyFolder);
    }
    return cast->JoinMulticastGroup(cloud::kAnnounceGroup, cloud::kAnnouncePort);
}

bool APDiscover::leaveCloudMulticast() {
    if (!cast) return false;
    // The receive thread is stopped and joined before the list it feeds goes away.
    const bool left = cast->LeaveMulticastGroup();
    cast->StopCloudProcess();
    return left;
}

void APDiscover::clearAPList() {
    if (CloudProcess* process = CloudMulticast::getProcessObject()) process->clearAPList();
}

std::vector<fnd::Ref<ApInfo>> APDiscover::getApList() {
    std::vector<fnd::Ref<ApInfo>> list;
    CloudProcess* process = CloudMulticast::getProcessObject();
    if (process == nullptr) return list;
    for (const AP_Entity_Struct& box : process->GetAPList())
        list.push_back(ApInfo::fromRecord(box));
    return list;
}

void APDiscover::setBoxInfo(const char* answer) {
    if (CloudProcess* process = CloudMulticast::getProcessObject())
        process->ProcessLumoraPacket(answer);
}

void APDiscover::loginSuccessAccountPassword(const std::string& hwid, const std::string& account,
                                             const std::string& password, LoginMemory memory) {
    if (CloudProcess* process = CloudMulticast::getProcessObject()) {
        process->LoginSucc(account, hwid, password, memory);
    }
}

void APDiscover::loginFailedHwid(const std::string& account, const std::string& hwid) {
    if (CloudProcess* process = CloudMulticast::getProcessObject())
        process->LoginFailed(account, hwid);
}

void APDiscover::OnGetApInfo(NSNotification* notification) {
    const auto found = notification->userInfo().find("type");
    const int64_t code = found != notification->userInfo().end() ? found->second.toInt() : -1;
    NSObject* object = notification->object();
    const fnd::Ref<NSObject> keepDelegate = m_delegate.lockObject();  // alive across the call
    CloudMulticastDelegate* delegate = keepDelegate ? m_delegate.get() : nullptr;
    switch (code) {
        case NOTIFY_LOGIN_AP_CHANGED:
            if (delegate) delegate->onReceiveAPChanged();
            return;
        case NOTIFY_PROBE_REQUEST:
            if (delegate) delegate->onReceiveReqAPInfo(dynamic_cast<ApInfo*>(object));
            return;
        case NOTIFY_SMB_STATUS: {
            auto* status = dynamic_cast<CloudStatusText*>(object);
            if (delegate && status) delegate->onReceiveSMBStatus(status->text());
            return;
        }
        default: {
            auto* info = dynamic_cast<ApInfo*>(object);
            if (info) ORV_LOG(2, kLogModule, "%s", info->description().c_str());
            if (delegate) delegate->onReceiveAPWithTypeDevice(code, info);
        }
    }
}
