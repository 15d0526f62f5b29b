// The disk browser's transfers against a real smbd on loopback: download queues under free
// local names that never touch an existing file, failures told while the queue goes on,
// previews by kind, uploads with the same-name prompt, replace only when confirmed, cancel
// keeping the remote original, a server that dies mid-transfer, what dead transfers left, and
// the upload chooser opened from the tool bar with local files and photos.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibSmb/PartialDownloadFile.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/App/ExternalOpener.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileBrowseMainView.h"
#include "View/Cloud/SMBFileMgrCenter.h"
#include "View/Cloud/SameNamePromptView.h"
#include "View/Cloud/UploadView.h"
#include "tests/Cloud/PhotoFolderFixture.h"
#include "tests/support/NetSandbox.h"
#include "tests/support/SmbdEnvironment.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAccount = "t1";
constexpr const char* kPassword = "teacher-pw";
constexpr double kPatience = 60;  // real seconds a transfer may take on a loaded machine
const std::string kMovie =
    std::string(CLASSROOM_SOURCE_DIR) + "/tests/platform/uikit/seeds/asset/movie.mp4";
const std::string kPicture =
    std::string(CLASSROOM_SOURCE_DIR) + "/docs/demo-class/wall-live-thumbnails.png";

std::string text(const std::string& key) { return CommonUtils::cirraneText(key); }

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string pattern(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i % 251);
    return bytes;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The browser with a hook on its first progress report of each transfer: what the user does
// while a transfer runs happens there, before the transfer reads on.
class ObservedBrowser : public SMBFileBrowseMainView {
public:
    std::function<void(const std::string& name)> onFirstProgress;
    std::vector<std::string> uploadsStarted;   // by local name, in order
    std::map<std::string, int> uploadReports;  // progress reports before the end

    void downloaderDidDownloadWithProgressDataFinished(QZSMBDownloader* downloader,
                                                       int32_t progress,
                                                       std::span<const uint8_t> data,
                                                       bool finished) override {
        const fnd::Ref<QZSMBDownloader> keep(downloader);
        SMBFileBrowseMainView::downloaderDidDownloadWithProgressDataFinished(downloader, progress,
                                                                             data, finished);
        if (!finished) firstProgress(downloader->downloadItem()->name());
    }
    void uploaderDidUploadWithProgressDataFinished(QZSMBUploader* uploader, int32_t progress,
                                                   std::span<const uint8_t> data,
                                                   bool finished) override {
        const fnd::Ref<QZSMBUploader> keep(uploader);
        SMBFileBrowseMainView::uploaderDidUploadWithProgressDataFinished(uploader, progress, data,
                                                                         finished);
        const std::string name = fs::path(uploader->localItemPath()).filename().string();
        if (finished) return;
        if (uploadReports[name]++ == 0) uploadsStarted.push_back(name);
        firstProgress(name);
    }

private:
    void firstProgress(const std::string& name) {
        if (name == m_last) return;
        m_last = name;
        if (onFirstProgress) onFirstProgress(name);
    }
    std::string m_last;
};

class CloudDiskTransfers : public uik::test::UITestCase {
protected:
    void SetUp() override {
        // As in the console: a write to a server that went away fails instead of ending us.
        std::signal(SIGPIPE, SIG_IGN);
        UITestCase::SetUp();
        uik::setAnimationMode(uik::AnimationMode::Timed);  // tips stay until time passes
        ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "use tools/netns";
        static const std::string clientHome = smbtest::useClientConfigHome();
        m_server = std::make_unique<smbtest::SmbdServer>(
            smbtest::SmbdLayout{.users = {{kAccount, kPassword}}, .diskShare = "disk1"});
        std::string why;
        ASSERT_TRUE(m_server->start(&why)) << why;
        fs::permissions(m_server->diskFolder(), fs::perms::all);
        m_root = fnd::make<UIViewController>();
        m_root->init();
        setRoot(m_root.get());
    }
    void TearDown() override {
        advance(CommonUtilsUI::kToastShowSeconds + CommonUtilsUI::kToastFadeSeconds);
        // The closed session's worker finishes what it queued without the main queue waiting:
        // the server stays up until it has, since a listing cut by a dying server is one the
        // client library never frees.
        if (m_browser) m_browser->removeFromSuperview();
        m_browser = nullptr;
        runUntilIdle();
        EXPECT_TRUE(fnd::MainLoop::runUntil([&] { return m_manager.expired(); }, kPatience))
            << "the closed session's worker never let its manager go";
        m_root = nullptr;
        if (m_server) m_server->stop();
        UITestCase::TearDown();
    }

