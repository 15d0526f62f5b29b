// Our SMB layer beside Debian's smbclient against one throwaway smbd in the same run:
// download and upload (goal: each at least 0.9x smbclient's throughput, smbclient timed as a
// whole process with its start-up inside) on loopback and at each round trip given, with the
// local side on a memory file system and on a disk; each row also gives the ratios without
// smbclient's start-up, the most requests in flight at once (ours at the share seam, and on the
// wire for both clients through a relay that parses SMB2), and our download's final flush.
// Then a 10,000-entry listing with every entry's size and times (goal: at most 2x smbclient
// ls's time). A round trip goes through a relay that delays each direction by half of it;
// the loopback rows are timed directly and counted on the wire in one more untimed pass
// through a relay without delay. smbclient leaves its downloads unflushed (ours are flushed
// before they take their names): its file is flushed right after its clock stops, so that
// neither client's next run waits on the disk for it, and that flush is timed too. Beside each
// download row, a durable one: ours against smbclient get with its flush (goal: at least as
// fast) and against the local folder's durable write of as many bytes (goal: at most 1.15x its
// time), each taken in every run.
//
// Run inside tools/netns:
//   smb_bench [MB=200] [runs=5] [entries=10000] [round-trips-ms=0,1] [disk-folder=.]
// The disk rows work in a fresh folder inside disk-folder, removed at the end.
#include <fcntl.h>
#include <libsmbclient.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Library/LibSmb/QZSMBDownloader.h"
#include "Library/LibSmb/QZSMBUploader.h"
#include "Library/LibSmb/SmbUrl.h"
#include "Platform/Foundation/Dispatch.h"
#include "bench/smb/DelayRelay.h"
#include "bench/smb/LocalFileSystem.h"
#include "bench/smb/Smb2Counter.h"
#include "tests/support/SmbdEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double loadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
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

// Our reads and writes in flight at once, counted at the share seam: the managers' contexts'
// operations, which the transfers' further connections take too.
class SeamCount {
public:
    explicit SeamCount(SMBCCTX* ctx) {
        s_read = smbc_getFunctionRead(ctx);
        s_write = smbc_getFunctionWrite(ctx);
        smbc_setFunctionRead(ctx, read);
        smbc_setFunctionWrite(ctx, write);
    }
    static void reset() {
        s_mostReads = s_reads.load();
        s_mostWrites = s_writes.load();
    }
    static int mostReads() { return s_mostReads.load(); }
    static int mostWrites() { return s_mostWrites.load(); }

private:
    static void raise(std::atomic<int>& out, std::atomic<int>& most) {
        const int now = ++out;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
    }
    static ssize_t read(SMBCCTX* c, SMBCFILE* f, void* buffer, size_t count) {
        raise(s_reads, s_mostReads);
        const ssize_t n = s_read(c, f, buffer, count);
        --s_reads;
        return n;
    }
    static ssize_t write(SMBCCTX* c, SMBCFILE* f, const void* buffer, size_t count) {
        raise(s_writes, s_mostWrites);
        const ssize_t n = s_write(c, f, buffer, count);
        --s_writes;
        return n;
    }
    static inline smbc_read_fn s_read = nullptr;
    static inline smbc_write_fn s_write = nullptr;
    static inline std::atomic<int> s_reads{0}, s_writes{0}, s_mostReads{0}, s_mostWrites{0};
};

std::vector<double> roundTripsFrom(const std::string& list) {
    std::vector<double> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(std::atof(item.c_str()));
    return out;
}

// One row's figures: medians of the timed runs, the most in flight of every run.
struct Row {
    std::vector<double> oursGet, theirsGet, oursPut, theirsPut, flush;
    std::vector<double> theirsGetFlushed, durableFloor;  // seconds, as oursGet
    int seamReads = 0, seamWrites = 0;
    int wireOursReads = 0, wireOursWrites = 0, wireTheirsReads = 0, wireTheirsWrites = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const int entries = argc > 3 ? std::atoi(argv[3]) : 10000;
    const std::vector<double> roundTrips = roundTripsFrom(argc > 4 ? argv[4] : "0,1");
    const std::string diskParent = argc > 5 ? argv[5] : ".";
    if (mb == 0 || runs <= 0 || roundTrips.empty()) return 1;
    fnd::MainLoop::initialize();
    smbtest::SmbdEnvironment env;
    env.SetUp();
    if (!smbtest::SmbdEnvironment::startError().empty()) {
        std::fprintf(stderr, "%s\n", smbtest::SmbdEnvironment::startError().c_str());
        return 1;
    }
    auto& server = smbtest::SmbdEnvironment::server();
    const std::string work = server.root() + "/bench-local";
    fs::create_directories(work);
    const std::string authFile = work + "/auth";
    std::ofstream(authFile) << "username = " << server.user().name
                            << "\npassword = " << server.user().password << "\n";

