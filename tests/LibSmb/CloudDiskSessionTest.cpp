// The browser's SMB session against the real smbd: work runs off the main thread and its
// results come back on main in the order asked; closing drops what is still on its way and
// disconnects behind the queued work without the main thread waiting.
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibSmb/CloudDiskSession.h"
#include "Library/LibSmb/SmbUrl.h"
#include "tests/LibSmb/SmbTestSupport.h"

namespace smbtest {
namespace {

class CloudDiskSessionTest : public SmbNetTest {};

using Items = std::optional<std::vector<fnd::Ref<QZSMBItem>>>;

TEST_F(CloudDiskSessionTest, ListsOffMainAndAnswersInOrder) {
    writeFile(testFolderLocal() + "/a.txt", patternBytes(3));
    std::filesystem::create_directory(testFolderLocal() + "/sub");
    writeFile(testFolderLocal() + "/sub/b.txt", patternBytes(4));
    CloudDiskSession session(manager);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> answers;
    bool workOffMain = true;
    for (const std::string& url :
         {testFolderURL(), smb::childURL(testFolderURL(), "sub"), testFolderURL() + "/none"}) {
        session.run<Items>(
            [url, mainThread, &workOffMain](QZSMBManager& m) {
                workOffMain = workOffMain && std::this_thread::get_id() != mainThread;
                return m.fetchContentsAtPathError(url, nullptr);
            },
            [&answers, url, mainThread](Items items) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                answers.push_back(items ? std::to_string(items->size()) : "failed");
            });
    }
    ASSERT_TRUE(fnd::MainLoop::runUntil([&] { return answers.size() == 3; }, 30));
    EXPECT_EQ(answers, (std::vector<std::string>{"2", "1", "failed"}));
    EXPECT_TRUE(workOffMain);
}

TEST_F(CloudDiskSessionTest, ConnectsOnTheWorker) {
    auto fresh = connectedManager(server().user().password);
    fresh->disconnect();
    CloudDiskSession session(fresh);
    std::optional<bool> listed;
    session.run<bool>([](QZSMBManager& m) { return m.connect() && m.fetchContents(); },
                      [&listed](bool ok) { listed = ok; });
    ASSERT_TRUE(fnd::MainLoop::runUntil([&] { return listed.has_value(); }, 30));
    EXPECT_TRUE(*listed);
    session.close();
    EXPECT_TRUE(fnd::MainLoop::runUntil([&] { return !fresh->isConnected(); }, 30));
}

TEST_F(CloudDiskSessionTest, CloseDropsPendingAnswersAndDisconnectsBehindTheWork) {
    auto session = std::make_unique<CloudDiskSession>(manager);
    int answered = 0;
    for (int i = 0; i < 5; ++i)
        session->run<Items>([](QZSMBManager& m) { return m.fetchContents(); },
                            [&answered](Items) { ++answered; });
    session.reset();  // closes without waiting for the five listings
    EXPECT_TRUE(fnd::MainLoop::runUntil([&] { return !manager->isConnected(); }, 30));
    fnd::MainLoop::runUntilIdle();
    EXPECT_EQ(answered, 0);

    // A closed session takes no more work.
    CloudDiskSession closed(manager);
    closed.close();
    EXPECT_FALSE(closed.isOpen());
    closed.run<bool>([](QZSMBManager&) { return true; }, [&answered](bool) { ++answered; });
    fnd::MainLoop::runUntilIdle();
    EXPECT_EQ(answered, 0);
}

}  // namespace
}  // namespace smbtest