    // The teacher's own disk on the server, shown full size on the root controller's view.
    void openBrowser(const smbtest::SmbdServer& server) {
        // One fixed date on every file, so pictures never depend on the clock.
        const fs::file_time_type fixed =
            fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(
                std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + std::chrono::hours(10)));
        for (const auto& entry : fs::directory_iterator(server.diskFolder()))
            fs::last_write_time(entry.path(), fixed);
        DataCenter& session = DataCenter::sharedInstance();
        session.setAppStoreMode(false);
        session.setRole(std::string("teacher"));
        session.setAccountNamePassword(std::string(kAccount), std::string(kPassword));
        session.setSambaServerIP(server.address() + ":" + std::to_string(server.port()));
        session.setCloudDiskPath(std::string("disk1"));
        session.setCloudDiskAccessStatus(1);
        m_browser = fnd::make<ObservedBrowser>();
        m_browser->init();
        m_browser->setRootVC(m_root.get());
        UIView* host = m_root->view();
        host->addSubview(m_browser.get());
        uik::makeConstraints(m_browser.get(),
                             [host](uik::ConstraintMaker& make) { make.edges().equalTo(host); });
        ASSERT_TRUE(
            settle("the first listing", [&] { return m_browser->fileItemArr().has_value(); }))
            << "tips shown: " << testing::PrintToString(tips());
        m_manager = m_browser->smbMgr();
    }
    // Serves the main loop until the condition holds and no indicator of the browser is left.
    testing::AssertionResult settle(const std::string& what, const std::function<bool()>& done) {
        if (fnd::MainLoop::runUntil(
                [&] {
                    return CommonUtilsUI::activityIndicatorCount(m_browser.get()) == 0 && done();
                },
                kPatience)) {
            runUntilIdle();
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "timed out waiting for " << what;
    }
    testing::AssertionResult relisted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return settle("the listing", [&] { return listedNames() == names; });
    }
    std::vector<std::string> listedNames() {
        std::vector<std::string> names;
        if (m_browser->fileItemArr())
            for (const auto& item : *m_browser->fileItemArr()) names.push_back(item->name());
        std::sort(names.begin(), names.end());
        return names;
    }
    int64_t rowOf(const std::string& name) {
        const auto& items = *m_browser->fileItemArr();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->name() == name) return static_cast<int64_t>(i);
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    void select(const std::vector<std::string>& names) {
        for (const std::string& name : names) m_browser->itemIndexDidSelected(rowOf(name), true);
    }
    void tapRow(const std::string& name) {
        m_browser->tableViewDidSelectRowAtIndexPath(
            m_browser->fileItemTableView(), NSIndexPath::indexPathForRowInSection(rowOf(name), 0));
    }
    // The tips shown on the root controller's view, oldest first.
    std::vector<std::string> tips() {
        std::vector<std::string> shown;
        for (const fnd::Ref<UIView>& one : m_root->view()->subviews()) {
            const UIView& view = *one;
            if (typeid(view) != typeid(UIView) || view.subviews().size() != 1) continue;
            if (auto* label = dynamic_cast<UILabel*>(view.subviews().front().get()))
                shown.push_back(label->text());
        }
        return shown;
    }
    std::vector<SameNamePromptView*> prompts() { return findAll<SameNamePromptView>(); }
    std::string downloads() const { return SMBFileMgrCenter::downloadFolder() + "/" + kAccount; }
    fnd::Ref<FileBrowserItem> localFile(const std::string& name, const std::string& bytes) {
        const std::string path = downloads() + "/" + name;
        writeFile(path, bytes);
        auto item = fnd::make<FileBrowserItem>();
        item->name = name;
        item->path = path;
        item->size = static_cast<int64_t>(bytes.size());
        return item;
    }
    std::string disk(const std::string& name) const { return m_server->diskFolder() + "/" + name; }
    // The chooser opened from the tool bar's upload button.
    fnd::Ref<UploadView> openChooser() {
        tap(m_browser->toolBar()->uploadBtn());
        runUntilIdle();
        return fnd::Ref<UploadView>(dynamic_cast<UploadView*>(
            m_root->view()->viewWithTag(CloudDiskBaseMainView::kUploadViewTag)));
    }
    bool chooserShown() {
        return m_root->view()->viewWithTag(CloudDiskBaseMainView::kUploadViewTag) != nullptr;
    }
    // The values posted to show or hide a student's navigation bar, in order.
    void watchNavigationBar() {
        m_barWatch = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            kNavigationBarHiddenNoti, nullptr, nullptr, [this](NSNotification* note) {
                const auto found = note->userInfo().find(kNavigationBarHiddenKey);
                if (found != note->userInfo().end()) m_barPosts.push_back(found->second.toBool());
            });
    }
    // A replace of `name` cancelled: the card gone, the queue emptied, the temporary file
    // removed, the directory listed again, the original kept and nothing else started.
    void expectOriginalKeptAfterCancel(const std::string& name, const bool& cancelled) {
        ASSERT_TRUE(settle("the cancel", [&] { return cancelled; }));
        EXPECT_FALSE(m_browser->progressView());
        EXPECT_TRUE(m_browser->uploadList().empty());
        ASSERT_TRUE(settle("the temporary file removed",
                           [&] { return namesIn(m_server->diskFolder()).size() == 1; }));
        ASSERT_TRUE(relisted({name}));
        EXPECT_EQ(readFile(disk(name)), "remote original");
        EXPECT_EQ(namesIn(m_server->diskFolder()), std::vector<std::string>{name});
    }
    testing::AssertionResult uploadsEnded() {
        return settle("the uploads' end", [&] {
            return m_browser->uploadList().empty() && !m_browser->uploader() &&
                   !m_browser->progressView();
        });
    }

    std::unique_ptr<smbtest::SmbdServer> m_server;
    fnd::Ref<UIViewController> m_root;
    fnd::Ref<ObservedBrowser> m_browser;
    fnd::Weak<QZSMBManager> m_manager;  // the browser's, kept until its worker lets it go
    fnd::ObserverToken m_barWatch;
    std::vector<bool> m_barPosts;
};

