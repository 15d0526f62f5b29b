// Our SMB layer beside Debian's smbclient against one throwaway smbd in the same run:
// download (goal: at least 0.9x smbclient's throughput), upload (large writes reported as
// their 8,192-byte pieces; goal: at least 0.8x) and a 10,000-entry listing with every entry's
// size and times (goal: at most 2x smbclient ls's time). With a round trip given, both clients
// reach the server through a relay that delays each direction by half of it.
//
// Run inside tools/netns: smb_bench [MB=200] [runs=5] [entries=10000] [round-trip-ms=0]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibSmb/QZSMBDownloader.h"
#include "Library/LibSmb/QZSMBUploader.h"
#include "Library/LibSmb/SmbUrl.h"
#include "Platform/Foundation/Dispatch.h"
#include "bench/smb/DelayRelay.h"
#include "tests/support/SmbdEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct EndFlag : NSObject, QZSMBDownloaderDelegate, QZSMBUploaderDelegate {
    bool done = false;
    bool ok = false;
    void downloaderDidDownloadWithProgressDataFinished(QZSMBDownloader*, int32_t,
                                                       std::span<const uint8_t>,
                                                       bool finished) override {
        if (finished) done = ok = true;
    }
    void downloaderDidStopIntermit(QZSMBDownloader*) override { done = true; }
    void uploaderDidUploadWithProgressDataFinished(QZSMBUploader*, int32_t,
                                                   std::span<const uint8_t>,
                                                   bool finished) override {
        if (finished) done = ok = true;
    }
    void uploaderStopIntermit(QZSMBUploader*) override { done = true; }
};

bool waitEnd(const EndFlag& f) {
    return fnd::MainLoop::runUntil([&] { return f.done; }, 600) && f.ok;
}

