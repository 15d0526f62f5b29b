// The manager against the real smbd: listings, create/rename/delete with their error codes,
// credentials, and names that need escaping in a URL.
#include <fcntl.h>
#include <libsmbclient.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibSmb/SmbError.h"
#include "Library/LibSmb/SmbUrl.h"
#include "Platform/Foundation/String.h"
#include "tests/LibSmb/SmbTestSupport.h"

namespace smbtest {
namespace {

class SmbManagerTest : public SmbNetTest {};

std::string reasonOf(const fnd::Ref<NSError>& e) {
    auto it = e->userInfo().find(NSLocalizedFailureReasonErrorKey);
    return it == e->userInfo().end() ? std::string() : it->second.toString();
}

TEST_F(SmbManagerTest, ListsEntriesWithStatsSkippingAdministrativeNames) {
    const std::string local = testFolderLocal();
    writeFile(local + "/a.txt", patternBytes(5));
    for (const char* d : {"sub", "IPC$", "ADMIN$", "C$", "G$", "c$"})
        std::filesystem::create_directory(local + "/" + d);
    std::filesystem::create_directory(local + "/empty");
    std::filesystem::remove(local + "/empty");

    for (const std::string& folder : {testFolderURL(), testFolderURL() + "/"}) {
        fnd::Ref<NSError> error;
        auto items = manager->fetchContentsAtPathError(folder, &error);
        ASSERT_TRUE(items) << error->description();
        std::map<std::string, fnd::Ref<QZSMBItem>> byName;
        for (auto& item : *items) byName[item->name()] = item;
        ASSERT_EQ(byName.size(), 3u) << "only a.txt, sub and c$ stay";
        const auto& file = byName.at("a.txt");
        EXPECT_EQ(file->path(), testFolderURL() + "/a.txt") << "one slash before the name";
        EXPECT_EQ(file->type(), QZSMBItem::kFile);
        EXPECT_FALSE(file->isDirectory());
        ASSERT_TRUE(file->stat());
        EXPECT_EQ(file->stat()->size, 5);
        EXPECT_GT(file->stat()->lastModified, 1600000000);
        EXPECT_TRUE(byName.at("sub")->isDirectory());
        EXPECT_TRUE(byName.at("c$")->isDirectory());
        // The listing's own attributes, as a stat of each entry gives them.
        for (const auto& [name, item] : byName) {
            SCOPED_TRACE(name);
            const std::optional<QZSMBItemStat> st = manager->statAtPath(item->path());
            ASSERT_TRUE(st && item->stat());
            EXPECT_EQ(item->stat()->size, st->size);
            EXPECT_EQ(item->stat()->lastModified, st->lastModified);
            EXPECT_EQ(item->stat()->mode, st->mode);
        }
    }

    // A server's listing names its shares.
    const std::string serverURL = rwURL().substr(0, rwURL().rfind('/'));
    auto shares = manager->fetchContentsAtPathError(serverURL, nullptr);
    ASSERT_TRUE(shares);
    EXPECT_TRUE(std::any_of(shares->begin(), shares->end(), [](const auto& item) {
        return item->name() == "rw" && item->type() == QZSMBItem::kFileShare;
    }));

    std::filesystem::create_directory(local + "/sub/nothing");
    std::filesystem::remove(local + "/sub/nothing");
    auto empty = manager->fetchContentsAtPathError(smb::childURL(testFolderURL(), "sub"), nullptr);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    fnd::Ref<NSError> error;
    EXPECT_FALSE(manager->fetchContentsAtPathError(testFolderURL() + "/missing", nullptr));
    EXPECT_FALSE(manager->fetchContentsAtPathError(testFolderURL() + "/missing", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QZSMBErrorDomain);
    EXPECT_EQ(error->code(), QZSMBErrorInvalidPath);
    EXPECT_EQ(reasonOf(error).rfind("Unable open dir:" + testFolderURL() + "/missing (errno:", 0),
              0u);
}

// The context's stat, counted: the seam of the case below.
std::atomic<int> g_stats{0};
smbc_stat_fn g_realStat = nullptr;
int countedStat(SMBCCTX* ctx, const char* url, struct stat* st) {
    ++g_stats;
    return g_realStat(ctx, url, st);
}

// A folder's listing is one request for all its entries, however many: none is stat'ed.
TEST_F(SmbManagerTest, AListingAsksNothingOfEachEntry) {
    constexpr int kFiles = 60;
    for (int i = 0; i < kFiles; ++i)
        writeFile(testFolderLocal() + "/f" + std::to_string(i), patternBytes(size_t(i)));
    std::filesystem::create_directory(testFolderLocal() + "/sub");
    SMBCCTX* ctx = manager->smbClientContext();
    ASSERT_TRUE(ctx);
    g_realStat = smbc_getFunctionStat(ctx);
    smbc_setFunctionStat(ctx, countedStat);
    g_stats.store(0);
    auto items = manager->fetchContentsAtPathError(testFolderURL(), nullptr);
    const int stats = g_stats.load();
    smbc_setFunctionStat(ctx, g_realStat);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), size_t(kFiles + 1));
    EXPECT_EQ(stats, 0);
    EXPECT_EQ(manager->statAtPath(testFolderURL() + "/f1")->size, 1) << "the seam passes on";
}

TEST_F(SmbManagerTest, CreatesRenamesAndDeletesWithTheirErrorCodes) {
    const std::string dir = smb::childURL(testFolderURL(), "made");
    fnd::Ref<NSError> error;
    auto folder = manager->createFolderAtPathError(dir, &error);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->type(), QZSMBItem::kDir);
    EXPECT_FALSE(manager->createFolderAtPathError(dir, &error));
    EXPECT_EQ(error->code(), QZSMBErrorItemAlreadyExists);