// With a photo folder of the test's own behind the photo library.
class CloudDiskPhotoTransfers : public CloudDiskTransfers {
protected:
    void SetUp() override {
        CloudDiskTransfers::SetUp();
        m_album = fs::temp_directory_path() / ("cloud-photos-" + std::to_string(::getpid()));
        fs::remove_all(m_album);
        fs::create_directories(m_album);
        PHPhotoLibrary::setRootFolder(m_album.string());
        PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatusAuthorized);
    }
    void TearDown() override {
        CloudDiskTransfers::TearDown();
        PHPhotoLibrary::setRootFolder("");
        fs::remove_all(m_album);
    }
    std::string inAlbum(const std::string& name) const { return (m_album / name).string(); }
    // Grid rows are newest first.
    void tapTile(UploadView* chooser, NSInteger row) {
        UICollectionViewCell* cell = chooser->albumCollectionView()->cellForItemAtIndexPath(
            NSIndexPath::indexPathForItemInSection(row, 0));
        ASSERT_TRUE(cell) << row;
        tap(cell);
        runUntilIdle();
    }
    // The chooser opened, the rows tapped in that order, and confirmed.
    void choosePhotos(const std::vector<NSInteger>& rows) {
        const fnd::Ref<UploadView> chooser = openChooser();
        ASSERT_TRUE(chooser);
        for (NSInteger row : rows) ASSERT_NO_FATAL_FAILURE(tapTile(chooser.get(), row));
        tap(chooser->confirmBtn());
        runUntilIdle();
        EXPECT_FALSE(chooserShown()) << "the chooser closes on confirm";
    }
    fs::path m_album;
};

TEST(CloudDiskDownloadNames, FreeLocalNamesPutTheNumberBeforeTheLastDot) {
    struct Row {
        const char* name;
        std::vector<std::string> present;
        std::optional<std::string> chosen;
    };
    std::vector<std::string> everyReadme = {"README"};
    for (int i = 1; i <= CloudDiskBaseMainView::kMaxNameVariant; ++i)
        everyReadme.push_back("README(" + std::to_string(i) + ")");
    const Row rows[] = {
        {"report.pdf", {}, "report.pdf"},
        {"report.pdf", {"report.pdf"}, "report(1).pdf"},
        {"report.pdf", {"report.pdf", "report(1).pdf"}, "report(2).pdf"},
        {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar(1).gz"},
        {"README", {"README"}, "README(1)"},
        {".profile", {".profile"}, "(1).profile"},
        {"report.pdf", {"old/report.pdf"}, "report(1).pdf"},  // the last path component counts
        {"a.txt", {"xa.txt"}, "a.txt"},
        {"README", everyReadme, std::nullopt},  // nothing free: no name at all
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<fnd::Ref<FileBrowserItem>> items;
        for (const std::string& present : row.present) {
            auto item = fnd::make<FileBrowserItem>();
            item->path = "/docs/download/t1/" + present;
            items.push_back(item);
        }
        EXPECT_EQ(CloudDiskBaseMainView::getDownloadNameWithOriginNameLocalItemArr(row.name, items),
                  row.chosen);
    }
}

TEST_F(CloudDiskTransfers, ADownloadQueueSkipsWhatCannotStartAndNeverTouchesLocalFiles) {
    writeFile(disk("report.pdf"), pattern(300000, 'r'));
    writeFile(disk("README"), "remote readme");
    writeFile(disk("archive.tar.gz"), pattern(1000, 'a'));
    writeFile(disk(".profile"), "remote profile");
    writeFile(disk("empty.txt"), "");
    writeFile(disk("unit 3 notes.txt"), "notes");  // saved under its own name, not its escapes
    // Every local name README could take is taken; the others have one free variant.
    for (const std::string& name : {"report.pdf", "archive.tar.gz", ".profile", "README"})
        writeFile(downloads() + "/" + name, "mine " + name);
    for (int i = 1; i <= CloudDiskBaseMainView::kMaxNameVariant; ++i)
        writeFile(downloads() + "/README(" + std::to_string(i) + ")", "mine");
    const std::vector<std::string> before = namesIn(downloads());
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));

    select({"report.pdf", "README", "archive.tar.gz", ".profile", "empty.txt", "unit 3 notes.txt"});
    m_browser->downloadAction(m_browser->toolBar()->downloadBtn());
    ASSERT_TRUE(settle("the queue's end", [&] { return m_browser->selectedIndexs().empty(); }));
    EXPECT_EQ(tips(),
              (std::vector<std::string>{text("downloadFailed"), text("hasSavedToDownload")}));
    EXPECT_FALSE(m_browser->progressView());
    EXPECT_FALSE(m_browser->toolBar()->downloadBtn()->isEnabled());
    EXPECT_TRUE(readFile(downloads() + "/report(1).pdf") == pattern(300000, 'r'));
    EXPECT_TRUE(readFile(downloads() + "/archive.tar(1).gz") == pattern(1000, 'a'));
    EXPECT_EQ(readFile(downloads() + "/(1).profile"), "remote profile");
    EXPECT_TRUE(fs::exists(downloads() + "/empty.txt"));
    EXPECT_EQ(fs::file_size(downloads() + "/empty.txt"), 0u);
    EXPECT_EQ(readFile(downloads() + "/unit 3 notes.txt"), "notes");
    for (const std::string& name : before) {
        const std::string bytes = readFile(downloads() + "/" + name);
        EXPECT_TRUE(bytes == "mine " + name || bytes == "mine") << name << " was touched";
    }
    EXPECT_EQ(namesIn(downloads()).size(), before.size() + 5) << "nothing else was made";
}

