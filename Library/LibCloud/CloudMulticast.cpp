#include "Library/LibCloud/CloudMulticast.h"

#include <arpa/inet.h>
#include <poll.h>

#include <cerrno>
#include <system_error>

#include "Library/LibCloud/AnnouncementFormat.h"
#include "Library/LibCloud/ApInfo.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"

namespace {

// The process's one box list. Written on the main thread; the receive thread holds the slot
// lock while it feeds the list, so a stop never destroys a list in use.
std::mutex g_slotLock;
std::unique_ptr<CloudProcess> g_process;

}  // namespace

CloudMulticast::~CloudMulticast() {
    LeaveMulticastGroup();
    bool owner = false;
    {
        std::lock_guard<std::mutex> guard(g_slotLock);
        owner = g_process != nullptr;
    }
    if (owner) StopCloudProcess();
}

bool CloudMulticast::JoinMulticastGroup(const char* group, unsigned int port) {
    const CIPAddress local(CIpAddress::FromHostPort(INADDR_ANY, static_cast<uint16_t>(port)));
    const CIPAddress groupAddress(CIpAddress::FromHostPort(group ? inet_addr(group) : INADDR_NONE,
                                                           static_cast<uint16_t>(port)));
    if (m_thread.joinable() || !m_socket.Create(local, local) ||
        !m_socket.JoinMulticastGroup(groupAddress, local) || !m_stop.InitEvent()) {
        LeaveMulticastGroup();
        return false;
    }
    try {
        m_thread = std::thread([this] { InitialThreadProc(); });
    } catch (const std::system_error&) {
        LeaveMulticastGroup();
        return false;
    }
    ORV_LOG(2, 9, "JoinMulticastGroup success.");
    return true;
}

bool CloudMulticast::LeaveMulticastGroup() {
    if (m_thread.joinable()) {
        m_stop.SetEvent();
        m_thread.join();
    }
    m_stop.DestroyEvent();
    const bool left = m_socket.LeaveMulticastGroup();
    m_socket.Destroy();
    return left;
}

void CloudMulticast::InitialThreadProc() {
    ORV_LOG(2, 9, "Cloud Multicast InitialThreadProc");
    uint8_t buffer[cloud::kAnnounceReadBytes];
    for (;;) {
        pollfd waits[2] = {{m_stop.GetReadEvent(), POLLIN, 0},
                           {m_socket.GetDescriptor(), POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waits[0].revents != 0) return;
        if (waits[1].revents & (POLLERR | POLLNVAL)) return;
        if ((waits[1].revents & POLLIN) == 0) continue;
        unsigned received = 0;
        CIPAddress source;
        if (!m_socket.Receive(buffer, sizeof buffer, received, source)) continue;
        CAutoLock hold(m_lock);
        ProcessPacket(buffer, received);
    }
}

void CloudMulticast::ProcessPacket(const uint8_t* datagram, unsigned int length) {
    std::lock_guard<std::mutex> guard(g_slotLock);
    if (g_process) g_process->ProcessBroadcastPacket({datagram, length});
}

void CloudMulticast::StartCloudProcess() {
    const std::vector<std::string> folders =
        NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true);
    StartCloudProcess(folders.empty() ? std::string(".") : folders.front(),
                      fnd::AppPaths::library());
}

void CloudMulticast::StartCloudProcess(const std::string& documentsFolder,
                                       const std::string& keyFolder) {
    auto process = std::make_unique<CloudProcess>(this, documentsFolder, keyFolder);
    process->StartTimestampThread();
    std::unique_ptr<CloudProcess> previous;
    {
        std::lock_guard<std::mutex> guard(g_slotLock);
        previous = std::exchange(g_process, std::move(process));
    }
    if (previous) previous->StopTimestampThread();  // a start without a stop: retire the old
}

void CloudMulticast::StopCloudProcess() {
    std::unique_ptr<CloudProcess> process;
    {
        std::lock_guard<std::mutex> guard(g_slotLock);
        process = std::move(g_process);
    }
    if (process) process->StopTimestampThread();
}

CloudProcess* CloudMulticast::getProcessObject() {
    std::lock_guard<std::mutex> guard(g_slotLock);
    return g_process.get();
}

void CloudMulticast::OnCTJNotify(TYPE_NOTIFY_UI code, char* data) {
    fnd::Ref<NSObject> object;
    if (code == NOTIFY_SMB_STATUS) {
        if (data == nullptr) return;
        object = fnd::make<CloudStatusText>(std::string(data));
    } else if (code != NOTIFY_LOGIN_AP_CHANGED) {
        if (data == nullptr) return;
        object = ApInfo::fromRecord(*reinterpret_cast<const AP_Entity_Struct*>(data));
    }
    NSNotificationCenter::defaultCenter().postNotificationOnMain(
        kCloudApInfoMsg, object, fnd::Dictionary{{"type", fnd::Value(static_cast<int>(code))}});
}
