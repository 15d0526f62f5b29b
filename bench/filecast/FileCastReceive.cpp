// Side-by-side receiver: joins a file cast and saves what arrives into a folder. Prints
// "ready" once joined, the wall-clock millisecond at which the cast's entry was complete, its
// peak memory and CPU time; exits when the sender has acknowledged its last report (or after
// 5 min).
//   filecast_receive local-ip group port teacher-ip kbps window-seconds folder
#include <arpa/inet.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "Library/LibFileCollect/FileReceiver.h"

namespace {

struct Sink : IPostMessage, IFilePathTranslator {
    void PostMessage(unsigned long, uint32_t, uint32_t code, unsigned long argument) override {
        if (code != CAST_ITEM_RESULT) return;
        delete[] reinterpret_cast<uint8_t*>(argument);
        std::lock_guard<std::mutex> hold(mutex);
        doneAtMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
        changed.notify_all();
    }
    void TranslateFilePath(const char*, char* output) override {
        std::snprintf(output, kOutputBytes, "%s", folder.c_str());
    }
    std::string folder;
    std::mutex mutex;
    std::condition_variable changed;
    long long doneAtMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s local group port teacher kbps window folder\n", argv[0]);
        return 2;
    }
    Sink sink;
    sink.folder = argv[7];
    const uint16_t port = static_cast<uint16_t>(std::atoi(argv[3]));
    CASTPROPARAMS params;
    params.nMode = 1;
    params.dwLocalIp = inet_addr(argv[1]);
    params.dwDataIp = inet_addr(argv[2]);
    params.wDataPort = port;
    params.dwControlIp = inet_addr(argv[4]);
    params.wControlPort = static_cast<uint16_t>(port - 3);
    params.nBitRate = std::atoi(argv[5]);
    params.nWindowSeconds = std::atoi(argv[6]);
    params.pEventSink = &sink;
    params.pPathTranslator = &sink;
    CFileReceiver receiver;
    if (receiver.Start(params) != 1) {
        std::fprintf(stderr, "join failed\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    bool complete = false;
    {
        std::unique_lock<std::mutex> hold(sink.mutex);
        complete = sink.changed.wait_for(hold, std::chrono::minutes(5),
                                         [&] { return sink.doneAtMs != 0; });
    }
    receiver.Stop(false);  // lets the last report reach the sender
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "receiver: %s, peak rss %ld KiB, cpu user %.0f ms system %.0f ms\ndone_at_ms=%lld\n",
        complete ? "complete" : "timed out", usage.ru_maxrss,
        usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3,
        usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3, sink.doneAtMs);
    return complete ? 0 : 1;
}