TEST_F(CloudDiskTransfers, TheProgressCardFollowsADownloadAndCancelEmptiesTheQueue) {
    writeFile(disk("lecture.bin"), pattern(32 << 20, 'l'));
    writeFile(disk("notes.bin"), pattern(1000, 'n'));
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));

    // The card at a fixed point, as a download's reports set it.
    m_browser->showProgressView(text("downloading"), "lecture.bin", 32 << 20);
    m_browser->progressView()->setProgress(25);
    expectSnapshot("cloud-disk-download-progress", m_root->view());
    m_browser->removeProgressView();
    EXPECT_FALSE(m_browser->progressView());

    select({"lecture.bin", "notes.bin"});
    fnd::Ref<QZProgressView> card;
    m_browser->onFirstProgress = [&](const std::string& name) {
        card = fnd::Ref<QZProgressView>(m_browser->progressView());
        ASSERT_EQ(name, "lecture.bin");
        ASSERT_TRUE(card);
        // On a busy machine the report can come before the layout pass after the card was
        // added; the card is tapped as the next frame shows it.
        m_root->view()->layoutIfNeeded();
        EXPECT_EQ(card->superview(), m_root->view());
        EXPECT_EQ(card->frame(), m_root->view()->bounds());
        EXPECT_EQ(card->titleLbl()->text(), text("downloading"));
        EXPECT_EQ(card->fileNameLbl()->text(), "lecture.bin");
        EXPECT_EQ(card->totalSize(), 32) << "in MB";
        // What a crash would leave now is no download: a hidden partial file, listed nowhere.
        ASSERT_EQ(namesIn(downloads()).size(), 1u);
        EXPECT_EQ(namesIn(downloads())[0].rfind(".lecture.bin~part-", 0), 0u);
        EXPECT_TRUE(SMBFileMgrCenter::getDownloadItem(kAccount).empty());
        tap(card->cancelBtn());
        EXPECT_FALSE(card->superview());
        EXPECT_FALSE(m_browser->progressView());
        EXPECT_TRUE(m_browser->selectedIndexs().empty());
    };
    m_browser->downloadAction(m_browser->toolBar()->downloadBtn());
    ASSERT_TRUE(settle("the cancel", [&] { return static_cast<bool>(card); }));
    ASSERT_TRUE(settle("the part made removed", [&] { return namesIn(downloads()).empty(); }));
    ASSERT_TRUE(relisted({"lecture.bin", "notes.bin"}));
    EXPECT_EQ(namesIn(downloads()), std::vector<std::string>{}) << "nothing else starts";
    EXPECT_TRUE(tips().empty());
}

