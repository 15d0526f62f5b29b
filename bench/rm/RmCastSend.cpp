// Side-by-side tool: casts a file as 64-KB frames over the reliable multicast, then keeps the
// session open for repairs until SIGTERM or SIGINT, and prints what it sent and its peak
// memory. Run inside tools/netns (see compare_uftp.sh).
//   rm_cast_send <local-ip> <group> <port> <file> [kbps=781250] [k=96] [repair-factor=1.2]
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/RmSocketSupport.h"
#include "bench/rm/CastFile.h"

namespace {

// Notes when repair bursts go out, to show how the rounds spread over the cast.
class RepairLog : public IReliableMulticastSender::IRepairCallback {
public:
    explicit RepairLog(double start) : m_start(start) {}
    void OnRepair(uint32_t groups, uint32_t) override {
        const double at = rm::MonotonicMs() - m_start;
        if (bursts++ == 0) first = at;
        last = at;
        this->groups += groups;
    }
    uint32_t bursts = 0, groups = 0;
    double first = 0, last = 0;

private:
    double m_start;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s local group port file [kbps] [k] [factor]\n", argv[0]);
        return 2;
    }
    const auto cast = OpenCastFile(argv[4]);
    if (!cast) return 1;
    const int file = cast->descriptor;
    const size_t fileSize = cast->size;
    const float kbps = argc > 5 ? std::strtof(argv[5], nullptr) : 781250;
    const uint16_t k = static_cast<uint16_t>(argc > 6 ? std::atoi(argv[6]) : 96);
    const float factor = argc > 7 ? std::strtof(argv[7], nullptr) : 1.2f;

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // the session's threads inherit the mask

    IReliableMulticastSender* sender = RMCreateSender();
    RepairLog repairs(rm::MonotonicMs());
    sender->SetRepairCallback(&repairs);
    if (!sender->JoinSession(argv[1], argv[2], static_cast<uint16_t>(std::atoi(argv[3])), kbps, 1,
                             1, 1, factor, 1400, k, 0)) {
        std::fprintf(stderr, "join failed\n");
        return 1;
    }
    constexpr size_t kFrame = 64 * 1024;
    std::vector<char> frame(kFrame);
    const double queueStart = rm::MonotonicMs();
    for (size_t at = 0; at < fileSize; at += kFrame) {
        const size_t length = std::min(kFrame, fileSize - at);
        if (pread(file, frame.data(), length, static_cast<off_t>(at)) !=
            static_cast<ssize_t>(length)) {
            std::fprintf(stderr, "read failed\n");
            return 1;
        }
        if (!sender->SendFrame(frame.data(), static_cast<uint32_t>(length), 0xFFFFFFFF, 0)) {
            std::fprintf(stderr, "send failed\n");
            return 1;
        }
    }
    close(file);
    std::printf("queued every frame in %.0f ms\n", rm::MonotonicMs() - queueStart);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    const double bytes = sender->GetSentBytes();
    const uint32_t packets = sender->GetSentPacketCount();
    sender->Release();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "sender: %u packets, %.0f bytes, peak rss %ld KiB; %u repair bursts for %u groups "
        "between %.0f and %.0f ms\n",
        packets, bytes, usage.ru_maxrss, repairs.bursts, repairs.groups, repairs.first,
        repairs.last);
    return 0;
}