    const std::string file = smb::childURL(dir, "f.bin");
    ASSERT_TRUE(manager->createFileOverwriteError(file, false, &error));
    EXPECT_FALSE(manager->createFileOverwriteError(file, false, &error));
    EXPECT_EQ(error->code(), QZSMBErrorItemAlreadyExists);
    EXPECT_EQ(reasonOf(error).rfind("Unable create:" + file, 0), 0u);
    writeFile(testFolderLocal() + "/made/f.bin", patternBytes(100));
    auto truncated = manager->createFileOverwriteError(file, true, &error);
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->type(), QZSMBItem::kFile);
    EXPECT_EQ(truncated->stat()->size, 0);

    const std::string renamed = smb::childURL(dir, "g.bin");
    auto moved = manager->renameNewPathError(file, renamed, &error);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->type(), QZSMBItem::kFile);
    EXPECT_TRUE(exists(testFolderLocal() + "/made/g.bin"));
    EXPECT_FALSE(manager->renameNewPathError(file, renamed, &error));
    EXPECT_EQ(error->code(), QZSMBErrorInvalidPath);

    // A folder that holds entries: the rmdir fallback fails with ENOTEMPTY.
    EXPECT_FALSE(manager->deleteItemError(folder.get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QZSMBErrorDirNotEmpty);
    EXPECT_EQ(error->localizedDescription(), "SMB Directory not empty");
    EXPECT_EQ(reasonOf(error),
              fnd::stringWithFormat("Unable rmdir file:%@ (errno:%d)", dir, ENOTEMPTY));

    EXPECT_TRUE(manager->deleteItemError(moved.get(), &error));
    EXPECT_TRUE(manager->deleteItemError(folder.get(), &error)) << "empty folder through rmdir";
    EXPECT_FALSE(exists(testFolderLocal() + "/made"));
    EXPECT_FALSE(manager->deleteItemError(moved.get(), &error));
    EXPECT_EQ(error->code(), QZSMBErrorInvalidPath);
    EXPECT_EQ(reasonOf(error).rfind("Unable unlink file:", 0), 0u);

    // The read-only share refuses writes.
    EXPECT_FALSE(manager->createFileOverwriteError(server().shareURL("ro") + "/x", false, &error));
    EXPECT_EQ(error->code(), QZSMBErrorPermissionDenied);
}

