#include "bench/mediaserver/SendCallCounter.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>

namespace {

std::atomic<uint64_t> g_sendCalls{0};

// The C library's own function of that name, found once.
template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

uint64_t SendCallsMade() { return g_sendCalls.load(std::memory_order_relaxed); }

extern "C" ssize_t send(int fd, const void* data, size_t length, int flags) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, int)>("send");
    g_sendCalls.fetch_add(1, std::memory_order_relaxed);
    return next(fd, data, length, flags);
}

extern "C" ssize_t sendto(int fd, const void* data, size_t length, int flags,
                          const sockaddr* address, socklen_t addressLength) {
    static const auto next =
        Next<ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto");
    g_sendCalls.fetch_add(1, std::memory_order_relaxed);
    return next(fd, data, length, flags, address, addressLength);
}

extern "C" ssize_t sendmsg(int fd, const msghdr* message, int flags) {
    static const auto next = Next<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
    g_sendCalls.fetch_add(1, std::memory_order_relaxed);
    return next(fd, message, flags);
}

extern "C" int sendmmsg(int fd, mmsghdr* messages, unsigned int count, int flags) {
    static const auto next = Next<int (*)(int, mmsghdr*, unsigned int, int)>("sendmmsg");
    g_sendCalls.fetch_add(1, std::memory_order_relaxed);
    return next(fd, messages, count, flags);
}
