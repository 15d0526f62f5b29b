// The disk browser's transfer path (offscreen): a download of the selected row and an upload
// of a local file, each with its progress card and every report handed to the main queue,
// beside smbclient get and put against the same throwaway smbd in the same run, once with the
// local side (the download folder, smbclient's target and both uploads' source) on a memory
// file system and once on a disk. Goal: both directions at least 0.9x smbclient's throughput.
// With a round trip given, both clients reach the server through a relay that delays each
// direction by half of it. Also prints smbclient's bare start-up, which sits inside each of
// its figures. Ours is flushed before it takes its name and smbclient's is not, so each
// download row also has a durable one: ours against smbclient get with its flush (goal: at
// least as fast) and against the local folder's durable write of as many bytes (goal: at most
// 1.15x its time), each taken in every run.
// Run inside tools/netns:
//   cloud_disk_transfer_bench [MB=200] [runs=5] [round-trip-ms=0] [disk-folder=.]
// The disk case works in a fresh folder inside disk-folder (the current folder by default),
// removed at the end.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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
#include "bench/smb/LocalFileSystem.h"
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

struct Figures {
    double getOurs, getTheirs, putOurs, putTheirs;  // seconds, medians
    double getTheirsFlushed, durableFloor;          // likewise
};

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenStart start(argc, argv);
    if (!start.ready()) return 1;
    NSBundle::setMainBundlePath(CLASSROOM_BUNDLE_DIR);
    const size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const double roundTripMs = argc > 3 ? std::atof(argv[3]) : 0;
    const std::string diskParent = argc > 4 ? argv[4] : ".";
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
    smb_bench::writeBigFile(remoteBig, mb);
    const auto localSides = smb_bench::localSides(server.root() + "/local-memory", diskParent);
    if (!localSides) return 1;
    const std::vector<smb_bench::LocalSide>& sides = *localSides;

    smbbench::DiskBrowserWindow shown(host + ":" + std::to_string(port));
    const fnd::Ref<SMBFileBrowseMainView>& browser = shown.browser;
    if (!fnd::MainLoop::runUntil([&] { return browser->fileItemArr().has_value(); }, 60)) return 1;

    int uploads = 0;  // a fresh name for each, so no same-name prompt stands in the way
    const auto measure = [&](const smb_bench::LocalSide& side) -> std::optional<Figures> {
        fnd::AppPaths::useTestRoot(side.root + "/documents");
        const std::string work = side.root + "/work";
        fs::create_directories(work);
        fs::copy_file(remoteBig, work + "/up.bin", fs::copy_options::overwrite_existing);
        const std::string downloads =
            SMBFileMgrCenter::downloadFolder() + "/" + smbbench::kDiskAccount;
        std::vector<double> oursGet, theirsGet, oursPut, theirsPut, theirsFlushed, floor;
        for (int run = 0; run < runs; ++run) {
            fs::remove_all(downloads);
            fs::remove(work + "/theirs.bin");
            const auto& items = *browser->fileItemArr();
            const auto big = std::find_if(items.begin(), items.end(), [](const auto& item) {
                return item->name() == "big.bin";
            });
            if (big == items.end()) return std::nullopt;
            browser->itemIndexDidSelected(big - items.begin(), true);
            auto t0 = Clock::now();
            browser->downloadAction(browser->toolBar()->downloadBtn());
            if (!fnd::MainLoop::runUntil(
                    [&] {
                        return !browser->downloader() && !browser->progressView() &&
                               sizeOf(downloads + "/big.bin") == bytes;
                    },
                    kPatience))
                return std::nullopt;
            oursGet.push_back(secondsSince(t0));

            t0 = Clock::now();
            if (smbclient(host, port, authFile, "get big.bin " + work + "/theirs.bin") != 0)
                return std::nullopt;
            theirsGet.push_back(secondsSince(t0));
            // Ours is on the disk before it takes its name; smbclient's only once flushed.
            if (!smb_bench::flushFile(work + "/theirs.bin")) return std::nullopt;
            theirsFlushed.push_back(secondsSince(t0));
            floor.push_back(smb_bench::durableWriteSeconds(work, bytes));

            const std::string name = "up-" + std::to_string(uploads++) + ".bin";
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
                return std::nullopt;
            oursPut.push_back(secondsSince(t0));

            t0 = Clock::now();
            if (smbclient(host, port, authFile, "put " + work + "/up.bin theirs-" + name) != 0)
                return std::nullopt;
            theirsPut.push_back(secondsSince(t0));
            // Both uploads go again, so the share's folder stays as small as it started.
            fs::remove(server.diskFolder() + "/" + name);
            fs::remove(server.diskFolder() + "/theirs-" + name);
            fs::remove(work + "/" + name);
            // The listing after the upload, before the next run picks its row.
            if (!fnd::MainLoop::runUntil(
                    [&] { return CommonUtilsUI::activityIndicatorCount(browser.get()) == 0; }, 60))
                return std::nullopt;
        }
        return Figures{median(oursGet),   median(theirsGet),     median(oursPut),
                       median(theirsPut), median(theirsFlushed), median(floor)};
    };

    const double mbF = static_cast<double>(mb);
    std::vector<Figures> figures;
    for (const smb_bench::LocalSide& side : sides) {
        fs::create_directories(side.root);
        const std::optional<Figures> f = measure(side);
        // What the browser makes from now on, as it closes too, goes to the server's folder.
        fnd::AppPaths::useTestRoot(server.root() + "/documents");
        if (!f) {
            std::fprintf(stderr, "the %s case did not complete\n", side.name);
            fs::remove_all(sides[1].root);
            return 1;
        }
        figures.push_back(*f);
        const double getOurs = mbF / f->getOurs, getTheirs = mbF / f->getTheirs;
        const double putOurs = mbF / f->putOurs, putTheirs = mbF / f->putTheirs;
        std::printf(
            "local side on %s (%s), %zu MB, medians of %d alternating runs:\n"
            "  download: ours %.1f MB/s, smbclient get %.1f MB/s, ratio %.2f (goal >= 0.90: %s)\n"
            "  upload:   ours %.1f MB/s, smbclient put %.1f MB/s, ratio %.2f (goal >= 0.90: %s)\n",
            side.name, smb_bench::fileSystemOf(side.root).c_str(), mb, runs, getOurs, getTheirs,
            getOurs / getTheirs, getOurs / getTheirs >= 0.9 ? "met" : "NOT met", putOurs, putTheirs,
            putOurs / putTheirs, putOurs / putTheirs >= 0.9 ? "met" : "NOT met");
        smb_bench::printDurableComparison(&side == &sides[1], mbF, f->getOurs, f->getTheirsFlushed,
                                          f->durableFloor);
        std::fflush(stdout);
        fs::remove_all(side.root);
    }
    // Our client is connected before its clock starts; smbclient starts, connects and logs on
    // inside its figure. Its start alone, and the ratios without it, for comparison.
    std::vector<double> startup;
    for (int run = 0; run < runs; ++run) {
        const auto t0 = Clock::now();
        if (smbclient(host, port, authFile, "exit") != 0) return 1;
        startup.push_back(secondsSince(t0));
    }
    const double clientStart = median(startup);
    std::printf(
        "smbclient process start, connect and exit alone (inside each of its figures): "
        "%.3f s; the ratios without it:\n",
        clientStart);
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figures& f = figures[i];
        const auto bare = [&](double ours, double theirs) {
            return theirs > clientStart ? (theirs - clientStart) / ours : 0;
        };
        std::printf("  %s: download %.2f, upload %.2f\n", sides[i].name,
                    bare(f.getOurs, f.getTheirs), bare(f.putOurs, f.putTheirs));
    }
    return 0;  // the browser goes first, then the relay and the server
}