TEST_F(CloudDiskTransfers, PreviewsShowImagesFullScreenPlayMoviesAndOfferTheRest) {
    writeFile(disk("wall.PNG"), readFile(kPicture));
    writeFile(disk("clip.mp4"), readFile(kMovie));
    writeFile(disk("handout.pdf"), "%PDF-1.4 handout");
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));

    tapRow("wall.PNG");
    ASSERT_TRUE(settle("the picture", [&] { return !m_browser->bPreview(); }));
    const fnd::Ref<UIImageView> shown = fnd::cast<UIImageView>(m_root->view()->subviews().back());
    ASSERT_TRUE(shown) << "a full-screen image";
    EXPECT_EQ(shown->frame(), m_root->view()->bounds());
    EXPECT_EQ(shown->contentMode(), UIViewContentModeScaleAspectFit);
    expectSnapshot("cloud-disk-image-preview", m_root->view());
    tap(shown.get());
    EXPECT_FALSE(shown->superview()) << "a tap dismisses it";

    tapRow("clip.mp4");
    ASSERT_TRUE(settle("the player", [&] { return m_root->presentedViewController(); }));
    advance(1);  // the presentation's animation
    auto* player = dynamic_cast<AVPlayerViewController*>(m_root->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player, m_browser->avPlayerController());
    EXPECT_EQ(player->modalPresentationStyle(), UIModalPresentationCustom);
    EXPECT_TRUE(player->stillView()) << "the movie's first picture on the stage";
    ASSERT_TRUE(player->player());
    EXPECT_TRUE(player->player()->isPlaying()) << "playing once presented";
    EXPECT_EQ(player->player()->playCount(), 1);
    m_root->dismissViewControllerAnimatedCompletion(false);
    runUntilIdle();

    const CGRect row = frameInWindow(m_browser->fileItemTableView()->cellForRowAtIndexPath(
        NSIndexPath::indexPathForRowInSection(rowOf("handout.pdf"), 0)));
    tapRow("handout.pdf");
    ASSERT_TRUE(settle("the open-in menu", [&] { return currentPopover(); }));
    ASSERT_TRUE(m_browser->interactionController());
    EXPECT_TRUE(m_browser->interactionController()->isMenuVisible());
    const CGRect menu = frameInWindow(currentPopover());
    EXPECT_TRUE(CGRectGetMinY(menu) >= CGRectGetMaxY(row) - 1 ||
                CGRectGetMaxY(menu) <= CGRectGetMinY(row) + 1)
        << "the menu sits beside the tapped row";
    EXPECT_TRUE(openedURLs().empty()) << "nothing opened before a choice";
    EXPECT_EQ(namesIn(SMBFileMgrCenter::tempFolder()), std::vector<std::string>{"handout.pdf"})
        << "each preview empties the temporary folder first";
    EXPECT_TRUE(tips().empty());
}

// The box closing the disk to students stops a preview too: nothing is opened over the notice
// and the part fetched is removed.
TEST_F(CloudDiskTransfers, ClosingTheDiskStopsARunningPreview) {
    writeFile(disk("handout.pdf"), pattern(8 << 20, 'h'));
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));
    bool closed = false;
    m_browser->onFirstProgress = [&](const std::string& name) {
        ASSERT_EQ(name, "handout.pdf");
        m_browser->setDiskAccessEnable(false);  // as the hub does on the box's answer
        closed = true;
    };
    tapRow("handout.pdf");
    ASSERT_TRUE(settle("the preview's end", [&] { return closed && !m_browser->bPreview(); }));
    EXPECT_FALSE(m_browser->interactionController());
    EXPECT_FALSE(currentPopover());
    EXPECT_TRUE(namesIn(SMBFileMgrCenter::tempFolder()).empty());
    EXPECT_TRUE(tips().empty());
}