int smbclient(uint16_t port, const std::string& authFile, const std::string& cmd) {
    const std::string line = "smbclient //127.0.0.1/rw -p " + std::to_string(port) + " -A " +
                             authFile + " -m SMB3 -c '" + cmd + "' >/dev/null 2>&1";
    return std::system(line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const int entries = argc > 3 ? std::atoi(argv[3]) : 10000;
    const double roundTripMs = argc > 4 ? std::atof(argv[4]) : 0;
    fnd::MainLoop::initialize();
    smbtest::SmbdEnvironment env;
    env.SetUp();
    if (!smbtest::SmbdEnvironment::startError().empty()) {
        std::fprintf(stderr, "%s\n", smbtest::SmbdEnvironment::startError().c_str());
        return 1;
    }
    auto& server = smbtest::SmbdEnvironment::server();
    const std::string work = server.root() + "/bench-local";
    std::filesystem::create_directories(work);
    const std::string authFile = work + "/auth";
    std::ofstream(authFile) << "username = " << server.user().name
                            << "\npassword = " << server.user().password << "\n";

    const size_t bytes = mb * 1024 * 1024;
    {
        std::ofstream big(server.writableFolder() + "/big.bin", std::ios::binary);
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
        for (size_t i = 0; i < mb; ++i)
            big.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    std::filesystem::copy_file(server.writableFolder() + "/big.bin", work + "/up.bin");

    // Both clients go to `port`: the server's own, or the relay's in front of it.
    std::unique_ptr<smbbench::DelayRelay> relay;
    uint16_t port = server.port();
    if (roundTripMs > 0) {
        relay = std::make_unique<smbbench::DelayRelay>(
            server.address(), server.port(),
            std::chrono::microseconds(static_cast<int64_t>(roundTripMs * 500)));
        std::string why;
        if (!relay->start(&why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        port = relay->port();
    }
    std::printf("round trip added: %.2f ms\n", roundTripMs);

    auto manager = fnd::make<QZSMBManager>();
    manager->setAuth(QZSMBAuth::authWithWorkgroupUsernamePassword("", server.user().name,
                                                                  server.user().password));
    if (!manager->connect()) return 1;
    const std::string share = "smb://127.0.0.1:" + std::to_string(port) + "/rw";

    std::vector<double> oursGet, theirsGet, oursPut, theirsPut;
    for (int run = 0; run < runs; ++run) {
        std::filesystem::remove(work + "/ours.bin");
        auto flag = fnd::make<EndFlag>();
        auto d = fnd::make<QZSMBDownloader>();
        d->setSmbManager(manager);
        d->setDelegate(flag.get());
        d->setDownloadItem(QZSMBItem::itemWithTypePathStat(
            8, share + "/big.bin", manager->statAtPath(share + "/big.bin")));
        d->setSavePath(work + "/ours.bin");
        auto t0 = Clock::now();
        if (!d->start() || !waitEnd(*flag)) return 1;
        oursGet.push_back(secondsSince(t0));

        t0 = Clock::now();
        if (smbclient(port, authFile, "get big.bin " + work + "/theirs.bin") != 0) return 1;
        theirsGet.push_back(secondsSince(t0));

        auto up = fnd::make<EndFlag>();
        auto u = fnd::make<QZSMBUploader>();
        u->setSmbManager(manager);
        u->setDelegate(up.get());
        u->setLocalItemPath(work + "/up.bin");
        u->setTotalSize(static_cast<int64_t>(bytes));
        u->setFilePathInServer(share + "/ours-up.bin");
        u->setOverwrite(true);  // each run replaces the last one's file
        t0 = Clock::now();
        if (!u->start() || !waitEnd(*up)) return 1;
        oursPut.push_back(secondsSince(t0));

        t0 = Clock::now();
        if (smbclient(port, authFile, "put " + work + "/up.bin theirs-up.bin") != 0) return 1;
        theirsPut.push_back(secondsSince(t0));
    }
    const double mbF = static_cast<double>(mb);
    const double getOurs = mbF / median(oursGet), getTheirs = mbF / median(theirsGet);
    const double putOurs = mbF / median(oursPut), putTheirs = mbF / median(theirsPut);
    std::printf(
        "get %zu MB, median of %d alternating runs: ours %.1f MB/s, smbclient %.1f MB/s, ratio "
        "%.2f (goal >= 0.90: %s)\n",
        mb, runs, getOurs, getTheirs, getOurs / getTheirs,
        getOurs / getTheirs >= 0.9 ? "met" : "NOT met");
    std::printf(
        "put %zu MB (large writes, 8192-byte reports): ours %.1f MB/s, smbclient %.1f MB/s, "
        "ratio %.2f (goal >= 0.80: %s)\n",
        mb, putOurs, putTheirs, putOurs / putTheirs,
        putOurs / putTheirs >= 0.8 ? "met" : "NOT met");

    const std::string many = server.writableFolder() + "/many";
    std::filesystem::create_directories(many);
    for (int i = 0; i < entries; ++i)
        std::ofstream(many + "/entry-" + std::to_string(i) + ".txt") << i;
    std::vector<double> oursLs, theirsLs;
    size_t listed = 0;
    for (int run = 0; run < runs; ++run) {
        auto t0 = Clock::now();
        auto items = manager->fetchContentsAtPathError(share + "/many", nullptr);
        oursLs.push_back(secondsSince(t0));
        listed = items ? items->size() : 0;
        t0 = Clock::now();
        if (smbclient(port, authFile, "cd many; ls") != 0) return 1;
        theirsLs.push_back(secondsSince(t0));
    }
    std::vector<double> startup;
    for (int run = 0; run < runs; ++run) {
        auto t0 = Clock::now();
        if (smbclient(port, authFile, "exit") != 0) return 1;
        startup.push_back(secondsSince(t0));
    }
    std::printf(
        "smbclient process start, connect and exit alone (inside each of its figures): %.3f s\n",
        median(startup));
    std::printf(
        "list %d entries (%zu items with their sizes and times): ours %.3f s, smbclient ls %.3f "
        "s, time ratio %.2f (goal <= 2: %s)\n",
        entries, listed, median(oursLs), median(theirsLs), median(oursLs) / median(theirsLs),
        median(oursLs) / median(theirsLs) <= 2 ? "met" : "NOT met");
    manager->disconnect();
    if (relay) relay->stop();
    env.TearDown();
    return 0;
}
