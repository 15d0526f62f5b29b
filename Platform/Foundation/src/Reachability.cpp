#include "Platform/Foundation/Reachability.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Notification.h"

namespace {

// Changes usually come in bursts (link, address, route); wait for this much quiet.
constexpr int kDebounceMs = 200;

}  // namespace

fnd::Ref<NetworkReachability> NetworkReachability::reachabilityForInternetConnection() {
    fnd::Ref<NetworkReachability> r(new NetworkReachability);
    r->m_status = computeStatus();
    return r;
}

NetworkReachability::~NetworkReachability() { stopNotifier(); }

NetworkStatus NetworkReachability::computeStatus() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NotReachable;
    NetworkStatus status = NotReachable;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        const unsigned flags = it->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            status = ReachableViaWiFi;
            break;
        }
    }
    freeifaddrs(list);
    return status;
}

bool NetworkReachability::startNotifier() {
    if (m_thread.joinable()) return true;
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return false;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    m_status = computeStatus();
    // The thread is joined by stopNotifier, which the destructor calls, so `this` outlives it.
    m_thread = std::thread([this, fd, stopFd = m_stopPipe[0]] { watch(fd, stopFd); });
    return true;
}

void NetworkReachability::stopNotifier() {
    if (!m_thread.joinable()) return;
    const char stop = 1;
    [[maybe_unused]] const ssize_t n = write(m_stopPipe[1], &stop, 1);
    fnd::joinServicingMain(m_thread);
    close(m_stopPipe[0]);
    close(m_stopPipe[1]);
    m_stopPipe[0] = m_stopPipe[1] = -1;
}

void NetworkReachability::watch(int netlinkFd, int stopFd) {
    alignas(nlmsghdr) char buf[8192];
    bool pending = false;
    for (;;) {
        pollfd fds[2] = {{netlinkFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = poll(fds, 2, pending ? kDebounceMs : -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (fds[0].revents & POLLIN) {
            // The messages only tell us to look again; their contents are not read.
            while (recv(netlinkFd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
            }
            pending = true;
            continue;
        }
        if (pending && ready == 0) {
            pending = false;
            const NetworkStatus now = computeStatus();
            m_checks.fetch_add(1);
            if (now != m_status.load()) {
                fnd::Weak<NetworkReachability> weak(this);
                DispatchQueue::main().async([weak, now] {
                    if (auto self = weak.lock()) self->report(now);
                });
            }
        }
    }
    close(netlinkFd);
}

void NetworkReachability::report(NetworkStatus status) {
    if (m_status.exchange(status) == status) return;
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        kNetworkReachabilityChangedNotification, this);
}

void NetworkReachability::setStatusForTesting(NetworkStatus status) { report(status); }