TEST_F(CloudDiskTransfers, UploadsAskBeforeReplacingAndReplaceOnlyWhatWasConfirmed) {
    writeFile(disk("same.txt"), "remote original");
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));
    const auto same = localFile("same.txt", "new same");
    const auto fresh = localFile("fresh.txt", pattern(20000, 'f'));
    auto folder = fnd::make<FileBrowserItem>();
    folder->directory = true;
    folder->path = downloads() + "/folder";

    m_browser->uploadItem({same, fresh, folder});
    runUntilIdle();
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(prompts()[0]->names(), std::vector<std::string>{"same.txt"});
    EXPECT_EQ(prompts()[0]->namesLabel()->text(), "same.txt\r\n");

    tap(prompts()[0]->cancelButton());
    runUntilIdle();
    EXPECT_TRUE(prompts().empty());
    EXPECT_TRUE(m_browser->uploadList().empty());
    EXPECT_EQ(readFile(disk("same.txt")), "remote original");
    EXPECT_FALSE(fs::exists(disk("fresh.txt")));

    m_browser->uploadItem({same, fresh, folder});
    runUntilIdle();
    ASSERT_EQ(prompts().size(), 1u);
    expectSnapshot("cloud-disk-same-name-prompt", m_root->view());
    tap(prompts()[0]->replaceButton());
    ASSERT_TRUE(relisted({"fresh.txt", "same.txt"}));
    EXPECT_EQ(readFile(disk("same.txt")), "new same");
    EXPECT_TRUE(readFile(disk("fresh.txt")) == pattern(20000, 'f'));
    EXPECT_FALSE(fs::exists(disk("folder"))) << "folders are never sent";
    EXPECT_FALSE(m_browser->progressView());
    EXPECT_TRUE(tips().empty());

    // A name that appeared after the listing is kept; the queue goes on; an empty file goes.
    writeFile(disk("late.txt"), "someone else's");
    const auto late = localFile("late.txt", "mine");
    const auto empty = localFile("empty.txt", "");
    m_browser->uploadItem({late, empty});
    EXPECT_TRUE(prompts().empty()) << "the listing did not show late.txt";
    ASSERT_TRUE(relisted({"empty.txt", "fresh.txt", "late.txt", "same.txt"}));
    EXPECT_EQ(readFile(disk("late.txt")), "someone else's");
    EXPECT_TRUE(fs::exists(disk("empty.txt")));
    EXPECT_EQ(fs::file_size(disk("empty.txt")), 0u);
    EXPECT_EQ(tips(), std::vector<std::string>{"late.txt " + text("uploadFailed")});
    EXPECT_EQ(namesIn(m_server->diskFolder()),
              (std::vector<std::string>{"empty.txt", "fresh.txt", "late.txt", "same.txt"}))
        << "no temporary file is left";
}

TEST_F(CloudDiskTransfers, CancellingAConfirmedReplaceKeepsTheRemoteOriginal) {
    writeFile(disk("video.bin"), "remote original");
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));
    const auto big = localFile("video.bin", pattern(2 << 20, 'v'));
    const auto next = localFile("next.txt", "queued");
    m_browser->uploadItem({big, next});
    runUntilIdle();
    ASSERT_EQ(prompts().size(), 1u);
    bool cancelled = false;
    m_browser->onFirstProgress = [&](const std::string& name) {
        ASSERT_EQ(name, "video.bin") << testing::PrintToString(tips());
        EXPECT_EQ(m_browser->progressView()->titleLbl()->text(), text("uploading"));
        EXPECT_EQ(m_browser->progressView()->totalSize(), 2) << "in MB";
        tap(m_browser->progressView()->cancelBtn());
        cancelled = true;
    };
    tap(prompts()[0]->replaceButton());
    ASSERT_NO_FATAL_FAILURE(expectOriginalKeptAfterCancel("video.bin", cancelled));
    EXPECT_TRUE(tips().empty());
}

TEST_F(CloudDiskTransfers, AServerStoppedMidDownloadIsToldAndTheQueueGoesOn) {
    smbtest::SmbdServer own(
        smbtest::SmbdLayout{.users = {{kAccount, kPassword}}, .diskShare = "disk1"});
    std::string why;
    ASSERT_TRUE(own.start(&why)) << why;
    fs::permissions(own.diskFolder(), fs::perms::all);
    writeFile(own.diskFolder() + "/first.bin", pattern(8 << 20, '1'));
    writeFile(own.diskFolder() + "/second.bin", pattern(1000, '2'));
    ASSERT_NO_FATAL_FAILURE(openBrowser(own));
    select({"first.bin", "second.bin"});
    m_browser->onFirstProgress = [&](const std::string& name) {
        if (name == "first.bin") own.stop();
    };
    m_browser->downloadAction(m_browser->toolBar()->downloadBtn());
    ASSERT_TRUE(settle("the queue's end", [&] {
        return m_browser->selectedIndexs().empty() && !m_browser->progressView() &&
               tips().size() == 2;
    }));
    EXPECT_EQ(tips(), (std::vector<std::string>{text("downloadFailed"), text("downloadFailed")}))
        << "each file told; nothing saved, so no saved tip";
    EXPECT_TRUE(namesIn(downloads()).empty()) << "the partial file is removed";
}

TEST_F(CloudDiskTransfers, AServerStoppedMidUploadIsToldAndTheQueueGoesOn) {
    smbtest::SmbdServer own(
        smbtest::SmbdLayout{.users = {{kAccount, kPassword}}, .diskShare = "disk1"});
    std::string why;
    ASSERT_TRUE(own.start(&why)) << why;
    fs::permissions(own.diskFolder(), fs::perms::all);
    ASSERT_NO_FATAL_FAILURE(openBrowser(own));
    const auto first = localFile("first.bin", pattern(8 << 20, '1'));
    const auto second = localFile("second.bin", pattern(1000, '2'));
    m_browser->onFirstProgress = [&](const std::string& name) {
        if (name == "first.bin") own.stop();
    };
    m_browser->uploadItem({first, second});
    ASSERT_TRUE(settle("the queue's end", [&] {
        return m_browser->uploadList().empty() && !m_browser->progressView() && tips().size() == 2;
    }));
    EXPECT_EQ(tips(), (std::vector<std::string>{"first.bin " + text("uploadFailed"),
                                                "second.bin " + text("uploadFailed")}));
    // A server that died keeps the part it got, under the upload's temporary name only.
    for (const std::string& name : namesIn(own.diskFolder()))
        EXPECT_EQ(name.rfind(".first.bin.upload-", 0), 0u) << name;
}