TEST_F(SmbManagerTest, RenameWithoutReplacingRefusesEveryExistingTarget) {
    const std::string local = testFolderLocal();
    writeFile(local + "/a.txt", patternBytes(10, 1));
    writeFile(local + "/b.txt", patternBytes(20, 2));
    std::filesystem::create_directory(local + "/dir");
    const auto url = [&](const std::string& name) { return smb::childURL(testFolderURL(), name); };

    struct Row {
        const char* from;
        const char* to;
        bool renamed;
        const char* why;
    };
    const Row rows[] = {
        {"a.txt", "b.txt", false, "an existing file"},
        {"a.txt", "B.TXT", false, "an existing file under another case"},
        {"a.txt", "dir", false, "an existing folder"},
        {"dir", "B.txt", false, "a folder onto a file"},
        {"a.txt", "a.txt", true, "its own name"},
        {"a.txt", "A.txt", true, "a case-only rename of the item itself"},
        {"A.txt", "c.txt", true, "a free name"},
        {"dir", "Dir2", true, "a folder to a free name"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        fnd::Ref<NSError> error;
        auto item = manager->renameNoReplaceNewPathError(url(r.from), url(r.to), &error);
        EXPECT_EQ(static_cast<bool>(item), r.renamed);
        if (!r.renamed) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), QZSMBErrorItemAlreadyExists);
        } else {
            EXPECT_EQ(item->name(), r.to);
        }
    }
    EXPECT_EQ(folderNames(local), (std::vector<std::string>{"Dir2", "b.txt", "c.txt"}));
    EXPECT_EQ(readFile(local + "/b.txt"), patternBytes(20, 2)) << "never overwritten";
    EXPECT_EQ(readFile(local + "/c.txt"), patternBytes(10, 1));

    // The replacing rename, kept for the uploader, does overwrite.
    fnd::Ref<NSError> error;
    ASSERT_TRUE(manager->renameNewPathError(url("c.txt"), url("B.TXT"), &error));
    EXPECT_EQ(folderNames(local), (std::vector<std::string>{"Dir2", "b.txt"}));
    EXPECT_EQ(readFile(local + "/b.txt"), patternBytes(10, 1));
}

TEST_F(SmbManagerTest, NamesNeedingEscapesRoundTrip) {
    // '?' is a wildcard the server refuses in names: it fails visibly instead of making "x".
    fnd::Ref<NSError> refused;
    EXPECT_FALSE(
        manager->createFileOverwriteError(smb::childURL(testFolderURL(), "x?y"), false, &refused));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), QZSMBErrorInvalidArg);
    EXPECT_TRUE(folderNames(testFolderLocal()).empty());

    const std::vector<std::string> names = {
        "a%41", "100% sure", "hash#tag", "two  spaces", "Ünïcødé 汉字", "semi;colon&amp", "a%2Fb"};
    for (const auto& name : names) {
        fnd::Ref<NSError> error;
        auto item =
            manager->createFileOverwriteError(smb::childURL(testFolderURL(), name), false, &error);
        ASSERT_TRUE(item) << name << ": " << error->description();
        EXPECT_EQ(item->name(), name);
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderNames(testFolderLocal()), expected) << "no file landed under another name";

    auto items = manager->fetchContentsAtPathError(testFolderURL(), nullptr);
    ASSERT_TRUE(items);
    std::vector<std::string> listed;
    for (auto& item : *items) {
        listed.push_back(item->name());
        EXPECT_TRUE(item->stat()) << item->name() << " stats through its escaped URL";
        fnd::Ref<NSError> error;
        EXPECT_TRUE(manager->deleteItemError(item.get(), &error)) << item->name();
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(folderNames(testFolderLocal()).empty());
}

