#include "Library/LibNET/OwnPorts.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "Library/LibComm/Log.h"

namespace ownports {
namespace {

// A network namespace, as the calling thread's namespace file names it.
struct Netns {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Netns&) const = default;
};

Netns CurrentNetns() {
    struct stat file {};
    if (stat("/proc/thread-self/ns/net", &file) != 0) return {};
    return {file.st_dev, file.st_ino};
}

// A socket's port is its namespace's only: a socket of another namespace never holds it, and a
// move makes its new socket in the caller's namespace.
struct Noted {
    int fd;
    Netns netns;
    std::vector<ip_mreq> groups;
};

struct Notes {
    std::mutex lock;
    std::vector<Noted> sockets;  // guarded by lock
};

// Never destroyed: a socket may still close while static objects are torn down at exit.
Notes& TheNotes() {
    static Notes* const notes = new Notes;
    return *notes;
}

bool RawBind(int fd, const sockaddr_in& at) {
    return bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
}

uint16_t BoundPort(int fd) {
    sockaddr_in at{};
    socklen_t length = sizeof at;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) != 0) return 0;
    return ntohs(at.sin_port);
}

struct IntOption {
    int level;
    int name;
    bool readsDoubled;  // the buffer sizes read back with the kernel's bookkeeping share
};
constexpr IntOption kCarried[] = {
    {SOL_SOCKET, SO_SNDBUF, true},         {SOL_SOCKET, SO_RCVBUF, true},
    {SOL_SOCKET, SO_BROADCAST, false},     {IPPROTO_IP, IP_TTL, false},
    {IPPROTO_IP, IP_MULTICAST_TTL, false}, {IPPROTO_IP, IP_MULTICAST_LOOP, false}};

bool CarryOptions(int from, int to) {
    for (const IntOption& option : kCarried) {
        int value = 0;
        socklen_t length = sizeof value;
        if (getsockopt(from, option.level, option.name, &value, &length) != 0) return false;
        if (option.readsDoubled) value /= 2;
        if (setsockopt(to, option.level, option.name, &value, sizeof value) != 0) return false;
    }
    in_addr outgoing{};
    socklen_t length = sizeof outgoing;
    const int flags = fcntl(from, F_GETFL);
    return getsockopt(from, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, &length) == 0 &&
           setsockopt(to, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) == 0 &&
           flags >= 0 && fcntl(to, F_SETFL, flags) == 0;
}

// A new socket like `moved`, on another kernel-chosen port of the same address (the old one is
// still held, so the kernel cannot hand it out again), takes over moved's descriptor number.
bool Move(const Noted& moved) {
    sockaddr_in at{};
    socklen_t length = sizeof at;
    if (getsockname(moved.fd, reinterpret_cast<sockaddr*>(&at), &length) != 0) return false;
    at.sin_port = 0;
    const int fresh = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fresh < 0) return false;
    bool moving = CarryOptions(moved.fd, fresh) && RawBind(fresh, at);
    for (const ip_mreq& group : moved.groups) {
        moving =
            moving && setsockopt(fresh, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) == 0;
    }
    moving = moving && dup3(fresh, moved.fd, O_CLOEXEC) >= 0;
    close(fresh);
    return moving;
}

// The last bind to a chosen port that failed on this thread.
thread_local RefusedBind t_refused;

bool BindOrMove(int fd, const CIpAddress& address) {
    const sockaddr_in at = address.ToSockaddr();
    const uint16_t port = address.hostPort();
    Notes& notes = TheNotes();
    std::lock_guard hold(notes.lock);
    if (RawBind(fd, at)) {
        if (port == 0) notes.sockets.push_back({fd, CurrentNetns(), {}});
        return true;
    }
    if (errno != EADDRINUSE || port == 0) return false;
    const Netns here = CurrentNetns();
    bool moved = false;
    for (const Noted& noted : notes.sockets) {
        if (noted.netns != here || BoundPort(noted.fd) != port) continue;
        if (!Move(noted)) {
            errno = EADDRINUSE;
            return false;
        }
        moved = true;
        Log::printLog(0, 0, __FILE__, "Bind", __LINE__,
                      "Network::one of our sockets moved off port %u for a receiver.\n", port);
    }
    if (!moved) {
        errno = EADDRINUSE;
        return false;
    }
    return RawBind(fd, at);
}

}  // namespace

RefusedBind LastRefused() { return t_refused; }

void ForgetRefused() { t_refused = {}; }

bool Bind(int fd, const CIpAddress& address) {
    if (BindOrMove(fd, address)) return true;
    const int error = errno;
    if (address.hostPort() != 0) t_refused = {address.hostPort(), error};
    errno = error;
    return false;
}

bool ChangeMembership(int fd, int option, const ip_mreq& request) {
    Notes& notes = TheNotes();
    std::lock_guard hold(notes.lock);
    if (setsockopt(fd, IPPROTO_IP, option, &request, sizeof request) != 0) return false;
    const auto noted = std::find_if(notes.sockets.begin(), notes.sockets.end(),
                                    [&](const Noted& n) { return n.fd == fd; });
    if (noted == notes.sockets.end()) return true;
    auto& groups = noted->groups;
    const auto same = [&](const ip_mreq& g) {
        return g.imr_multiaddr.s_addr == request.imr_multiaddr.s_addr &&
               g.imr_interface.s_addr == request.imr_interface.s_addr;
    };
    if (option == IP_ADD_MEMBERSHIP) {
        groups.push_back(request);
    } else {
        groups.erase(std::remove_if(groups.begin(), groups.end(), same), groups.end());
    }
    return true;
}

void Forget(int fd) {
    Notes& notes = TheNotes();
    std::lock_guard hold(notes.lock);
    std::erase_if(notes.sockets, [&](const Noted& n) { return n.fd == fd; });
}

}  // namespace ownports