// What transfers cut short by a crash or a dead server left goes when the browser opens or
// lists the folder, except a partial file a running download holds; files that only look like
// a transfer's are real files on both sides.
TEST_F(CloudDiskTransfers, LeftoversOfDeadTransfersGoAndLookAlikesStay) {
    fs::create_directories(downloads());
    auto crashed = smb::createPartialDownloadFile(downloads() + "/lecture.mp4");
    ASSERT_TRUE(crashed);
    ::close(crashed->fd);  // the console that made it is gone
    auto running = smb::createPartialDownloadFile(downloads() + "/clip.mp4");
    ASSERT_TRUE(running);  // held like a download of another browser
    writeFile(downloads() + "/.mine.part-2024ab", "mine");
    writeFile(disk(".old.bin.upload-0123ABCD"), "part of an upload");
    fs::last_write_time(
        disk(".old.bin.upload-0123ABCD"),
        fs::last_write_time(disk(".old.bin.upload-0123ABCD")) - std::chrono::hours(2));
    writeFile(disk(".notes.part-2024ab"), "real notes");
    writeFile(disk(".notes.upload-0123abcd"), "real too");
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));

    EXPECT_FALSE(fs::exists(crashed->path));
    EXPECT_TRUE(fs::exists(running->path));
    EXPECT_EQ(listedNames(),
              (std::vector<std::string>{".notes.part-2024ab", ".notes.upload-0123abcd"}));
    EXPECT_FALSE(fs::exists(disk(".old.bin.upload-0123ABCD")));

    select({".notes.part-2024ab"});
    m_browser->downloadAction(m_browser->toolBar()->downloadBtn());
    ASSERT_TRUE(settle("the download", [&] { return m_browser->selectedIndexs().empty(); }));
    EXPECT_EQ(readFile(downloads() + "/.notes.part-2024ab"), "real notes");
    std::vector<std::string> local;
    for (const auto& item : SMBFileMgrCenter::getDownloadItem(kAccount))
        local.push_back(item->name.value_or(""));
    std::sort(local.begin(), local.end());
    EXPECT_EQ(local, (std::vector<std::string>{".mine.part-2024ab", ".notes.part-2024ab"}));
    ::close(running->fd);
}

TEST_F(CloudDiskTransfers, TheUploadButtonOpensTheChooserThatClosesOnBackAndOnConfirm) {
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));
    localFile("notes.txt", "class notes");
    watchNavigationBar();

    fnd::Ref<UploadView> chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->superview(), m_root->view());
    EXPECT_EQ(chooser->frame(), m_root->view()->bounds());
    EXPECT_EQ(chooser->uploadDirLbl()->text(),
              fnd::stringWithFormat(text("uploadTo"), m_browser->getUptoStr()));
    EXPECT_EQ(m_barPosts, std::vector<bool>{true}) << "a student's bar is hidden";
    tap(chooser->backBtn());
    runUntilIdle();
    EXPECT_FALSE(chooserShown());
    EXPECT_EQ(m_barPosts, (std::vector<bool>{true, false}));

    chooser = openChooser();
    ASSERT_TRUE(chooser);
    tap(chooser->localDownloadBtn());
    runUntilIdle();
    ASSERT_EQ(chooser->localDownloadItemArr().size(), 1u);
    chooser->itemIndexDidSelected(0, true);
    tap(chooser->confirmBtn());
    runUntilIdle();
    EXPECT_FALSE(chooserShown()) << "the chooser closes on confirm";
    ASSERT_TRUE(relisted({"notes.txt"}));
    EXPECT_EQ(readFile(disk("notes.txt")), "class notes");
    EXPECT_EQ(m_barPosts, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(tips().empty());
}

