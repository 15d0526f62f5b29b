// Loss shim for side-by-side runs: loaded with LD_PRELOAD, it attaches a classic BPF socket
// filter that drops a random share of incoming datagrams (the kernel's random extension) to
// every UDP socket the process opens, so two programs lose packets the same way,
// independently per socket. The share comes from CLASSROOM_DROP_PERMILLE (0-1000; unset or 0:
// no filter).
#include <dlfcn.h>
#include <linux/filter.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void AttachRandomDrop(int fd) {
    const char* setting = std::getenv("CLASSROOM_DROP_PERMILLE");
    if (setting == nullptr) return;
    const long perMille = std::strtol(setting, nullptr, 10);
    if (perMille <= 0 || perMille > 1000) return;
    // Keep a datagram when a random 32-bit draw is at or above the threshold.
    const uint32_t threshold =
        static_cast<uint32_t>(std::min<uint64_t>(perMille * (1ull << 32) / 1000, 0xFFFFFFFFull));
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<uint32_t>(SKF_AD_OFF + SKF_AD_RANDOM)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, threshold, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFF),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program);
}

}  // namespace

extern "C" int socket(int domain, int type, int protocol) {
    using SocketCall = int (*)(int, int, int);
    static SocketCall real = reinterpret_cast<SocketCall>(dlsym(RTLD_NEXT, "socket"));
    const int fd = real(domain, type, protocol);
    if (fd >= 0 && (domain == AF_INET || domain == AF_INET6) && (type & 0xF) == SOCK_DGRAM) {
        AttachRandomDrop(fd);
    }
    return fd;
}
