// The listing's sweep of upload temporaries against the real smbd: another console listing a
// folder in a loop never takes a running upload's file, and leftovers still go.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Library/LibSmb/SmbUrl.h"
#include "Library/LibSmb/TransferNames.h"
#include "Library/LibSmb/UploadLeftovers.h"
#include "tests/LibSmb/SmbTestSupport.h"

namespace smbtest {
namespace {

namespace fs = std::filesystem;

class UploadLeftoversTest : public SmbNetTest {
protected:
    fnd::Ref<QZSMBUploader> uploader(const std::string& name, Recorder* r,
                                     const std::string& local) {
        auto u = fnd::make<QZSMBUploader>();
        u->init();
        u->setSmbManager(manager);
        u->setDelegate(r);
        u->setLocalItemPath(local);
        u->setTotalSize(static_cast<int64_t>(fs::file_size(local)));
        u->setFilePathInServer(smb::childURL(testFolderURL(), name));
        return u;
    }
    // A file of the test folder, last written `age` before now.
    void putAged(const std::string& name, std::chrono::seconds age) {
        const std::string path = testFolderLocal() + "/" + name;
        writeFile(path, patternBytes(100));
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }
    std::vector<fnd::Ref<QZSMBItem>> sweep(QZSMBManager& client, const smb::LiveUploads& own) {
        fnd::Ref<NSError> error;
        auto items = client.fetchContentsAtPathError(testFolderURL(), &error);
        if (!items) return {};
        return smb::withoutUploadTemporaries(client, std::move(*items), own);
    }
};

// Another console (its own manager and its own live uploads) lists the folder over and over
// while this one uploads 300 files, each passing through close and rename under its eyes.
TEST_F(UploadLeftoversTest, AnotherConsolesListingsNeverInterruptAnUpload) {
    constexpr int kFiles = 300;
    constexpr int kAtOnce = 10;
    const std::string local = localRoot() + "/small.bin";
    writeFile(local, patternBytes(3000, 4));
    auto other = connectedManager(server().user().password);
    ASSERT_TRUE(other);
    const smb::LiveUploads othersUploads;
    std::atomic<bool> done{false};
    std::atomic<int> listings{0};
    std::thread lister([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!done.load() && std::chrono::steady_clock::now() < end) {
            sweep(*other, othersUploads);
            ++listings;
        }
    });
    int finished = 0, interrupted = 0;
    for (int first = 0; first < kFiles; first += kAtOnce) {
        std::vector<fnd::Ref<Recorder>> recorders;
        std::vector<fnd::Ref<QZSMBUploader>> uploads;
        for (int i = first; i < first + kAtOnce; ++i) {
            recorders.push_back(fnd::make<Recorder>());
            uploads.push_back(
                uploader("f" + std::to_string(i) + ".bin", recorders.back().get(), local));
            EXPECT_TRUE(uploads.back()->start());
        }
        EXPECT_TRUE(fnd::MainLoop::runUntil(
            [&] {
                return std::all_of(recorders.begin(), recorders.end(),
                                   [](const auto& r) { return r->ends() > 0; });
            },
            60));
        for (const auto& r : recorders) {
            finished += r->finished;
            interrupted += r->interrupted;
        }
    }
    done.store(true);
    lister.join();
    EXPECT_GT(listings.load(), kFiles / kAtOnce);
    EXPECT_EQ(interrupted, 0);
    EXPECT_EQ(finished, kFiles);
    EXPECT_EQ(folderNames(testFolderLocal()).size(), size_t(kFiles)) << "no temporary stays";
    other->disconnect();
}

// Only a temporary no live upload can own goes: one of this console's uploads stays however
// old it looks, and another's stays until it is an hour older than the folder's last change.
TEST_F(UploadLeftoversTest, OnlyLeftoversOldOnTheServersClockGo) {
    using std::chrono::minutes;
    smb::LiveUploads own;
    own.add(".mine.bin.upload-0000AAAA");
    putAged(".mine.bin.upload-0000AAAA", minutes(600));
    putAged(".recent.bin.upload-0000BBBB", minutes(50));
    putAged(".old.bin.upload-0000CCCC", minutes(70));
    putAged(".old.bin.upload-0000cccc", minutes(600));  // a real file that only looks alike
    putAged("old.bin", minutes(600));

    std::vector<std::string> shown;
    for (const auto& item : sweep(*manager, own)) shown.push_back(item->name());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{".old.bin.upload-0000cccc", "old.bin"}));
    EXPECT_EQ(folderNames(testFolderLocal()),
              (std::vector<std::string>{".mine.bin.upload-0000AAAA", ".old.bin.upload-0000cccc",
                                        ".recent.bin.upload-0000BBBB", "old.bin"}));
}

}  // namespace
}  // namespace smbtest
