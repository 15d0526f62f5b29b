// Downloads and uploads against the real smbd: sizes around the chunk and piece sizes,
// ordered progress and one final report on main, cancels from inside a report, existing
// files left alone until success, on file systems without the no-replace rename too, smbd
// killed mid-transfer, and the asset source.
#include <libsmbclient.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Library/LibSmb/SmbUrl.h"
#include "Library/LibSmb/TransferNames.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "tests/LibSmb/RenameStandIn.h"
#include "tests/LibSmb/SmbTestSupport.h"

namespace smbtest {
namespace {

constexpr size_t kChunk = QZSMBDownloader::kChunkSize;

// The context's reads and writes, counted while one lives: the seam of the cases that count a
// transfer's calls to the share. The transfers call them one at a time, under the manager's
// lock.
class CountedCalls {
public:
    explicit CountedCalls(SMBCCTX* ctx) : m_ctx(ctx) {
        s_read = smbc_getFunctionRead(ctx);
        s_write = smbc_getFunctionWrite(ctx);
        s_reads = 0;
        s_writes = 0;
        smbc_setFunctionRead(ctx, counted_read);
        smbc_setFunctionWrite(ctx, counted_write);
    }
    ~CountedCalls() {
        smbc_setFunctionRead(m_ctx, s_read);
        smbc_setFunctionWrite(m_ctx, s_write);
    }
    static int reads() { return s_reads.load(); }
    static int writes() { return s_writes.load(); }

private:
    static ssize_t counted_read(SMBCCTX* c, SMBCFILE* f, void* buffer, size_t count) {
        ++s_reads;
        return s_read(c, f, buffer, count);
    }
    static ssize_t counted_write(SMBCCTX* c, SMBCFILE* f, const void* buffer, size_t count) {
        ++s_writes;
        return s_write(c, f, buffer, count);
    }
    SMBCCTX* m_ctx;
    static inline smbc_read_fn s_read = nullptr;
    static inline smbc_write_fn s_write = nullptr;
    static inline std::atomic<int> s_reads{0};
    static inline std::atomic<int> s_writes{0};
};

// Calls of one kind in flight now and at most; whether the first has waited for a second.
struct CallsOut {
    int out = 0;
    int most = 0;
    bool waited = false;
};

// The context's reads and writes in flight at once, counted at the same seam: a transfer's
// further connections take the session's operations. The first call of each kind waits a
// bounded while for a second to join it, so the count shows what the transfer allows, not
// how its threads happened to be scheduled.
class OutstandingCalls {
public:
    explicit OutstandingCalls(SMBCCTX* ctx) : m_ctx(ctx) {
        s_read = smbc_getFunctionRead(ctx);
        s_write = smbc_getFunctionWrite(ctx);
        s_reads = CallsOut{};
        s_writes = CallsOut{};
        smbc_setFunctionRead(ctx, counted_read);
        smbc_setFunctionWrite(ctx, counted_write);
    }
    ~OutstandingCalls() {
        smbc_setFunctionRead(m_ctx, s_read);
        smbc_setFunctionWrite(m_ctx, s_write);
    }
    static int mostReads() {
        std::lock_guard lock(s_mutex);
        return s_reads.most;
    }
    static int mostWrites() {
        std::lock_guard lock(s_mutex);
        return s_writes.most;
    }

private:
    template <class Call>
    static ssize_t counted(CallsOut& kind, Call call) {
        {
            std::unique_lock lock(s_mutex);
            kind.most = std::max(kind.most, ++kind.out);
            s_changed.notify_all();
            if (!kind.waited) {
                kind.waited = true;
                s_changed.wait_for(lock, std::chrono::seconds(3), [&] { return kind.out >= 2; });
            }
        }
        const ssize_t n = call();
        std::lock_guard lock(s_mutex);
        --kind.out;
        return n;
    }
    static ssize_t counted_read(SMBCCTX* c, SMBCFILE* f, void* buffer, size_t count) {
        return counted(s_reads, [&] { return s_read(c, f, buffer, count); });
    }
    static ssize_t counted_write(SMBCCTX* c, SMBCFILE* f, const void* buffer, size_t count) {
        return counted(s_writes, [&] { return s_write(c, f, buffer, count); });
    }
    SMBCCTX* m_ctx;
    static inline smbc_read_fn s_read = nullptr;
    static inline smbc_write_fn s_write = nullptr;
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_changed;
    static inline CallsOut s_reads;   // s_mutex
    static inline CallsOut s_writes;  // s_mutex
};

class SmbTransferTest : public SmbNetTest {
protected:
    fnd::Ref<QZSMBDownloader> downloader(const std::string& name, Recorder* r,
                                         const std::string& savePath) {
        auto d = fnd::make<QZSMBDownloader>();
        d->init();
        d->setSmbManager(manager);
        d->setDelegate(r);
        const std::string url = smb::childURL(testFolderURL(), name);
        d->setDownloadItem(
            QZSMBItem::itemWithTypePathStat(QZSMBItem::kFile, url, manager->statAtPath(url)));
        if (!savePath.empty()) d->setSavePath(savePath);
        return d;
    }
    fnd::Ref<QZSMBUploader> uploader(const std::string& name, Recorder* r, const std::string& local,
                                     int64_t total) {
        auto u = fnd::make<QZSMBUploader>();
        u->init();
        u->setSmbManager(manager);
        u->setDelegate(r);
        u->setLocalItemPath(local);
        u->setTotalSize(total);
        u->setFilePathInServer(smb::childURL(testFolderURL(), name));
        return u;
    }
    static void expectOrdered(const Recorder& r) {
        EXPECT_TRUE(r.mainThreadOnly);
        EXPECT_TRUE(std::is_sorted(r.progress.begin(), r.progress.end()));
    }
};

TEST_F(SmbTransferTest, DownloadsWholeFilesWithOrderedProgress) {
    struct Row {
        size_t size;
        std::vector<int32_t> progress;
    };
    const Row rows[] = {
        {0, {100}},
        {kChunk + 1, {99, 100, 100}},
        {3 * 1024 * 1024 + 7, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        const std::string name = "d" + std::to_string(row.size) + ".bin";
        const auto bytes = patternBytes(row.size, static_cast<unsigned>(row.size));
        writeFile(testFolderLocal() + "/" + name, bytes);
        auto r = fnd::make<Recorder>();
        auto d = downloader(name, r.get(), "");
        ASSERT_TRUE(d->start());
        EXPECT_TRUE(d->start()) << "a second start changes nothing";
        ASSERT_TRUE(waitForEnd(*r));
        fnd::MainLoop::runUntilIdle();
        EXPECT_EQ(r->finished, 1);
        EXPECT_EQ(r->interrupted, 0);
        expectOrdered(*r);
        if (!row.progress.empty()) {
            EXPECT_EQ(r->progress, row.progress);
        }
        EXPECT_EQ(r->progress.back(), 100);
        EXPECT_EQ(d->savePath(), localRoot() + "/Documents/download/" + name);
        EXPECT_EQ(readFile(d->savePath()), bytes);
        EXPECT_EQ(folderNames(localRoot() + "/Documents/download").size(),
                  static_cast<size_t>(&row - rows + 1))
            << "no temporary file stays";
    }
}

TEST_F(SmbTransferTest, SavePathsFromOutsideNamesStayInTheirFolder) {
    writeFile(testFolderLocal() + "/f.bin", patternBytes(10));
    const std::string downloads = localRoot() + "/Documents/download";
    struct Row {
        const char* name;
        const char* account;
        const char* expected;  // under the download folder; nullptr: no path, no start
    } rows[] = {
        {"f.bin", "t1", "/t1/f.bin"},    {"x?y 100%", "t1", "/t1/x?y 100%"},
        {"%2e%2e", "t1", "/t1/%2e%2e"},  {"..", "t1", nullptr},
        {"../../escape", "t1", nullptr}, {"f.bin", "..", nullptr},
        {"f.bin", "a/b", nullptr},       {"f.bin", "", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " for " + r.account);
        Recorder recorder;
        auto d = downloader("f.bin", &recorder, "");
        d->setPathWithNameUsr(r.name, r.account);
        if (r.expected) {
            EXPECT_EQ(d->savePath(), downloads + r.expected);
        } else {
            EXPECT_EQ(d->savePath(), "") << "refused";
            EXPECT_FALSE(d->start());
        }
    }
    EXPECT_FALSE(exists(localRoot() + "/Documents/escape"));
}

// The read after the one reported may already be out when the cancel comes; no other is made.
TEST_F(SmbTransferTest, DownloadCancelledFromTheFirstReportRemovesOnlyItsOwnFile) {
    writeFile(testFolderLocal() + "/big.bin", patternBytes(3 * kChunk));
    auto r = fnd::make<Recorder>();
    const std::string save = localRoot() + "/out/big.bin";
    auto d = downloader("big.bin", r.get(), save);
    CountedCalls calls(manager->smbClientContext());
    int readsAtCancel = 0;
    r->onFirstProgress = [&] {
        d->intermit();
        readsAtCancel = CountedCalls::reads();
    };
    ASSERT_TRUE(d->start());
    ASSERT_TRUE(waitForEnd(*r));
    fnd::MainLoop::runUntilIdle();
    EXPECT_LE(CountedCalls::reads(), readsAtCancel + 1) << "one read in hand at most";
    EXPECT_EQ(r->progress, std::vector<int32_t>{33});
    EXPECT_EQ(r->chunkSizes, std::vector<size_t>{kChunk});
    EXPECT_EQ(r->interrupted, 1);
    EXPECT_EQ(r->finished, 0);
    EXPECT_FALSE(exists(save));
    EXPECT_TRUE(folderNames(localRoot() + "/out").empty());
}

// A download only takes its name when complete and stored: until then (a crash would leave
// exactly this) the folder holds one hidden partial file that no listing counts as a download.
// A file that appears under the name meanwhile is kept and the download ends interrupted. The
// same where the file system refuses the no-replace rename (NFS, FUSE), with or without hard
// links.
TEST_F(SmbTransferTest, ADownloadTakesItsNameOnlyWhenComplete) {
    writeFile(testFolderLocal() + "/lecture.mp4", patternBytes(3 * kChunk, 6));
    const std::string folder = localRoot() + "/downloads";
    struct Row {
        RenameSupport support;
        bool appears;  // another file takes the name while the download runs
    };
    for (const Row row :
         {Row{RenameSupport::Full, false}, Row{RenameSupport::Full, true},
          Row{RenameSupport::NoFlag, false}, Row{RenameSupport::NoFlag, true},
          Row{RenameSupport::NoFlagNoLinks, false}, Row{RenameSupport::NoFlagNoLinks, true}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.support) << " " << row.appears);
        RenameSupportScope scope(row.support);
        std::filesystem::remove_all(folder);
        const std::string save = folder + "/lecture.mp4";
        auto r = fnd::make<Recorder>();
        auto d = downloader("lecture.mp4", r.get(), save);
        std::vector<std::string> atFirstReport;
        r->onFirstProgress = [&] {
            atFirstReport = folderNames(folder);
            if (row.appears) writeFile(save, patternBytes(10, 2));
        };
        clearCallLog();
        ASSERT_TRUE(d->start());
        ASSERT_TRUE(waitForEnd(*r));
        ASSERT_EQ(atFirstReport.size(), 1u);
        EXPECT_TRUE(smb::isPartialDownloadName(atFirstReport[0])) << atFirstReport[0];
        EXPECT_EQ(atFirstReport[0].rfind(".lecture.mp4~part-", 0), 0u) << atFirstReport[0];
        EXPECT_EQ(folderNames(folder), std::vector<std::string>{"lecture.mp4"});
        EXPECT_EQ(r->finished, row.appears ? 0 : 1);
        EXPECT_EQ(readFile(save), row.appears ? patternBytes(10, 2) : patternBytes(3 * kChunk, 6));
        // Stored before named: a power cut never leaves a short file under the name. The file
        // now under the name was synced before any call named it.
        struct stat named {};
        if (!row.appears && ::stat(save.c_str(), &named) == 0) {
            const std::vector<Call> calls = callLog();
            const auto ofTheFile = [&](const Call& c, bool naming) {
                const bool isNaming =
                    c.name == "renameat2" || c.name == "rename" || c.name == "link";
                return c.device == named.st_dev && c.inode == named.st_ino &&
                       (naming ? isNaming : c.name == "fsync");
            };
            const auto synced = std::find_if(calls.begin(), calls.end(),
                                             [&](const Call& c) { return ofTheFile(c, false); });
            const auto firstNaming = std::find_if(
                calls.begin(), calls.end(), [&](const Call& c) { return ofTheFile(c, true); });
            ASSERT_NE(synced, calls.end()) << "the file was never synced";
            ASSERT_NE(firstNaming, calls.end());
            EXPECT_LT(synced - calls.begin(), firstNaming - calls.begin()) << "named before stored";
        } else {
            EXPECT_TRUE(row.appears) << save;
        }
    }
}

// A large download is made durable as it goes, every kFlushEvery bytes stored while the next
// are stored, not only by the flush before its rename: that one then finds little left. A flush
// still running when the next is due is not asked again, so there are never more than one a
// kFlushEvery, and at least the first.
TEST_F(SmbTransferTest, ALargeDownloadIsFlushedAsItGoes) {
    const size_t size = 2 * QZSMBDownloader::kFlushEvery + 5 * kChunk + 7;
    const auto bytes = patternBytes(size, 14);
    writeFile(testFolderLocal() + "/long.bin", bytes);
    const std::string save = localRoot() + "/long.bin";
    auto r = fnd::make<Recorder>();
    auto d = downloader("long.bin", r.get(), save);
    clearCallLog();
    ASSERT_TRUE(d->start());
    ASSERT_TRUE(waitForEnd(*r, 600));  // a bound for a sanitized build on busy cores
    EXPECT_EQ(r->finished, 1);
    EXPECT_EQ(readFile(save), bytes);
    struct stat named {};
    ASSERT_EQ(::stat(save.c_str(), &named), 0);
    const std::vector<Call> calls = callLog();
    const auto last = std::find_if(calls.begin(), calls.end(), [&](const Call& c) {
        return c.name == "fsync" && c.device == named.st_dev && c.inode == named.st_ino;
    });
    ASSERT_NE(last, calls.end()) << "stored before named";
    const auto running = std::count_if(calls.begin(), last, [&](const Call& c) {
        return c.name == "fdatasync" && c.device == named.st_dev && c.inode == named.st_ino;
    });
    EXPECT_GE(running, 1);
    EXPECT_LE(running, static_cast<long>(size / QZSMBDownloader::kFlushEvery));
}

// Downloads get the mode any new file of the user gets.
TEST_F(SmbTransferTest, ADownloadHonoursTheUmask) {
    writeFile(testFolderLocal() + "/f.bin", patternBytes(10));
    const mode_t before = ::umask(077);
    auto r = fnd::make<Recorder>();
    auto d = downloader("f.bin", r.get(), localRoot() + "/private/f.bin");
    const bool started = d->start();
    ::umask(before);
    ASSERT_TRUE(started);
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(r->finished, 1);
    const auto perms = std::filesystem::status(localRoot() + "/private/f.bin").permissions();
    EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// On a real user-space file system that refuses the no-replace rename (bindfs, one of the
// project's packages): the download finishes whole under its name. Only a machine without FUSE
// for this user is spared: no /dev/fuse, or one this user may not open (some containers keep it
// to root).
TEST_F(SmbTransferTest, ADownloadOntoAFuseMountFinishesWhole) {
    if (!std::filesystem::exists("/dev/fuse")) GTEST_SKIP() << "this machine has no /dev/fuse";
    if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "/dev/fuse is closed to this user";
    ASSERT_EQ(std::system("command -v bindfs >/dev/null 2>&1"), 0)
        << "bindfs is missing: tools/setup installs it";
    const std::string backing = localRoot() + "/backing";
    const std::string mount = localRoot() + "/mount";
    std::filesystem::create_directories(backing);
    std::filesystem::create_directories(mount);
    ASSERT_EQ(std::system(("timeout 20 bindfs " + backing + " " + mount).c_str()), 0)
        << "bindfs cannot mount " << mount;
    struct Unmount {
        std::string path;
        ~Unmount() {
            if (std::system(("timeout 20 fusermount -u " + path + " 2>/dev/null").c_str()) != 0)
                ADD_FAILURE() << "cannot unmount " << path;
        }
    } unmount{mount};
    writeFile(testFolderLocal() + "/lecture.mp4", patternBytes(3 * kChunk + 11, 4));
    const int refusedBefore = refusedFlaggedRenames();
    auto r = fnd::make<Recorder>();
    auto d = downloader("lecture.mp4", r.get(), mount + "/lecture.mp4");
    ASSERT_TRUE(d->start());
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(r->finished, 1);
    EXPECT_EQ(r->interrupted, 0);
    EXPECT_EQ(refusedFlaggedRenames(), refusedBefore) << "the mount itself refused the flag";
    EXPECT_EQ(readFile(mount + "/lecture.mp4"), patternBytes(3 * kChunk + 11, 4));
    EXPECT_EQ(folderNames(backing), std::vector<std::string>{"lecture.mp4"});
}

TEST_F(SmbTransferTest, ExistingLocalFileIsKeptUnlessOverwriteAndThenReplacedOnlyOnSuccess) {
    writeFile(testFolderLocal() + "/new.bin", patternBytes(kChunk + 10, 7));
    const std::string save = localRoot() + "/keep.bin";
    const auto original = patternBytes(1000, 3);
    writeFile(save, original);

    auto r = fnd::make<Recorder>();
    auto refused = downloader("new.bin", r.get(), save);
    EXPECT_FALSE(refused->start()) << "an existing file fails the start visibly";
    fnd::MainLoop::runUntilIdle();
    EXPECT_EQ(r->ends(), 0);
    EXPECT_EQ(readFile(save), original);

    auto cancelled = downloader("new.bin", r.get(), save);
    cancelled->setOverwrite(true);
    r->onFirstProgress = [&] { cancelled->intermit(); };
    ASSERT_TRUE(cancelled->start());
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(r->interrupted, 1);
    EXPECT_EQ(readFile(save), original) << "a cancelled replace keeps the original";
    EXPECT_EQ(folderNames(localRoot()), std::vector<std::string>{"keep.bin"});

    auto r2 = fnd::make<Recorder>();
    auto replacing = downloader("new.bin", r2.get(), save);
    replacing->setOverwrite(true);
    ASSERT_TRUE(replacing->start());
    ASSERT_TRUE(waitForEnd(*r2));
    EXPECT_EQ(r2->finished, 1);
    EXPECT_EQ(readFile(save), patternBytes(kChunk + 10, 7));
    EXPECT_EQ(folderNames(localRoot()), std::vector<std::string>{"keep.bin"});
}

TEST_F(SmbTransferTest, DisconnectDuringATransferClosesTheContextAtItsEnd) {
    writeFile(testFolderLocal() + "/f.bin", patternBytes(2 * kChunk + 5));
    auto r = fnd::make<Recorder>();
    auto d = downloader("f.bin", r.get(), localRoot() + "/f.bin");
    r->onFirstProgress = [&] {
        manager->disconnect();
        EXPECT_FALSE(manager->isConnected());
    };
    fnd::Weak<QZSMBManager> weak(manager);
    ASSERT_TRUE(d->start());
    manager.reset();  // the screen's hold; the transfer keeps its own
    fnd::Ref<QZSMBManager> held = weak.lock();
    ASSERT_TRUE(held);
    manager = held;
    held.reset();
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(r->finished, 1);
    EXPECT_EQ(readFile(localRoot() + "/f.bin").size(), 2 * kChunk + 5);
    EXPECT_TRUE(
        fnd::MainLoop::runUntil([&] { return manager->smbClientContext() == nullptr; }, 10));
    manager.reset();
    d.reset();
    EXPECT_TRUE(fnd::MainLoop::runUntil([&] { return weak.expired(); }, 10))
        << "the manager goes once the transfer and the caller let go";
}

// The file is large enough that several reads remain once smbd is gone (the read after the
// first report may already be out, and a killed server's connection takes a moment to close).
TEST_F(SmbTransferTest, SmbdStoppedMidDownloadInterruptsAndRemovesThePartialFile) {
    SmbdServer own;
    std::string why;
    ASSERT_TRUE(own.start(&why)) << why;
    writeFile(own.writableFolder() + "/big.bin", patternBytes(64 * kChunk));
    auto m = fnd::make<QZSMBManager>();
    QZSMBConfig config;
    config.timeout = 10000;
    m->setConfig(config);
    m->setAuth(
        QZSMBAuth::authWithWorkgroupUsernamePassword("", own.user().name, own.user().password));
    ASSERT_TRUE(m->connect());
    const std::string url = own.shareURL("rw") + "/big.bin";
    auto r = fnd::make<Recorder>();
    auto d = fnd::make<QZSMBDownloader>();
    d->setSmbManager(m);
    d->setDelegate(r.get());
    d->setDownloadItem(QZSMBItem::itemWithTypePathStat(8, url, m->statAtPath(url)));
    d->setSavePath(localRoot() + "/out/partial.bin");
    r->onFirstProgress = [&] { own.stop(); };
    ASSERT_TRUE(d->start());
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(r->interrupted, 1);
    EXPECT_EQ(r->finished, 0);
    EXPECT_TRUE(folderNames(localRoot() + "/out").empty()) << "neither the file nor its partial";
    m->disconnect();
}

// A remote file cut short while it downloads (several reads remain at the first report, as in
// the case above) ends interrupted: the bytes that arrived are no copy of any version of it.
TEST_F(SmbTransferTest, ARemoteFileCutShortMidDownloadInterruptsAndRemovesThePartialFile) {
    const std::string remote = testFolderLocal() + "/big.bin";
    writeFile(remote, patternBytes(64 * kChunk));
    auto r = fnd::make<Recorder>();
    auto d = downloader("big.bin", r.get(), localRoot() + "/out/big.bin");
    r->onFirstProgress = [&] { std::filesystem::resize_file(remote, 16 * kChunk); };
    ASSERT_TRUE(d->start());
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(r->interrupted, 1);
    EXPECT_EQ(r->finished, 0);
    EXPECT_TRUE(folderNames(localRoot() + "/out").empty()) << "neither the file nor its partial";
}

TEST_F(SmbTransferTest, UploadsWholeFilesThroughATemporaryName) {
    struct Row {
        size_t size;
        int64_t total;
        std::vector<int32_t> progress;
    };
    const Row rows[] = {
        {0, 0, {100}},  // an empty file is created
        {8192, 8192, {100, 100}},
        {8193, 8193, {99, 100, 100}},
        {20000, 8192, {}},  // longer than announced: all of it goes
        {3 * 1024 * 1024 + 3, 3 * 1024 * 1024 + 3, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        const std::string name = "u" + std::to_string(row.size) + ".bin";
        const auto bytes = patternBytes(row.size, static_cast<unsigned>(row.size) + 1);
        const std::string local = localRoot() + "/" + name;
        writeFile(local, bytes);
        auto r = fnd::make<Recorder>();
        auto u = uploader(name, r.get(), local, row.total);
        ASSERT_TRUE(u->start());
        EXPECT_TRUE(u->start());
        ASSERT_TRUE(waitForEnd(*r));
        EXPECT_EQ(r->finished, 1);
        EXPECT_EQ(r->interrupted, 0);
        EXPECT_EQ(r->totals, std::vector<uint64_t>{static_cast<uint64_t>(row.total)});
        expectOrdered(*r);
        if (!row.progress.empty()) {
            EXPECT_EQ(r->progress, row.progress);
        }
        EXPECT_EQ(readFile(testFolderLocal() + "/" + name), bytes);
    }
    EXPECT_EQ(folderNames(testFolderLocal()).size(), std::size(rows)) << "no temporary file stays";
}

// An upload writes far more than a piece at a time, and the screen still hears of every piece in
// order, each once it is on the server: during report i the server holds at least the bytes up
// to piece i's end (the write after it may be arriving meanwhile).
TEST_F(SmbTransferTest, UploadsWriteLargePiecesAndReportEveryPieceOnceItIsThere) {
    constexpr size_t kPiece = QZSMBUploader::kPieceSize;
    const size_t size = 2 * 1024 * 1024 + 5;
    const std::string local = localRoot() + "/big.bin";
    writeFile(local, patternBytes(size, 8));
    auto r = fnd::make<Recorder>();
    auto u = uploader("big.bin", r.get(), local, static_cast<int64_t>(size));
    std::vector<uintmax_t> held;  // the partial remote file's size at each report
    r->onEveryProgress = [&] {
        uintmax_t bytes = 0;
        for (const std::string& name : folderNames(testFolderLocal()))
            if (name.rfind(".big.bin.upload-", 0) == 0)
                bytes = std::filesystem::file_size(testFolderLocal() + "/" + name);
        held.push_back(bytes);
    };
    CountedCalls calls(manager->smbClientContext());
    ASSERT_TRUE(u->start());
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(r->finished, 1);
    const size_t pieces = (size + kPiece - 1) / kPiece;
    ASSERT_EQ(held.size(), pieces);
    ASSERT_EQ(r->progress.size(), pieces + 1);
    for (size_t i = 0; i < pieces; ++i) {
        const size_t sent = std::min(size, (i + 1) * kPiece);
        EXPECT_EQ(r->progress[i], static_cast<int32_t>(sent * 100 / size)) << i;
        EXPECT_GE(held[i], sent) << i;
    }
    EXPECT_LE(CountedCalls::writes(), static_cast<int>(size / QZSMBUploader::kFirstWrite + 1));
    EXPECT_EQ(readFile(testFolderLocal() + "/big.bin"), patternBytes(size, 8));
}

// A link the test's clock knows: each read or write of the context (and so of a transfer's
// further connections, which take its operations) is recorded with the size it asks for and
// moves the virtual clock by the time a link of kBytesPerSecond takes for it. So the transfers
// measure that link however fast the machine runs; at this rate a call's measure stays fast
// enough for the largest calls even when the other calls in flight meanwhile count in it.
class TimedLink {
public:
    static constexpr double kBytesPerSecond = 10e9;

    explicit TimedLink(SMBCCTX* ctx) : m_ctx(ctx) {
        s_clock = dynamic_cast<fnd::VirtualClock*>(&fnd::MainLoop::clock());
        s_read = smbc_getFunctionRead(ctx);
        s_write = smbc_getFunctionWrite(ctx);
        {
            std::lock_guard lock(s_mutex);
            s_reads.clear();
            s_writes.clear();
        }
        smbc_setFunctionRead(ctx, timed_read);
        smbc_setFunctionWrite(ctx, timed_write);
    }
    ~TimedLink() {
        smbc_setFunctionRead(m_ctx, s_read);
        smbc_setFunctionWrite(m_ctx, s_write);
    }
    bool clockIsVirtual() const { return s_clock != nullptr; }
    // The sizes asked, in the order the calls reached the share.
    static std::vector<size_t> reads() {
        std::lock_guard lock(s_mutex);
        return s_reads;
    }
    static std::vector<size_t> writes() {
        std::lock_guard lock(s_mutex);
        return s_writes;
    }

private:
    static void take(std::vector<size_t>& calls, size_t count) {
        {
            std::lock_guard lock(s_mutex);
            calls.push_back(count);
        }
        s_clock->advanceBy(static_cast<double>(count) / kBytesPerSecond);
    }
    static ssize_t timed_read(SMBCCTX* c, SMBCFILE* f, void* buffer, size_t count) {
        take(s_reads, count);
        return s_read(c, f, buffer, count);
    }
    static ssize_t timed_write(SMBCCTX* c, SMBCFILE* f, const void* buffer, size_t count) {
        take(s_writes, count);
        return s_write(c, f, buffer, count);
    }
    SMBCCTX* m_ctx;
    static inline fnd::VirtualClock* s_clock = nullptr;
    static inline smbc_read_fn s_read = nullptr;
    static inline smbc_write_fn s_write = nullptr;
    static inline std::mutex s_mutex;
    static inline std::vector<size_t> s_reads;   // s_mutex
    static inline std::vector<size_t> s_writes;  // s_mutex
};

// Calls asking for less than `largest`.
size_t smallerThan(const std::vector<size_t>& calls, size_t largest) {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](size_t c) { return c < largest; }));
}

// Once the link is known a large file goes either way in calls of the largest size. Only the
// calls asked before a call of each smaller size has answered ask for less: the sizes below the
// largest are the first (256 KiB) and one fourfold step (1 MiB), each asked by as many calls as
// are out at once; an upload's last write is the file's short end. 256 KiB reads or 1 MiB
// writes made one call per chunk or MiB. How fast the calls go is the benchmark's (bench/smb).
TEST_F(SmbTransferTest, LargeFilesMoveInLargeCallsOnceTheLinkIsKnown) {
    constexpr size_t kMiB = 1024 * 1024;
    constexpr size_t kSmallerSizes = 2;
    const size_t size = 16 * kMiB + 3;
    // A bound for a sanitized build on two busy cores, never a measurement.
    constexpr double kEndSeconds = 600;
    const auto bytes = patternBytes(size, 12);
    writeFile(testFolderLocal() + "/big.bin", bytes);
    TimedLink link(manager->smbClientContext());
    ASSERT_TRUE(link.clockIsVirtual());
    auto down = fnd::make<Recorder>();
    auto d = downloader("big.bin", down.get(), localRoot() + "/big.bin");
    ASSERT_TRUE(d->start());
    ASSERT_TRUE(waitForEnd(*down, kEndSeconds));
    EXPECT_EQ(down->finished, 1);
    EXPECT_EQ(readFile(localRoot() + "/big.bin"), bytes);
    constexpr size_t kLargestRead = QZSMBDownloader::kLargestRead;
    const std::vector<size_t> reads = TimedLink::reads();
    const size_t smallReads = smallerThan(reads, kLargestRead);
    EXPECT_LE(smallReads, QZSMBDownloader::kLanes * kSmallerSizes) << testing::PrintToString(reads);
    EXPECT_EQ(*std::max_element(reads.begin(), reads.end()), kLargestRead);
    // The largest calls, and one that finds the end.
    EXPECT_LE(reads.size(), smallReads + size / kLargestRead + 2) << testing::PrintToString(reads);

    auto up = fnd::make<Recorder>();
    auto u = uploader("again.bin", up.get(), localRoot() + "/big.bin", static_cast<int64_t>(size));
    ASSERT_TRUE(u->start());
    ASSERT_TRUE(waitForEnd(*up, kEndSeconds));
    EXPECT_EQ(up->finished, 1);
    EXPECT_EQ(readFile(testFolderLocal() + "/again.bin"), bytes);
    constexpr size_t kLargestWrite = QZSMBUploader::kLargestWrite;
    const std::vector<size_t> writes = TimedLink::writes();
    const size_t smallWrites = smallerThan(writes, kLargestWrite);
    // A write out on each lane and one read waiting behind them.
    EXPECT_LE(smallWrites, (QZSMBUploader::kLanes + 1) * kSmallerSizes + 1)
        << testing::PrintToString(writes);
    EXPECT_EQ(*std::max_element(writes.begin(), writes.end()), kLargestWrite);
    EXPECT_LE(writes.size(), smallWrites + size / kLargestWrite) << testing::PrintToString(writes);
}

// A file of many chunks goes either way with two requests out at once from the first call on,
// each on a connection of its own, and arrives whole.
TEST_F(SmbTransferTest, LargeTransfersKeepTwoRequestsOutInEachDirection) {
    const size_t size = 16 * kChunk + 9;
    const auto bytes = patternBytes(size, 13);
    writeFile(testFolderLocal() + "/two.bin", bytes);
    OutstandingCalls calls(manager->smbClientContext());
    auto down = fnd::make<Recorder>();
    auto d = downloader("two.bin", down.get(), localRoot() + "/two.bin");
    ASSERT_TRUE(d->start());
    ASSERT_TRUE(waitForEnd(*down));
    EXPECT_EQ(down->finished, 1);
    expectOrdered(*down);
    EXPECT_EQ(readFile(localRoot() + "/two.bin"), bytes);
    EXPECT_GE(OutstandingCalls::mostReads(), 2);

    auto up = fnd::make<Recorder>();
    auto u = uploader("again.bin", up.get(), localRoot() + "/two.bin", static_cast<int64_t>(size));
    ASSERT_TRUE(u->start());
    ASSERT_TRUE(waitForEnd(*up));
    EXPECT_EQ(up->finished, 1);
    expectOrdered(*up);
    EXPECT_EQ(readFile(testFolderLocal() + "/again.bin"), bytes);
    EXPECT_GE(OutstandingCalls::mostWrites(), 2);
    EXPECT_EQ(folderNames(testFolderLocal()), (std::vector<std::string>{"again.bin", "two.bin"}))
        << "no temporary file stays";
}

// An upload's temporary file is opened without sharing deletion: while the upload runs the
// server refuses to remove it, to this client and to another, so a sweep of leftovers never
// takes a running upload's file.
TEST_F(SmbTransferTest, ARunningUploadsTemporaryFileCannotBeRemoved) {
    const std::string local = localRoot() + "/big.bin";
    writeFile(local, patternBytes(3 * 1024 * 1024, 5));
    auto other = connectedManager(server().user().password);
    ASSERT_TRUE(other);
    auto r = fnd::make<Recorder>();
    auto u = uploader("big.bin", r.get(), local, 3 * 1024 * 1024);
    int refusals = 0;
    r->onFirstProgress = [&] {
        for (const std::string& name : folderNames(testFolderLocal())) {
            if (!smb::isUploadTemporaryName(name)) continue;
            auto temp = QZSMBItem::itemWithTypePathStat(
                QZSMBItem::kFile, smb::childURL(testFolderURL(), name), std::nullopt);
            for (QZSMBManager* client : {manager.get(), other.get()})
                if (!client->deleteItemError(temp.get(), nullptr)) ++refusals;
        }
    };
    ASSERT_TRUE(u->start());
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(r->finished, 1);
    EXPECT_EQ(readFile(testFolderLocal() + "/big.bin"), patternBytes(3 * 1024 * 1024, 5));
    other->disconnect();
}

// A name as long as a share takes still leaves room for the upload's temporary name.
TEST_F(SmbTransferTest, UploadsOfTheLongestNamesStart) {
    std::string wide;
    while (wide.size() + 3 <= 255) wide += "\xE4\xB8\xAD";
    for (const std::string& name : {std::string(255, 'n'), std::string(240, 'm') + ".txt", wide}) {
        SCOPED_TRACE(name.size());
        const std::string local = localRoot() + "/long.bin";
        writeFile(local, patternBytes(5000, 3));
        auto r = fnd::make<Recorder>();
        auto u = uploader(name, r.get(), local, 5000);
        ASSERT_TRUE(u->start());
        ASSERT_TRUE(waitForEnd(*r));
        EXPECT_EQ(r->finished, 1);
        EXPECT_EQ(readFile(testFolderLocal() + "/" + name), patternBytes(5000, 3));
    }
    EXPECT_EQ(folderNames(testFolderLocal()).size(), 3u) << "no temporary file stays";
}

// A local file that ends before the size it was chosen with is not what the teacher picked:
// the upload ends interrupted and the remote name keeps what it held.
TEST_F(SmbTransferTest, ALocalFileShorterThanAnnouncedEndsInterrupted) {
    const auto original = patternBytes(600, 3);
    struct Row {
        size_t size;
        int64_t total;
    };
    for (const Row row : {Row{5000, 8192}, Row{3 * 8192, 3 * 8192 + 1}, Row{0, 10}}) {
        SCOPED_TRACE(row.size);
        writeFile(testFolderLocal() + "/kept.bin", original);
        const std::string local = localRoot() + "/short.bin";
        writeFile(local, patternBytes(row.size, 2));
        auto r = fnd::make<Recorder>();
        auto u = uploader("kept.bin", r.get(), local, row.total);
        u->setOverwrite(true);
        ASSERT_TRUE(u->start());
        ASSERT_TRUE(waitForEnd(*r));
        EXPECT_EQ(r->finished, 0);
        EXPECT_EQ(r->interrupted, 1);
        EXPECT_EQ(readFile(testFolderLocal() + "/kept.bin"), original);
        EXPECT_EQ(folderNames(testFolderLocal()), std::vector<std::string>{"kept.bin"});
    }
}

TEST_F(SmbTransferTest, InterruptedUploadKeepsTheExistingRemoteFile) {
    const auto original = patternBytes(500, 9);
    writeFile(testFolderLocal() + "/target.bin", original);
    const std::string local = localRoot() + "/replacement.bin";
    writeFile(local, patternBytes(5 * 8192));

    auto r = fnd::make<Recorder>();
    auto u = uploader("target.bin", r.get(), local, 5 * 8192);
    r->onFirstProgress = [&] {
        EXPECT_EQ(readFile(testFolderLocal() + "/target.bin"), original) << "not truncated";
        u->intermit();
    };
    ASSERT_TRUE(u->start());
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(r->interrupted, 1);
    EXPECT_EQ(r->progress, std::vector<int32_t>{20});
    EXPECT_EQ(readFile(testFolderLocal() + "/target.bin"), original);

    auto missing = fnd::make<Recorder>();
    auto m = uploader("target.bin", missing.get(), localRoot() + "/absent.bin", 10);
    ASSERT_TRUE(m->start());
    ASSERT_TRUE(waitForEnd(*missing));
    EXPECT_EQ(missing->interrupted, 1);
    EXPECT_EQ(readFile(testFolderLocal() + "/target.bin"), original);
    EXPECT_EQ(folderNames(testFolderLocal()), std::vector<std::string>{"target.bin"});

    auto done = fnd::make<Recorder>();
    auto ok = uploader("target.bin", done.get(), local, 5 * 8192);
    ok->setOverwrite(true);
    ASSERT_TRUE(ok->start());
    ASSERT_TRUE(waitForEnd(*done));
    EXPECT_EQ(done->finished, 1);
    EXPECT_EQ(readFile(testFolderLocal() + "/target.bin"), patternBytes(5 * 8192));
}

// Without overwrite the name is checked when the upload ends: a file that appeared meanwhile
// (another client, or a name the same-name check did not see) is kept, the upload is reported
// interrupted and leaves nothing behind; a case-only twin counts as the same name.
TEST_F(SmbTransferTest, NoReplaceUploadKeepsATargetThatExistsAtTheEnd) {
    const auto original = patternBytes(700, 4);
    const std::string local = localRoot() + "/new.bin";
    writeFile(local, patternBytes(3 * 8192, 5));
    struct Row {
        const char* existing;  // made on the server once the upload runs; "" for none
        const char* target;
        bool finished;
    };
    const Row rows[] = {
        {"", "fresh.bin", true},
        {"taken.bin", "taken.bin", false},
        {"Twin.bin", "twin.bin", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        auto r = fnd::make<Recorder>();
        auto u = uploader(row.target, r.get(), local, 3 * 8192);
        EXPECT_FALSE(u->overwrite()) << "keeping is the default";
        const std::string existing = testFolderLocal() + "/" + row.existing;
        r->onFirstProgress = [&] {
            if (*row.existing) writeFile(existing, original);
        };
        ASSERT_TRUE(u->start());
        ASSERT_TRUE(waitForEnd(*r));
        EXPECT_EQ(r->finished, row.finished ? 1 : 0);
        EXPECT_EQ(r->interrupted, row.finished ? 0 : 1);
        if (row.finished)
            EXPECT_EQ(readFile(testFolderLocal() + "/" + row.target), patternBytes(3 * 8192, 5));
        else
            EXPECT_EQ(readFile(existing), original);
    }
    EXPECT_EQ(folderNames(testFolderLocal()),
              (std::vector<std::string>{"Twin.bin", "fresh.bin", "taken.bin"}))
        << "no temporary file stays";
}

// Delivers each request's pieces from a thread of its own; a cancel ends it with an error.
// With idAfterDelivery the request returns only once the delivery has ended, as when the
// caller's thread is held up right after the call.
class FakeAssetSource : public SmbAssetSource {
public:
    std::vector<std::vector<uint8_t>> pieces;
    fnd::Ref<NSError> failure;
    bool idAfterDelivery = false;
    std::atomic<int> cancels{0};

    ~FakeAssetSource() override {
        for (auto& t : m_threads) fnd::joinServicingMain(t);
    }
    int32_t requestDataForAsset(const std::string&, DataHandler onData,
                                CompletionHandler onCompletion) override {
        const int32_t id = ++m_nextID;
        m_threads.emplace_back([this, onData, onCompletion] {
            for (const auto& p : pieces) {
                if (m_cancelled.load()) break;
                onData(p);
            }
            if (m_cancelled.load())
                onCompletion(NSError::errorWithDomainCodeUserInfo("PHPhotosErrorDomain", 3072));
            else
                onCompletion(failure);
        });
        if (idAfterDelivery) {
            m_threads.back().join();
            m_threads.pop_back();
        }
        return id;
    }
    void cancelDataRequest(int32_t) override {
        ++cancels;
        m_cancelled.store(true);
    }

private:
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_cancelled{false};
    int32_t m_nextID = 0;
};

// Notes how many cancels the source had heard when the upload reported its interruption.
class EndSampler : public Recorder {
public:
    const FakeAssetSource* source = nullptr;
    int cancelsAtEnd = -1;
    void uploaderStopIntermit(QZSMBUploader* u) override {
        cancelsAtEnd = source->cancels.load();
        Recorder::uploaderStopIntermit(u);
    }
};

TEST_F(SmbTransferTest, AssetUploadsPiecesAndEndsOnErrorOrCancel) {
    auto source = std::make_shared<FakeAssetSource>();
    source->pieces = {patternBytes(1000, 1), {}, patternBytes(3000, 2)};
    auto r = fnd::make<Recorder>();
    auto u = uploader("photo.jpg", r.get(), "", 4000);
    u->setBAsset(true);
    u->setAsset("asset-1", source);
    ASSERT_TRUE(u->start());
    ASSERT_TRUE(waitForEnd(*r));
    EXPECT_EQ(r->progress, (std::vector<int32_t>{25, 100, 100}));
    EXPECT_EQ(r->finished, 1);
    auto expected = patternBytes(1000, 1);
    auto second = patternBytes(3000, 2);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(readFile(testFolderLocal() + "/photo.jpg"), expected);

    auto failing = std::make_shared<FakeAssetSource>();
    failing->pieces = {patternBytes(100)};
    failing->failure = NSError::errorWithDomainCodeUserInfo("PHPhotosErrorDomain", 3300);
    auto rf = fnd::make<Recorder>();
    auto uf = uploader("broken.jpg", rf.get(), "", 100);
    uf->setBAsset(true);
    uf->setAsset("asset-2", failing);
    ASSERT_TRUE(uf->start());
    ASSERT_TRUE(waitForEnd(*rf));
    EXPECT_EQ(rf->interrupted, 1);

    // A cancel from the first report reaches the source before the end is reported, also
    // when the upload learns the request's id only after the source has delivered it all.
    for (const bool idAfterDelivery : {false, true}) {
        SCOPED_TRACE(idAfterDelivery ? "id after the delivery" : "id at once");
        auto cancelling = std::make_shared<FakeAssetSource>();
        cancelling->pieces = {patternBytes(100), patternBytes(100), patternBytes(100)};
        cancelling->idAfterDelivery = idAfterDelivery;
        auto rc = fnd::make<EndSampler>();
        rc->source = cancelling.get();
        auto uc = uploader("cancelled.jpg", rc.get(), "", 300);
        uc->setBAsset(true);
        uc->setAsset("asset-3", cancelling);
        rc->onFirstProgress = [&] { uc->intermit(); };
        ASSERT_TRUE(uc->start());
        ASSERT_TRUE(waitForEnd(*rc));
        EXPECT_EQ(rc->interrupted, 1);
        EXPECT_EQ(rc->progress, std::vector<int32_t>{33});
        EXPECT_GE(rc->cancelsAtEnd, 1);
    }
    EXPECT_EQ(folderNames(testFolderLocal()), std::vector<std::string>{"photo.jpg"});
}

}  // namespace
}  // namespace smbtest
