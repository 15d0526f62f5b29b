// Side-by-side sender: casts one file to the listed members with the file cast sender and
// exits when every member has acknowledged it. Prints the multicast bytes sent, the time from
// start to the end of the cast, its peak memory and CPU time.
//   filecast_send local-ip group port file kbps window-seconds member-ip...
#include <arpa/inet.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "Library/LibFileCollect/FileSender.h"

namespace {

struct Done : IPostMessage {
    void PostMessage(unsigned long, uint32_t, uint32_t code, unsigned long) override {
        std::lock_guard<std::mutex> hold(mutex);
        if (code == CAST_FINISHED || code == CAST_NO_MEMBER || code == CAST_SEND_FAILED) {
            result = code;
            changed.notify_all();
        }
    }
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t result = 0;
};

struct OneFile {
    std::string path;
    bool given = false;
    static int Get(std::string& out, uint16_t& index, void* context) {
        auto* self = static_cast<OneFile*>(context);
        if (self->given) return 0;
        self->given = true;
        out = self->path;
        index = 0;
        return 1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s local group port file kbps window member...\n", argv[0]);
        return 2;
    }
    const uint16_t port = static_cast<uint16_t>(std::atoi(argv[3]));
    OneFile file{argv[4]};
    Done done;
    CASTPROPARAMS params;
    params.dwLocalIp = inet_addr(argv[1]);
    params.dwControlIp = params.dwLocalIp;
    params.wControlPort = static_cast<uint16_t>(port - 3);
    params.dwDataIp = inet_addr(argv[2]);
    params.wDataPort = port;
    params.nBitRate = std::atoi(argv[5]);
    params.nWindowSeconds = std::atoi(argv[6]);
    params.pfnGetAddFile = &OneFile::Get;
    params.pGetAddFileContext = &file;
    params.pEventSink = &done;
    std::vector<uint32_t> members;
    for (int i = 7; i < argc; ++i) members.push_back(inet_addr(argv[i]));

    const auto start = std::chrono::steady_clock::now();
    CFileSender sender;
    if (sender.Start(params, members.data(), static_cast<uint32_t>(members.size())) != 1) {
        std::fprintf(stderr, "start failed\n");
        return 1;
    }
    {
        std::unique_lock<std::mutex> hold(done.mutex);
        done.changed.wait_for(hold, std::chrono::minutes(5), [&] { return done.result != 0; });
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double bytes = sender.SentBytes();
    sender.Stop();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "sender: %s after %.0f ms, multicast bytes %.0f, peak rss %ld KiB, cpu user %.0f ms system "
        "%.0f ms\n",
        done.result == CAST_FINISHED ? "finished" : "failed", ms, bytes, usage.ru_maxrss,
        usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3,
        usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3);
    return done.result == CAST_FINISHED ? 0 : 1;
}