    const size_t bytes = mb * 1024 * 1024;
    const std::string remoteBig = server.writableFolder() + "/big.bin";
    smb_bench::writeBigFile(remoteBig, mb);
    const auto localSides = smb_bench::localSides(work + "/memory", diskParent);
    if (!localSides) return 1;
    const std::vector<smb_bench::LocalSide>& sides = *localSides;

    // A manager for each port: a context keeps one connection per server and share, whatever
    // port a later address names.
    std::map<uint16_t, fnd::Ref<QZSMBManager>> managers;
    const auto managerFor = [&](uint16_t port) -> QZSMBManager* {
        if (auto it = managers.find(port); it != managers.end()) return it->second.get();
        auto m = fnd::make<QZSMBManager>();
        m->setAuth(QZSMBAuth::authWithWorkgroupUsernamePassword("", server.user().name,
                                                                server.user().password));
        if (!m->connect()) return nullptr;
        SeamCount seam(m->smbClientContext());
        managers.emplace(port, m);
        return m.get();
    };
    smbbench::Smb2Counter wire;
    // The loopback rows' count on the wire: one untimed pass through a relay without delay.
    smbbench::DelayRelay counting(server.address(), server.port(), std::chrono::microseconds(0),
                                  &wire);
    std::string why;
    if (!counting.start(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }

    // One transfer of each kind on `port`; false when one failed.
    const auto oursGet = [&](uint16_t port, const std::string& to, double* flush) {
        const std::string share = "smb://127.0.0.1:" + std::to_string(port) + "/rw";
        QZSMBManager* manager = managerFor(port);
        if (!manager) return false;
        fs::remove(to);
        auto flag = fnd::make<EndFlag>();
        auto d = fnd::make<QZSMBDownloader>();
        d->setSmbManager(fnd::Ref<QZSMBManager>(manager));
        d->setDelegate(flag.get());
        d->setDownloadItem(QZSMBItem::itemWithTypePathStat(
            8, share + "/big.bin", manager->statAtPath(share + "/big.bin")));
        d->setSavePath(to);
        const bool ok = d->start() && waitEnd(*flag);
        if (flush) *flush = d->lastFlushSeconds();
        return ok;
    };
    const auto oursPut = [&](uint16_t port, const std::string& from) {
        const std::string share = "smb://127.0.0.1:" + std::to_string(port) + "/rw";
        QZSMBManager* manager = managerFor(port);
        if (!manager) return false;
        auto up = fnd::make<EndFlag>();
        auto u = fnd::make<QZSMBUploader>();
        u->setSmbManager(fnd::Ref<QZSMBManager>(manager));
        u->setDelegate(up.get());
        u->setLocalItemPath(from);
        u->setTotalSize(static_cast<int64_t>(bytes));
        u->setFilePathInServer(share + "/ours-up.bin");
        u->setOverwrite(true);  // each run replaces the last one's file
        return u->start() && waitEnd(*up);
    };
    const auto theirsGet = [&](uint16_t port, const std::string& to) {
        fs::remove(to);
        return smbclient(port, authFile, "get big.bin " + to) == 0;
    };
    const auto theirsPut = [&](uint16_t port, const std::string& from) {
        return smbclient(port, authFile, "put " + from + " theirs-up.bin") == 0;
    };
    const auto wireMost = [&](bool reads) {
        const smbbench::Smb2Counter::Most most = wire.most();
        return reads ? most.reads : most.writes;
    };

    const double mbF = static_cast<double>(mb);
    uint16_t firstPort = 0;
    std::vector<std::unique_ptr<smbbench::DelayRelay>> relays;
    for (const double roundTripMs : roundTrips) {
        // Both clients go to `port`: the server's own, or the relay's in front of it.
        uint16_t port = server.port();
        if (roundTripMs > 0) {
            relays.push_back(std::make_unique<smbbench::DelayRelay>(
                server.address(), server.port(),
                std::chrono::microseconds(static_cast<int64_t>(roundTripMs * 500)), &wire));
            if (!relays.back()->start(&why)) {
                std::fprintf(stderr, "%s\n", why.c_str());
                return 1;
            }
            port = relays.back()->port();
        }
        if (!firstPort) firstPort = port;
        std::vector<double> startup;
        for (int run = 0; run < runs; ++run) {
            auto t0 = Clock::now();
            if (smbclient(port, authFile, "exit") != 0) return 1;
            startup.push_back(secondsSince(t0));
        }
        const double clientStart = median(startup);
        for (const smb_bench::LocalSide& side : sides) {
            fs::create_directories(side.root);
            const std::string up = side.root + "/up.bin";
            fs::copy_file(remoteBig, up, fs::copy_options::overwrite_existing);
            const double load = loadAverage();
            Row row;
            for (int run = 0; run < runs; ++run) {
                double flush = 0;
                SeamCount::reset();
                wire.reset();
                auto t0 = Clock::now();
                if (!oursGet(port, side.root + "/ours.bin", &flush)) return 1;
                row.oursGet.push_back(secondsSince(t0));
                row.flush.push_back(flush);
                row.seamReads = std::max(row.seamReads, SeamCount::mostReads());
                if (roundTripMs > 0)
                    row.wireOursReads = std::max(row.wireOursReads, wireMost(true));

                wire.reset();
                t0 = Clock::now();
                if (!theirsGet(port, side.root + "/theirs.bin")) return 1;
                row.theirsGet.push_back(secondsSince(t0));
                // smbclient leaves its file to the page cache: its flush, timed on its own, makes
                // the like-for-like figure, and the next run's writes wait behind nothing.
                if (!smb_bench::flushFile(side.root + "/theirs.bin")) return 1;
                row.theirsGetFlushed.push_back(secondsSince(t0));
                row.durableFloor.push_back(smb_bench::durableWriteSeconds(side.root, bytes));
                if (roundTripMs > 0)
                    row.wireTheirsReads = std::max(row.wireTheirsReads, wireMost(true));

                SeamCount::reset();
                wire.reset();
                t0 = Clock::now();
                if (!oursPut(port, up)) return 1;
                row.oursPut.push_back(secondsSince(t0));
                row.seamWrites = std::max(row.seamWrites, SeamCount::mostWrites());
                if (roundTripMs > 0)
                    row.wireOursWrites = std::max(row.wireOursWrites, wireMost(false));

                wire.reset();
                t0 = Clock::now();
                if (!theirsPut(port, up)) return 1;
                row.theirsPut.push_back(secondsSince(t0));
                if (roundTripMs > 0)
                    row.wireTheirsWrites = std::max(row.wireTheirsWrites, wireMost(false));
            }
            if (roundTripMs <= 0) {
                const uint16_t via = counting.port();
                wire.reset();
                if (!oursGet(via, side.root + "/ours.bin", nullptr)) return 1;
                row.wireOursReads = wireMost(true);
                wire.reset();
                if (!theirsGet(via, side.root + "/theirs.bin")) return 1;
                row.wireTheirsReads = wireMost(true);
                wire.reset();
                if (!oursPut(via, up)) return 1;
                row.wireOursWrites = wireMost(false);
                wire.reset();
                if (!theirsPut(via, up)) return 1;
                row.wireTheirsWrites = wireMost(false);
            }
            const auto rates = [&](const std::vector<double>& ours,
                                   const std::vector<double>& theirs, const char* what,
                                   const char* client, int seamMost, int wireOurs, int wireTheirs) {
                const double o = mbF / median(ours), t = mbF / median(theirs);
                const double bare =
                    median(theirs) > clientStart ? mbF / (median(theirs) - clientStart) : 0;
                std::printf(
                    "  %s: ours %.1f MB/s, smbclient %s %.1f MB/s, ratio %.2f (goal >= 0.90: "
                    "%s); without its start-up %.1f MB/s, ratio %.2f; most out at once: ours %d "
                    "(share seam) %d (wire), smbclient %d (wire)\n",
                    what, o, client, t, o / t, o / t >= 0.9 ? "met" : "NOT met", bare,
                    bare > 0 ? o / bare : 0, seamMost, wireOurs, wireTheirs);
            };
            std::printf(
                "round trip %.2f ms, local side on %s (%s), %zu MB, medians of %d alternating "
                "runs, load average %.1f at the start:\n",
                roundTripMs, side.name, smb_bench::fileSystemOf(side.root).c_str(), mb, runs, load);
            rates(row.oursGet, row.theirsGet, "download", "get", row.seamReads, row.wireOursReads,
                  row.wireTheirsReads);
            smb_bench::printDurableComparison(&side == &sides[1], mbF, median(row.oursGet),
                                              median(row.theirsGetFlushed),
                                              median(row.durableFloor));
            rates(row.oursPut, row.theirsPut, "upload  ", "put", row.seamWrites, row.wireOursWrites,
                  row.wireTheirsWrites);
            std::printf("  our download's flush before its rename: %.3f s (median)\n",
                        median(row.flush));
            std::fflush(stdout);
            fs::remove_all(side.root);
        }
        std::printf(
            "smbclient process start, connect and exit alone at %.2f ms (inside each of its "
            "figures): %.3f s\n",
            roundTripMs, clientStart);
    }
    fs::remove_all(sides[1].root);
    const uint16_t port = firstPort;
    const std::string share = "smb://127.0.0.1:" + std::to_string(port) + "/rw";
    QZSMBManager* manager = managerFor(port);
    if (!manager) return 1;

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
    std::printf(
        "list %d entries (%zu items with their sizes and times): ours %.3f s, smbclient ls %.3f "
        "s, time ratio %.2f (goal <= 2: %s)\n",
        entries, listed, median(oursLs), median(theirsLs), median(oursLs) / median(theirsLs),
        median(oursLs) / median(theirsLs) <= 2 ? "met" : "NOT met");
    for (const auto& [p, m] : managers) m->disconnect();
    relays.clear();
    counting.stop();
    env.TearDown();
    return 0;
}