TEST_F(SmbManagerTest, WrongPasswordIsRefusedAndConnectIsIdempotent) {
    auto wrong = connectedManager("not the password");
    ASSERT_TRUE(wrong) << "a context is made before any server is asked";
    fnd::Ref<NSError> error;
    EXPECT_FALSE(wrong->fetchContentsAtPathError(rwURL(), &error));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->code() == QZSMBErrorPermissionDenied ||
                error->code() == QZSMBErrorOperationNotPermitted)
        << error->code();
    wrong->disconnect();
    EXPECT_FALSE(wrong->smbClientContext());

    ASSERT_TRUE(manager->fetchContents());
    _SMBCCTX* context = manager->smbClientContext();
    manager->setAuth(QZSMBAuth::authWithWorkgroupUsernamePassword("", "someone", "else"));
    EXPECT_TRUE(manager->connect());
    EXPECT_EQ(manager->smbClientContext(), context) << "a second connect changes nothing";
}

}  // namespace
// A read of the manager's context that stays out until a lane has connected, or 10 s.
class ReadHeldForALane {
public:
    explicit ReadHeldForALane(SMBCCTX* ctx) : m_ctx(ctx) {
        s_read = smbc_getFunctionRead(ctx);
        smbc_setFunctionRead(ctx, held_read);
    }
    ~ReadHeldForALane() { smbc_setFunctionRead(m_ctx, s_read); }
    static void laneConnected() {
        std::lock_guard lock(s_mutex);
        s_connected = true;
        s_changed.notify_all();
    }
    static bool readStarted() {
        std::unique_lock lock(s_mutex);
        return s_changed.wait_for(lock, std::chrono::seconds(10), [] { return s_reading; });
    }
    static bool connectedWhileReading() { return s_connectedWhileReading.load(); }

private:
    static ssize_t held_read(SMBCCTX* c, SMBCFILE* f, void* buffer, size_t count) {
        std::unique_lock lock(s_mutex);
        s_reading = true;
        s_changed.notify_all();
        s_changed.wait_for(lock, std::chrono::seconds(10), [] { return s_connected; });
        s_connectedWhileReading.store(s_connected);
        lock.unlock();
        return s_read(c, f, buffer, count);
    }
    SMBCCTX* m_ctx;
    static inline smbc_read_fn s_read = nullptr;
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_changed;
    static inline bool s_reading = false;    // s_mutex
    static inline bool s_connected = false;  // s_mutex
    static inline std::atomic<bool> s_connectedWhileReading{false};
};

// A transfer's second connection is made while the manager's context reads: connecting takes
// round trips and a logon, which the first connection's reads must not wait for.
TEST_F(SmbManagerTest, ALaneConnectsWhileTheContextReads) {
    writeFile(testFolderLocal() + "/f.bin", patternBytes(4096));
    const std::string url = smb::childURL(testFolderURL(), "f.bin");
    SMBCFILE* file = manager->openFile(url);
    ASSERT_NE(file, nullptr);
    std::unique_ptr<QZSMBManager::Lane> lane = manager->newLane();
    ASSERT_NE(lane, nullptr);
    ReadHeldForALane held(manager->smbClientContext());
    std::vector<uint8_t> buffer(4096);
    std::thread reader([&] { manager->readSmbFileAt(file, 0, buffer.data(), 4096); });
    const bool started = ReadHeldForALane::readStarted();
    const bool opened = lane->open(url, O_RDONLY);
    ReadHeldForALane::laneConnected();
    reader.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(ReadHeldForALane::connectedWhileReading());
    EXPECT_EQ(buffer, patternBytes(4096));
    lane.reset();
    manager->closeFile(file);
}

// Each browser holds a session of its own, and two of them can be at work on two threads at
// once (one closing while the next lists): the client library's per-thread state must stay
// per thread.
TEST_F(SmbManagerTest, SessionsOnTwoThreadsListSideBySide) {
    writeFile(testFolderLocal() + "/a.txt", patternBytes(5));
    constexpr int kRounds = 15;
    std::atomic<int> listed{0};
    const auto work = [&] {
        for (int round = 0; round < kRounds; ++round) {
            auto session = connectedManager(server().user().password);
            if (session && session->fetchContentsAtPathError(testFolderURL(), nullptr)) ++listed;
            if (session) session->disconnect();
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(listed.load(), 2 * kRounds);
}

}  // namespace smbtest
