#include "tools/sandbox/LinkReady.h"

#include <linux/if.h>
#include <linux/if_bridge.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>

namespace sandbox {

namespace {

struct LinkSeen {
    uint8_t operState = IF_OPER_UNKNOWN;
    int portState = -1;  // none: not a bridge port
};

int WaitMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A route socket of the calling thread's namespace that also hears of every link change there.
int OpenLinkSocket() {
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

void ReadLink(const nlmsghdr* message, std::map<std::string, LinkSeen>& seen) {
    if (message->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) return;
    int left = static_cast<int>(IFLA_PAYLOAD(message));
    std::string name;
    LinkSeen link;
    for (auto* a = IFLA_RTA(static_cast<ifinfomsg*>(NLMSG_DATA(message))); RTA_OK(a, left);
         a = RTA_NEXT(a, left)) {
        const auto type = a->rta_type & NLA_TYPE_MASK;
        if (type == IFLA_IFNAME && RTA_PAYLOAD(a) > 0) {
            name.assign(static_cast<const char*>(RTA_DATA(a)),
                        strnlen(static_cast<const char*>(RTA_DATA(a)), RTA_PAYLOAD(a)));
        } else if (type == IFLA_OPERSTATE && RTA_PAYLOAD(a) >= 1) {
            link.operState = *static_cast<const uint8_t*>(RTA_DATA(a));
        } else if (type == IFLA_PROTINFO) {
            int inner = static_cast<int>(RTA_PAYLOAD(a));
            for (auto* p = static_cast<rtattr*>(RTA_DATA(a)); RTA_OK(p, inner);
                 p = RTA_NEXT(p, inner)) {
                if ((p->rta_type & NLA_TYPE_MASK) == IFLA_BRPORT_STATE && RTA_PAYLOAD(p) >= 1)
                    link.portState = *static_cast<const uint8_t*>(RTA_DATA(p));
            }
        }
    }
    if (name.empty()) return;
    LinkSeen& known = seen[name];
    known.operState = link.operState;
    if (link.portState >= 0) known.portState = link.portState;
}

// Every link of one family's dump; link notices arriving meanwhile are passed over.
bool DumpLinks(int fd, uint8_t family, uint32_t sequence,
               std::chrono::steady_clock::time_point deadline,
               std::map<std::string, LinkSeen>& seen) {
    struct {
        nlmsghdr header;
        ifinfomsg body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = sequence;
    request.body.ifi_family = family;
    if (send(fd, &request, sizeof request, 0) != static_cast<ssize_t>(sizeof request)) return false;
    alignas(nlmsghdr) std::array<char, 32768> buffer;
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, WaitMs(deadline)) <= 0) return false;
        const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0 && (errno == EINTR || errno == ENOBUFS)) continue;  // notices overflowed
        if (got <= 0) return false;
        for (size_t at = 0; at + sizeof(nlmsghdr) <= static_cast<size_t>(got);) {
            auto* m = reinterpret_cast<nlmsghdr*>(buffer.data() + at);
            if (m->nlmsg_len < sizeof(nlmsghdr) || m->nlmsg_len > static_cast<size_t>(got) - at)
                break;
            at += NLMSG_ALIGN(m->nlmsg_len);
            if (m->nlmsg_seq != sequence) continue;
            if (m->nlmsg_type == NLMSG_DONE) return true;
            if (m->nlmsg_type == NLMSG_ERROR) return false;
            if (m->nlmsg_type == RTM_NEWLINK) ReadLink(m, seen);
        }
    }
}

bool AllReady(const std::vector<LinkWanted>& links, const std::map<std::string, LinkSeen>& seen) {
    for (const LinkWanted& wanted : links) {
        const auto found = seen.find(wanted.name);
        if (found == seen.end() || found->second.operState != IF_OPER_UP) return false;
        if (wanted.bridgePort && found->second.portState != BR_STATE_FORWARDING) return false;
    }
    return true;
}

}  // namespace

bool WaitForLinksReady(const std::vector<LinkWanted>& links,
                       std::chrono::steady_clock::time_point deadline) {
    const int fd = OpenLinkSocket();
    if (fd < 0) return false;
    bool ready = false;
    for (uint32_t sequence = 1; !ready; sequence += 2) {
        // Subscribed before asking: a change after the answers wakes the wait below.
        std::map<std::string, LinkSeen> seen;
        if (!DumpLinks(fd, AF_UNSPEC, sequence, deadline, seen) ||
            !DumpLinks(fd, AF_BRIDGE, sequence + 1, deadline, seen)) {
            break;
        }
        ready = AllReady(links, seen);
        if (ready) break;
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, WaitMs(deadline)) <= 0) break;
        std::array<char, 8192> notices;
        while (recv(fd, notices.data(), notices.size(), MSG_DONTWAIT) > 0 || errno == ENOBUFS) {
        }
    }
    close(fd);
    return ready;
}

}  // namespace sandbox