TEST_F(CloudDiskPhotoTransfers, PhotosGoUpInTheOrderChosenInPiecesReplacingOnlyWhatWasConfirmed) {
    writeFile(disk("same.png"), "remote original");
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));
    ASSERT_TRUE(photofixture::writeNoise(inAlbum("big.png"), 256, 256));
    ASSERT_TRUE(photofixture::writePicture(inAlbum("same.png"), 64, 48, 0x3366CC));
    ASSERT_TRUE(photofixture::writePicture(inAlbum("late.png"), 64, 48, 0xCC6633));
    photofixture::age(inAlbum("big.png"), 10);
    photofixture::age(inAlbum("same.png"), 20);
    photofixture::age(inAlbum("late.png"), 30);
    ASSERT_GT(fs::file_size(inAlbum("big.png")), 3 * PHAssetResourceManager::kPieceSize);

    ASSERT_NO_FATAL_FAILURE(choosePhotos({2, 1, 0}));  // late, same, big
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(prompts()[0]->names(), std::vector<std::string>{"same.png"});
    tap(prompts()[0]->cancelButton());
    runUntilIdle();
    EXPECT_TRUE(m_browser->uploadList().empty());
    EXPECT_EQ(namesIn(m_server->diskFolder()), std::vector<std::string>{"same.png"})
        << "cancel uploads nothing";

    // A name that appears after the listing is kept: only the prompt's names are replaced.
    writeFile(disk("late.png"), "someone else's");
    ASSERT_NO_FATAL_FAILURE(choosePhotos({2, 1, 0}));
    ASSERT_EQ(prompts().size(), 1u);
    tap(prompts()[0]->replaceButton());
    ASSERT_TRUE(uploadsEnded());
    EXPECT_EQ(m_browser->uploadsStarted,
              (std::vector<std::string>{"late.png", "same.png", "big.png"}));
    EXPECT_GE(m_browser->uploadReports["big.png"], 4) << "sent in pieces";
    EXPECT_TRUE(readFile(disk("big.png")) == readFile(inAlbum("big.png")));
    EXPECT_TRUE(readFile(disk("same.png")) == readFile(inAlbum("same.png")));
    EXPECT_EQ(readFile(disk("late.png")), "someone else's");
    EXPECT_EQ(tips(), std::vector<std::string>{"late.png " + text("uploadFailed")});
    EXPECT_EQ(namesIn(m_server->diskFolder()),
              (std::vector<std::string>{"big.png", "late.png", "same.png"}))
        << "no temporary file is left";
    EXPECT_NE(listedNames(), (std::vector<std::string>{"big.png", "late.png", "same.png"}))
        << "listed again only a moment after the last photo";
    advance(CloudDiskBaseMainView::kAssetRelistDelay);
    ASSERT_TRUE(relisted({"big.png", "late.png", "same.png"}));
}

// The pictures folder's subfolders are part of the library; hidden ones are not.
TEST_F(CloudDiskPhotoTransfers, APictureFromASubfolderOfThePicturesFolderGoesUp) {
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));
    fs::create_directories(m_album / "Holidays/2026");
    fs::create_directories(m_album / ".thumbnails");
    ASSERT_TRUE(photofixture::writePicture(inAlbum("Holidays/2026/beach.png"), 64, 48, 0x3366CC));
    ASSERT_TRUE(photofixture::writePicture(inAlbum(".thumbnails/cache.png"), 8, 8, 0x000000));
    const fnd::Ref<UploadView> chooser = openChooser();
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->albumArr().size(), 1u);
    ASSERT_NO_FATAL_FAILURE(tapTile(chooser.get(), 0));
    tap(chooser->confirmBtn());
    runUntilIdle();
    ASSERT_TRUE(uploadsEnded());
    advance(CloudDiskBaseMainView::kAssetRelistDelay);
    ASSERT_TRUE(relisted({"beach.png"}));
    EXPECT_TRUE(readFile(disk("beach.png")) == readFile(inAlbum("Holidays/2026/beach.png")));
    EXPECT_TRUE(tips().empty());
}

TEST_F(CloudDiskPhotoTransfers, CancellingAConfirmedPhotoReplaceKeepsTheRemoteOriginal) {
    writeFile(disk("big.png"), "remote original");
    ASSERT_NO_FATAL_FAILURE(openBrowser(*m_server));
    ASSERT_TRUE(photofixture::writeNoise(inAlbum("big.png"), 256, 256));
    ASSERT_TRUE(photofixture::writePicture(inAlbum("next.png"), 64, 48, 0x3366CC));
    photofixture::age(inAlbum("big.png"), 10);
    photofixture::age(inAlbum("next.png"), 20);
    bool cancelled = false;
    m_browser->onFirstProgress = [&](const std::string& name) {
        // A failed big.png leaves only its tip before the queue moves on.
        ASSERT_EQ(name, "big.png") << testing::PrintToString(tips());
        EXPECT_EQ(m_browser->progressView()->titleLbl()->text(), text("uploading"));
        EXPECT_EQ(m_browser->progressView()->fileNameLbl()->text(), "big.png");
        tap(m_browser->progressView()->cancelBtn());
        cancelled = true;
    };
    ASSERT_NO_FATAL_FAILURE(choosePhotos({0, 1}));
    ASSERT_EQ(prompts().size(), 1u);
    tap(prompts()[0]->replaceButton());
    ASSERT_NO_FATAL_FAILURE(expectOriginalKeptAfterCancel("big.png", cancelled));
    EXPECT_TRUE(tips().empty());
}

}  // namespace
