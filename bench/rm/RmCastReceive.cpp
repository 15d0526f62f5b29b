// Side-by-side tool: receives a cast of a known file over the reliable multicast, exits when
// every byte has arrived (or after 120 s); prints "ready" once joined, checks the bytes against the
// file and prints the result and its peak memory.
//   rm_cast_receive <local-ip> <group> <port> <file> [kbps=781250] [k=96]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Library/LibNET/RmInterfaces.h"
#include "bench/rm/CastFile.h"

namespace {

// Checks each frame against the reference file as it arrives, reading the file piece by piece,
// so the peak memory printed is the session's own and not a copy of the file.
class Collector : public IFrameAssembler::ICallback {
public:
    Collector(int reference, size_t expected) : m_reference(reference), m_expected(expected) {}
    void OnNewSession(uint32_t, uint32_t) override {}
    void OnIncompleteFrame(const void*, int, uint32_t) override { ++incomplete; }
    void OnFrame(const void* data, int length, uint32_t) override {
        std::lock_guard<std::mutex> hold(mutex);
        const size_t size = static_cast<size_t>(length);
        if (received + size > m_expected) {
            intact = false;
        } else {
            m_check.resize(size);
            intact = intact &&
                     pread(m_reference, m_check.data(), size, static_cast<off_t>(received)) ==
                         static_cast<ssize_t>(size) &&
                     std::memcmp(m_check.data(), data, size) == 0;
        }
        received += size;
        if (received >= m_expected) done.notify_all();
    }
    std::mutex mutex;
    std::condition_variable done;
    size_t received = 0;
    bool intact = true;
    int incomplete = 0;

private:
    int m_reference;
    size_t m_expected;
    std::vector<char> m_check;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s local group port file [kbps] [k]\n", argv[0]);
        return 2;
    }
    const auto cast = OpenCastFile(argv[4]);
    if (!cast) return 1;
    const int file = cast->descriptor;
    const size_t fileSize = cast->size;
    const float kbps = argc > 5 ? std::strtof(argv[5], nullptr) : 781250;
    const uint16_t k = static_cast<uint16_t>(argc > 6 ? std::atoi(argv[6]) : 96);

    Collector collector(file, fileSize);
    IFrameAssembler* assembler = RMCreateFrameAssembler(64 * 1024, &collector, 0);
    IReliableMulticastReceiver* receiver = RMCreateReceiver(assembler->GetCallback(), 0);
    if (!receiver->JoinSession(argv[1], argv[2], static_cast<uint16_t>(std::atoi(argv[3])), kbps, 1,
                               1400, k)) {
        std::fprintf(stderr, "join failed\n");
        return 1;
    }
    std::printf("ready\n");  // the driver starts the sender once every receiver has joined
    std::fflush(stdout);
    const auto joined = std::chrono::steady_clock::now();
    bool complete;
    {
        std::unique_lock<std::mutex> hold(collector.mutex);
        complete = collector.done.wait_for(hold, std::chrono::seconds(120),
                                           [&] { return collector.received >= fileSize; });
    }
    const double tookMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - joined)
            .count();
    // Wall clock, comparable across the sandbox hosts: the driver takes the latest of them.
    const long long doneAtMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
    receiver->Release();
    assembler->Release();
    close(file);
    const bool intact = complete && collector.received == fileSize && collector.intact;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("receiver: %zu bytes, %s, %.0f ms after joining, peak rss %ld KiB\n",
                collector.received, intact ? "intact" : "NOT INTACT", tookMs, usage.ru_maxrss);
    std::printf("done_at_ms=%lld\n", doneAtMs);
    return intact ? 0 : 1;
}
