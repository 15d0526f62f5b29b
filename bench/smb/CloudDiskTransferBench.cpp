// The disk browser's transfer path (offscreen): a download of the selected row and an upload
// of a local file, each with its progress card and every report handed to the main queue,
// beside smbclient get and put against the same throwaway smbd in the same run. Goals: the
// download at least 0.9x smbclient's throughput, the upload at least 0.8x (1 MiB writes, each
// reported as its 8,192-byte pieces on the main queue). With a round trip given, both clients
// reach the server through a relay that delays each direction by half of it. Also prints
// smbclient's bare start-up, which sits inside each of its figures.
// Run inside tools/netns: cloud_disk_transfer_bench [MB=200] [runs=5] [round-trip-ms=0]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Graphics.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileBrowseMainView.h"
#include "View/Cloud/SMBFileMgrCenter.h"
#include "bench/smb/DelayRelay.h"
#include "bench/smb/DiskBrowserBench.h"
#include "bench/support/OffscreenStart.h"
#include "tests/support/SmbdEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using smbbench::median;
using smbbench::smbclient;

constexpr double kPatience = 1200;  // real seconds one transfer may take

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenStart start(argc, argv);
    if (!start.ready()) return 1;
    NSBundle::setMainBundlePath(CLASSROOM_BUNDLE_DIR);
    const size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const double roundTripMs = argc > 3 ? std::atof(argv[3]) : 0;
    if (mb == 0 || runs <= 0 || roundTripMs < 0) return 1;

    smbtest::useClientConfigHome();
    smbtest::SmbdServer server(smbbench::diskLayout());
    if (!smbbench::startDiskServer(server)) return 1;
    // Both clients go to host:port: the server itself, or the relay in front of it.
    std::string host = server.address();
    uint16_t port = server.port();
    smbbench::DelayRelay relay(server.address(), server.port(),
                               std::chrono::microseconds(static_cast<int64_t>(roundTripMs * 500)));
    if (roundTripMs > 0) {
        std::string why;
        if (!relay.start(&why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        host = "127.0.0.1";
        port = relay.port();
    }
    std::printf("round trip added: %.2f ms\n", roundTripMs);
    const std::string authFile = smbbench::useDiskDocumentsAndAuthFile(server);

    const size_t bytes = mb * 1024 * 1024;
    const std::string remoteBig = server.diskFolder() + "/big.bin";
    {
        std::ofstream big(remoteBig, std::ios::binary);
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
        for (size_t i = 0; i < mb; ++i)
            big.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const std::string work = server.root() + "/bench-local";
    fs::create_directories(work);
    fs::copy_file(remoteBig, work + "/up.bin");

    smbbench::DiskBrowserWindow shown(host + ":" + std::to_string(port));
    const fnd::Ref<SMBFileBrowseMainView>& browser = shown.browser;
    if (!fnd::MainLoop::runUntil([&] { return browser->fileItemArr().has_value(); }, 60)) return 1;

    const std::string downloads = SMBFileMgrCenter::downloadFolder() + "/" + smbbench::kDiskAccount;
    std::vector<double> oursGet, theirsGet, oursPut, theirsPut;
    for (int run = 0; run < runs; ++run) {
        fs::remove_all(downloads);
        const auto& items = *browser->fileItemArr();
        const auto big = std::find_if(items.begin(), items.end(),
                                      [](const auto& item) { return item->name() == "big.bin"; });
        if (big == items.end()) return 1;
        browser->itemIndexDidSelected(big - items.begin(), true);
        auto t0 = Clock::now();
        browser->downloadAction(browser->toolBar()->downloadBtn());
        if (!fnd::MainLoop::runUntil(
                [&] {
                    return !browser->downloader() && !browser->progressView() &&
                           sizeOf(downloads + "/big.bin") == bytes;
                },
                kPatience))
            return 1;
        oursGet.push_back(secondsSince(t0));

        t0 = Clock::now();
        if (smbclient(host, port, authFile, "get big.bin " + work + "/theirs.bin") != 0) return 1;
        theirsGet.push_back(secondsSince(t0));

        // A fresh name each run, so no same-name prompt stands in the way.
        const std::string name = "up-" + std::to_string(run) + ".bin";
        fs::create_hard_link(work + "/up.bin", work + "/" + name);
        auto local = fnd::make<FileBrowserItem>();
        local->name = name;
        local->path = work + "/" + name;
        local->size = static_cast<int64_t>(bytes);
        t0 = Clock::now();
        browser->uploadItem({local});
        if (!fnd::MainLoop::runUntil(
                [&] {
                    return !browser->uploader() && !browser->progressView() &&
                           sizeOf(server.diskFolder() + "/" + name) == bytes;
                },
                kPatience))
            return 1;
        oursPut.push_back(secondsSince(t0));

        t0 = Clock::now();
        if (smbclient(host, port, authFile, "put " + work + "/up.bin theirs-" + name) != 0)
            return 1;
        theirsPut.push_back(secondsSince(t0));
        // The listing after the upload, before the next run picks its row.
        if (!fnd::MainLoop::runUntil(
                [&] { return CommonUtilsUI::activityIndicatorCount(browser.get()) == 0; }, 60))
            return 1;
    }
    const double mbF = static_cast<double>(mb);
    const double getOurs = mbF / median(oursGet), getTheirs = mbF / median(theirsGet);
    const double putOurs = mbF / median(oursPut), putTheirs = mbF / median(theirsPut);
    std::printf(
        "browser download %zu MB, median of %d alternating runs: ours %.1f MB/s, smbclient "
        "%.1f MB/s, ratio %.2f (goal >= 0.90: %s)\n",
        mb, runs, getOurs, getTheirs, getOurs / getTheirs,
        getOurs / getTheirs >= 0.9 ? "met" : "NOT met");
    std::printf(
        "browser upload %zu MB (1 MiB writes, 8192-byte reports): ours %.1f MB/s, smbclient "
        "%.1f MB/s, ratio %.2f (goal >= 0.80: %s)\n",
        mb, putOurs, putTheirs, putOurs / putTheirs,
        putOurs / putTheirs >= 0.8 ? "met" : "NOT met");
    // Our client is connected before its clock starts; smbclient starts, connects and logs on
    // inside its figure. Its start alone, and its throughput without it, for comparison.
    std::vector<double> startup;
    for (int run = 0; run < runs; ++run) {
        const auto t0 = Clock::now();
        if (smbclient(host, port, authFile, "exit") != 0) return 1;
        startup.push_back(secondsSince(t0));
    }
    const double clientStart = median(startup);
    const double getBare =
        median(theirsGet) > clientStart ? mbF / (median(theirsGet) - clientStart) : 0;
    const double putBare =
        median(theirsPut) > clientStart ? mbF / (median(theirsPut) - clientStart) : 0;
    std::printf(
        "smbclient process start, connect and exit alone (inside each of its figures): %.3f s; "
        "without it smbclient gets %.1f MB/s (ours / that %.2f) and puts %.1f MB/s (%.2f)\n",
        clientStart, getBare, getBare > 0 ? getOurs / getBare : 0, putBare,
        putBare > 0 ? putOurs / putBare : 0);
    return 0;  // the browser goes first, then the relay and the server
}
