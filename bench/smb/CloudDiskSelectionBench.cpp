// The disk browser (offscreen) on a folder of a throwaway smbd holding 3,000 and then 10,000
// files: the folder listed again and sorted with nothing ticked and with every row ticked, side
// by side in the same run. The figure is how long the main loop was held: the longest lateness
// of a block due every 10 ms while the listing arrives (the list's remap, sort and reload run
// on main), and the sort's own time on main. Goal: every row ticked holds the main loop no
// more than one frame (16.7 ms) longer than nothing ticked. Also the browser's listing of the
// folder with nothing ticked (from the request to the list shown) beside `smbclient ls` of it
// (start-up included and without it; goal: at most 2x).
// Run inside tools/netns: cloud_disk_selection_bench [runs=3] [sizes=3000,10000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileBrowseMainView.h"
#include "bench/smb/DiskBrowserBench.h"
#include "bench/support/MainQueueProbe.h"
#include "bench/support/OffscreenStart.h"
#include "tests/support/SmbdEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using smbbench::median;
using smbbench::smbclient;

constexpr double kPatience = 600;  // real seconds a listing may take
constexpr double kFrameMs = 1000.0 / 60;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

bool idle(SMBFileBrowseMainView* browser) {
    return CommonUtilsUI::activityIndicatorCount(browser) == 0;
}

// The longest main-loop hold while the current folder is listed again with its ticks kept.
bool relist(SMBFileBrowseMainView* browser, double* holdMs, double* wallMs) {
    bench::MainQueueProbe probe;
    probe.Start();
    const auto t0 = Clock::now();
    browser->openPath(browser->curDirectory());
    const bool done = fnd::MainLoop::runUntil([&] { return idle(browser); }, kPatience);
    *wallMs = msSince(t0);
    probe.running = false;
    fnd::MainLoop::runUntil([&] { return false; }, 2 * bench::MainQueueProbe::kSeconds);
    *holdMs = probe.worstMs;
    return done;
}

// Two sorts (by size, then by name), each timed on main; the longer one.
double sortHold(SMBFileBrowseMainView* browser) {
    double worst = 0;
    for (int64_t type : {CloudDiskBaseMainView::kSortBySize, CloudDiskBaseMainView::kSortByName}) {
        const auto t0 = Clock::now();
        browser->chooseSortType(type);
        worst = std::max(worst, msSince(t0));
        fnd::MainLoop::runUntilIdle();
    }
    return worst;
}

std::vector<int> sizesFrom(const char* text) {
    std::vector<int> sizes;
    std::stringstream in(text);
    for (std::string one; std::getline(in, one, ',');)
        if (const int n = std::atoi(one.c_str()); n > 0) sizes.push_back(n);
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenStart start(argc, argv);
    if (!start.ready()) return 1;
    NSBundle::setMainBundlePath(CLASSROOM_BUNDLE_DIR);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::vector<int> sizes = sizesFrom(argc > 2 ? argv[2] : "3000,10000");
    if (runs <= 0 || sizes.empty()) return 1;

    smbtest::useClientConfigHome();
    smbtest::SmbdServer server(smbbench::diskLayout());
    if (!smbbench::startDiskServer(server)) return 1;
    const std::string authFile = smbbench::useDiskDocumentsAndAuthFile(server);
    for (int size : sizes) {
        const std::string folder = server.diskFolder() + "/many" + std::to_string(size);
        fs::create_directories(folder);
        for (int i = 0; i < size; ++i)
            std::ofstream(folder + "/entry-" + std::to_string(i) + ".txt")
                << std::string(i % 97, 'x');
    }

    smbbench::DiskBrowserWindow shown(server.address() + ":" + std::to_string(server.port()));
    const fnd::Ref<SMBFileBrowseMainView>& browser = shown.browser;
    if (!fnd::MainLoop::runUntil(
            [&] { return browser->fileItemArr().has_value() && idle(browser.get()); }, 60))
        return 1;

    std::printf("folder | ticked | relist: main held (ms) | sort: main held (ms) | listing (ms)\n");
    for (int size : sizes) {
        const std::string name = "many" + std::to_string(size);
        const auto& top = *browser->fileItemArr();
        const auto row = std::find_if(top.begin(), top.end(),
                                      [&](const auto& item) { return item->name() == name; });
        if (row == top.end()) return 1;
        browser->tableViewDidSelectRowAtIndexPath(
            browser->fileItemTableView(),
            NSIndexPath::indexPathForRowInSection(row - top.begin(), 0));
        if (!fnd::MainLoop::runUntil(
                [&] {
                    return idle(browser.get()) && browser->fileItemArr() &&
                           static_cast<int>(browser->fileItemArr()->size()) == size;
                },
                kPatience))
            return 1;
        double relistHold[2] = {0, 0}, sortHolds[2] = {0, 0};
        std::vector<double> listing;
        for (int ticked = 0; ticked < 2; ++ticked) {
            std::vector<double> holds, sorts;
            for (int run = 0; run < runs; ++run) {
                if (ticked && !browser->selectAllBtn()->isSelected())
                    browser->selectAllAction(browser->selectAllBtn());
                if (static_cast<int>(browser->selectedIndexs().size()) != (ticked ? size : 0))
                    return 1;
                double hold = 0, wall = 0;
                if (!relist(browser.get(), &hold, &wall)) return 1;
                holds.push_back(hold);
                if (!ticked) listing.push_back(wall);
                sorts.push_back(sortHold(browser.get()));
                if (static_cast<int>(browser->selectedIndexs().size()) != (ticked ? size : 0))
                    return 1;
            }
            relistHold[ticked] = median(holds);
            sortHolds[ticked] = median(sorts);
            std::printf("%d | %s | %.1f | %.1f | %.0f\n", size, ticked ? "all" : "none",
                        relistHold[ticked], sortHolds[ticked], median(listing));
        }
        const double relistMore = relistHold[1] - relistHold[0];
        const double sortMore = sortHolds[1] - sortHolds[0];
        std::printf(
            "%d entries, all ticked against none: relist %+.1f ms, sort %+.1f ms (goal <= %.1f ms "
            "each: %s)\n",
            size, relistMore, sortMore, kFrameMs,
            relistMore <= kFrameMs && sortMore <= kFrameMs ? "met" : "NOT met");

        std::vector<double> theirs;
        for (int run = 0; run < runs; ++run) {
            const auto t0 = Clock::now();
            if (smbclient(server.address(), server.port(), authFile, "cd " + name + "; ls") != 0)
                return 1;
            theirs.push_back(msSince(t0));
        }
        std::vector<double> startup;
        for (int run = 0; run < runs; ++run) {
            const auto t0 = Clock::now();
            if (smbclient(server.address(), server.port(), authFile, "exit") != 0) return 1;
            startup.push_back(msSince(t0));
        }
        const double ours = median(listing), ls = median(theirs), bare = ls - median(startup);
        std::printf(
            "%d entries listed by the browser %.0f ms, smbclient ls %.0f ms (of which start-up "
            "%.0f ms): ratio %.2f, %.2f without its start-up (goal <= 2: %s)\n",
            size, ours, ls, median(startup), ours / ls, bare > 0 ? ours / bare : 0,
            ours / ls <= 2 ? "met" : "NOT met");
        browser->rootDirAction(nullptr);
        if (!fnd::MainLoop::runUntil(
                [&] { return idle(browser.get()) && browser->directoryArr().empty(); }, kPatience))
            return 1;
    }
    return 0;  // the browser goes first, then the server
}
