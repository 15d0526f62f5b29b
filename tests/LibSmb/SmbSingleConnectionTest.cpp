// On a release of the client library whose thread table's layout was not checked (here one is
// claimed), no thread functions go in and its one slot of frames is the process's: no second
// connection opens, and transfers go whole one call at a time beside listings from main. A
// program of its own: the thread functions go in before the process's first call or never.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libsmbclient.h>

#include <algorithm>
#include <mutex>

#include "Library/LibSmb/SmbClientSlots.h"
#include "Library/LibSmb/SmbUrl.h"
#include "tests/LibSmb/SmbTestSupport.h"

namespace smbtest {
namespace {

const bool kWithoutThreadFunctions = [] {
    smb::takeLibraryVersionForTest("4.18.0-Debian");
    return true;
}();

// The most reads and writes of the context in flight at once; a lane takes the context's
// operations, so its calls count too.
class CallsAtOnce {
public:
    explicit CallsAtOnce(SMBCCTX* ctx) : m_ctx(ctx) {
        s_read = smbc_getFunctionRead(ctx);
        s_write = smbc_getFunctionWrite(ctx);
        smbc_setFunctionRead(ctx, read);
        smbc_setFunctionWrite(ctx, write);
    }
    ~CallsAtOnce() {
        smbc_setFunctionRead(m_ctx, s_read);
        smbc_setFunctionWrite(m_ctx, s_write);
    }
    static int most() {
        std::lock_guard lock(s_mutex);
        return s_most;
    }

private:
    template <class Call>
    static ssize_t counted(Call call) {
        {
            std::lock_guard lock(s_mutex);
            s_most = std::max(s_most, ++s_out);
        }
        const ssize_t n = call();
        std::lock_guard lock(s_mutex);
        --s_out;
        return n;
    }
    static ssize_t read(SMBCCTX* c, SMBCFILE* f, void* buffer, size_t count) {
        return counted([&] { return s_read(c, f, buffer, count); });
    }
    static ssize_t write(SMBCCTX* c, SMBCFILE* f, const void* buffer, size_t count) {
        return counted([&] { return s_write(c, f, buffer, count); });
    }
    SMBCCTX* m_ctx;
    static inline smbc_read_fn s_read = nullptr;
    static inline smbc_write_fn s_write = nullptr;
    static inline std::mutex s_mutex;
    static inline int s_out = 0;   // s_mutex
    static inline int s_most = 0;  // s_mutex
};

class SmbSingleConnectionTest : public SmbNetTest {};

TEST_F(SmbSingleConnectionTest, TransfersGoWholeOnOneConnection) {
    ASSERT_TRUE(kWithoutThreadFunctions);
    EXPECT_FALSE(smb::clientSlotsReady());
    const size_t size = 16 * QZSMBDownloader::kChunkSize + 9;
    writeFile(testFolderLocal() + "/f.bin", patternBytes(size, 3));
    EXPECT_EQ(manager->openLane(smb::childURL(testFolderURL(), "f.bin"), O_RDONLY), nullptr);

    CallsAtOnce calls(manager->smbClientContext());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string local = localRoot() + "/f" + std::to_string(round) + ".bin";
        const std::string url = smb::childURL(testFolderURL(), "f.bin");
        auto down = fnd::make<Recorder>();
        auto d = fnd::make<QZSMBDownloader>();
        d->init();
        d->setSmbManager(manager);
        d->setDelegate(down.get());
        d->setDownloadItem(
            QZSMBItem::itemWithTypePathStat(QZSMBItem::kFile, url, manager->statAtPath(url)));
        d->setSavePath(local);
        // A listing from main while the download runs: the one slot is never used twice at once.
        down->onFirstProgress = [&] { EXPECT_TRUE(manager->fetchContents()); };
        ASSERT_TRUE(d->start());
        ASSERT_TRUE(waitForEnd(*down));
        EXPECT_EQ(down->finished, 1);
        EXPECT_EQ(readFile(local), patternBytes(size, 3));

        const std::string name = "up" + std::to_string(round) + ".bin";
        auto up = fnd::make<Recorder>();
        auto u = fnd::make<QZSMBUploader>();
        u->init();
        u->setSmbManager(manager);
        u->setDelegate(up.get());
        u->setLocalItemPath(local);
        u->setTotalSize(static_cast<int64_t>(size));
        u->setFilePathInServer(smb::childURL(testFolderURL(), name));
        up->onFirstProgress = [&] { EXPECT_TRUE(manager->fetchContents()); };
        ASSERT_TRUE(u->start());
        ASSERT_TRUE(waitForEnd(*up));
        EXPECT_EQ(up->finished, 1);
        EXPECT_EQ(readFile(testFolderLocal() + "/" + name), patternBytes(size, 3));
    }
    EXPECT_EQ(CallsAtOnce::most(), 1);
}

}  // namespace
}  // namespace smbtest
