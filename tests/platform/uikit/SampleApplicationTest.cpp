// The headless sample application, screen by screen: a multi-selection collection, a local
// notification that sets the badge, the photo-folder album, an open-in request, a looping
// player on the virtual clock and the application-state notifications. Each screen leaves a
// snapshot.
#include <sys/stat.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/App/ExternalOpener.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Services/AVAudioPlayer.h"
#include "Platform/UIKit/Services/AVPlayerViewController.h"
#include "Platform/UIKit/Services/Photos.h"
#include "Platform/UIKit/Services/UIDocumentInteractionController.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

namespace fs = std::filesystem;
using uik::test::UITestCase;

class SampleApplicationTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        UIApplication::sharedApplication()->resetForTesting();
        uik::ExternalOpener::shared().setRecording(true);
        uik::ExternalOpener::shared().clearRecorded();
        uik::setNullAudioOutput(true);
        uik::clearPlayedSounds();
        m_dir = fs::temp_directory_path() / ("sample-app-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        UIApplication::sharedApplication()->resetForTesting();
        fs::remove_all(m_dir);
        UITestCase::TearDown();
    }
    fs::path m_dir;
};

class Tile : public UICollectionViewCell {};

class Gallery : public UIViewController,
                public UICollectionViewDataSource,
                public UICollectionViewDelegateFlowLayout {
public:
    std::vector<std::string> log;
    fnd::Ref<UICollectionView> collection;
    void viewDidLoad() override {
        auto layout = fnd::make<UICollectionViewFlowLayout>();
        layout->setItemSize({200, 150});
        layout->setSectionInset({20, 20, 20, 20});
        collection = fnd::make<UICollectionView>();
        collection->initWithFrameCollectionViewLayout(view()->bounds(), layout.get());
        collection->registerClassForCellWithReuseIdentifier<Tile>("tile");
        collection->setAllowsMultipleSelection(true);
        collection->setDataSource(this);
        collection->setDelegate(this);
        view()->addSubview(collection.get());
    }
    NSInteger collectionViewNumberOfItemsInSection(UICollectionView*, NSInteger) override {
        return 30;
    }
    fnd::Ref<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView* cv,
                                                                        NSIndexPath ip) override {
        auto cell = cv->dequeueReusableCellWithReuseIdentifierForIndexPath("tile", ip);
        cell->setBackgroundColor(
            UIColor::colorWithWhiteAlpha(0.3 + 0.02 * static_cast<double>(ip.item()), 1));
        auto sel = fnd::make<UIView>();
        sel->initWithFrame(CGRectZero);
        sel->setBackgroundColor(uik::systemBlue());
        cell->setSelectedBackgroundView(sel.get());
        return cell;
    }
    void collectionViewDidSelectItemAtIndexPath(UICollectionView*, NSIndexPath ip) override {
        log.push_back("select " + std::to_string(ip.item()));
    }
    void collectionViewDidDeselectItemAtIndexPath(UICollectionView*, NSIndexPath ip) override {
        log.push_back("deselect " + std::to_string(ip.item()));
    }
};

TEST_F(SampleApplicationTest, CollectionSelectsSeveralItemsAndReusesCells) {
    auto gallery = fnd::make<Gallery>();
    uik::setRootViewController(window(), gallery.get());
    runUntilIdle();
    UICollectionView* cv = gallery->collection.get();
    // Four 200-pt items fit in 984 pt at 10-pt spacing; the leftover spreads between them.
    EXPECT_EQ(cv->frameForItemAtIndexPath({0, 1}), CGRectMake(20 + 200 + 184.0 / 3, 20, 200, 150));
    EXPECT_EQ(cv->frameForItemAtIndexPath({0, 4}), CGRectMake(20, 180, 200, 150));
    EXPECT_EQ(cv->visibleCells().size(), 20u);  // five rows of four reach into 768 pt
    for (NSInteger i : {0, 5, 6}) tap(cv->cellForItemAtIndexPath({0, i}));
    tap(cv->cellForItemAtIndexPath({0, 5}));
    EXPECT_EQ(gallery->log,
              (std::vector<std::string>{"select 0", "select 5", "select 6", "deselect 5"}));
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<NSIndexPath>{{0, 0}, {0, 6}}));
    snapshot("sample-collection");
    cv->setContentOffset({0, 800});
    runUntilIdle();
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 0}), nullptr);
    EXPECT_NE(cv->cellForItemAtIndexPath({0, 28}), nullptr);
    EXPECT_LE(cv->visibleCells().size(), 24u);
}

class AppDelegate : public NSObject, public UIApplicationDelegate {
public:
    std::vector<std::string> log;
    void applicationDidReceiveLocalNotification(UIApplication*, UILocalNotification* n) override {
        log.push_back("notified " + n->alertBody());
    }
    void applicationWillResignActive(UIApplication*) override { log.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication*) override { log.push_back("background"); }
    void applicationWillEnterForeground(UIApplication*) override { log.push_back("foreground"); }
    void applicationDidBecomeActive(UIApplication*) override { log.push_back("active"); }
};

TEST_F(SampleApplicationTest, LocalNotificationSetsTheBadgeAtItsFireDate) {
    UIApplication* app = UIApplication::sharedApplication();
    auto delegate = fnd::make<AppDelegate>();
    app->setDelegate(delegate);
    app->registerUserNotificationSettings(UIUserNotificationTypeBadge |
                                          UIUserNotificationTypeAlert);
    auto n = fnd::make<UILocalNotification>();
    n->setFireDate(NSDate::dateWithTimeIntervalSinceNow(5));
    n->setAlertBody("Class ends in 5 minutes");
    n->setApplicationIconBadgeNumber(3);
    app->scheduleLocalNotification(n.get());
    auto cancelled = fnd::make<UILocalNotification>();
    cancelled->setFireDate(NSDate::dateWithTimeIntervalSinceNow(2));
    cancelled->setApplicationIconBadgeNumber(9);
    app->scheduleLocalNotification(cancelled.get());
    app->cancelLocalNotification(cancelled.get());
    EXPECT_EQ(app->scheduledLocalNotifications(), (std::vector<UILocalNotification*>{n.get()}));
    advance(4.9);
    EXPECT_EQ(app->applicationIconBadgeNumber(), 0);
    advance(0.1);
    EXPECT_EQ(app->applicationIconBadgeNumber(), 3);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"notified Class ends in 5 minutes"}));
    EXPECT_TRUE(app->scheduledLocalNotifications().empty());
    EXPECT_NE(findByIdentifier("uik.notificationBanner"), nullptr);
    snapshot("sample-notification-banner");
    advance(3);
    EXPECT_EQ(findByIdentifier("uik.notificationBanner"), nullptr);

    EXPECT_EQ(app->beginBackgroundTaskWithExpirationHandler({}), 1u);
    EXPECT_EQ(app->beginBackgroundTaskWithExpirationHandler({}), 2u);
    app->endBackgroundTask(1);
    EXPECT_EQ(app->backgroundTaskCount(), 1u);
}

// A new banner replaces the one shown and lives its own 3 s; no banner takes the touches
// meant for the controls under it.
TEST_F(SampleApplicationTest, NewBannerReplacesTheShownOneAndLetsTouchesThrough) {
    UIApplication* app = UIApplication::sharedApplication();
    int taps = 0;
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(0, 20, 200, 44));
    button->addActionForControlEvents([&taps](UIControl*) { ++taps; }, UIControlEventTouchUpInside);
    window()->addSubview(button.get());
    for (const char* body : {"Hugo raised a hand.", "Frozen screens"}) {
        auto n = fnd::make<UILocalNotification>();
        n->setAlertBody(body);
        app->presentLocalNotificationNow(n.get());
        advance(2);
    }
    std::vector<std::string> shown;
    for (UILabel* label : findAll<UILabel>())
        if (label->accessibilityIdentifier() == "uik.notificationBanner")
            shown.push_back(label->text());
    EXPECT_EQ(shown, (std::vector<std::string>{"  Frozen screens"}));
    tapAt(CGPointMake(100, 40));
    EXPECT_EQ(taps, 1) << "the control under the banner takes the tap";
    advance(0.9);
    EXPECT_NE(findByIdentifier("uik.notificationBanner"), nullptr) << "its own 3 s";
    advance(0.2);
    EXPECT_EQ(findByIdentifier("uik.notificationBanner"), nullptr);
}

// An application with its own place for notices shows the text there, and no banner.
TEST_F(SampleApplicationTest, ABannerPresenterTakesTheTextInsteadOfTheBanner) {
    UIApplication* app = UIApplication::sharedApplication();
    std::vector<std::string> presented;
    app->setBannerPresenter([&](const std::string& text) { presented.push_back(text); });
    auto n = fnd::make<UILocalNotification>();
    n->setAlertBody("Hugo raised a hand.");
    app->presentLocalNotificationNow(n.get());
    EXPECT_EQ(presented, (std::vector<std::string>{"Hugo raised a hand."}));
    EXPECT_EQ(findByIdentifier("uik.notificationBanner"), nullptr);
}

TEST_F(SampleApplicationTest, StateChangesPostInThePlatformsOrder) {
    UIApplication* app = UIApplication::sharedApplication();
    auto delegate = fnd::make<AppDelegate>();
    app->setDelegate(delegate);
    std::vector<std::string> posted;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "UIApplicationDidEnterBackgroundNotification", nullptr, nullptr,
        [&](NSNotification* n) { posted.push_back(n->name()); });
    app->moveToState(UIApplicationStateBackground);
    app->moveToState(UIApplicationStateActive);
    EXPECT_EQ(delegate->log,
              (std::vector<std::string>{"resign", "background", "foreground", "active"}));
    EXPECT_EQ(posted, (std::vector<std::string>{"UIApplicationDidEnterBackgroundNotification"}));
}

void writePng(const fs::path& p, int w, int h, Qt::GlobalColor colour, int mtimeOffset) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(QString::fromStdString(p.string()), "PNG"));
    const auto t = fs::file_time_type::clock::now() + std::chrono::seconds(mtimeOffset);
    fs::last_write_time(p, t);
}

TEST_F(SampleApplicationTest, PhotoFolderAlbumListsAndDeliversAnImage) {
    writePng(m_dir / "later.png", 320, 240, Qt::blue, 0);
    writePng(m_dir / "earlier.png", 64, 48, Qt::red, -60);
    std::ofstream(m_dir / "notes.txt") << "not a picture";
    PHPhotoLibrary::setRootFolder(m_dir.string());
    auto albums = PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(
        PHAssetCollectionTypeSmartAlbum, PHAssetCollectionSubtypeSmartAlbumUserLibrary);
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(albums[0]->localizedTitle(), "All Photos");
    auto assets = PHAsset::fetchAssetsInAssetCollectionOptions(albums[0].get());
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0]->filename(), "earlier.png");
    EXPECT_EQ(assets[1]->pixelWidth(), 320);
    EXPECT_EQ(assets[1]->mediaType(), PHAssetMediaTypeImage);

    CGSize delivered{0, 0};
    int calls = 0;
    PHImageManager::defaultManager()->requestImageForAssetTargetSizeContentModeOptionsResultHandler(
        assets[1].get(), {100, 100}, PHImageContentModeAspectFit, {},
        [&](UIImage* img, const fnd::Dictionary&) {
            ++calls;
            if (img) delivered = img->size();
        });
    EXPECT_EQ(calls, 0);  // delivered on the main queue, not inline
    const auto cancelled = PHImageManager::defaultManager()
                               ->requestImageForAssetTargetSizeContentModeOptionsResultHandler(
                                   assets[0].get(), {100, 100}, PHImageContentModeAspectFit, {},
                                   [&](UIImage*, const fnd::Dictionary&) { ++calls; });
    PHImageManager::defaultManager()->cancelImageRequest(cancelled);
    runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(delivered, CGSizeMake(100, 75));
    auto view = fnd::make<UIImageView>();
    view->initWithImage(UIImage::imageWithContentsOfFile((m_dir / "later.png").string()));
    window()->addSubview(view.get());
    runUntilIdle();
    snapshot("sample-photo");
    PHPhotoLibrary::setRootFolder({});
}

TEST_F(SampleApplicationTest, OpenInHandsPlainFilesToTheOpenerOnly) {
    const fs::path doc = m_dir / "homework.pdf";
    std::ofstream(doc) << "%PDF-1.4";
    ::chmod(doc.c_str(), 0644);
    const fs::path script = m_dir / "run.sh";
    std::ofstream(script) << "#!/bin/sh";
    ::chmod(script.c_str(), 0755);
    auto anchor = UIButton::buttonWithType(UIButtonTypeSystem);
    anchor->setFrame(CGRectMake(400, 300, 100, 40));
    window()->addSubview(anchor.get());
    runUntilIdle();

    auto refused = UIDocumentInteractionController::interactionControllerWithURL(script.string());
    EXPECT_FALSE(
        refused->presentOpenInMenuFromRectInViewAnimated(anchor->bounds(), anchor.get(), true));

    auto open =
        UIDocumentInteractionController::interactionControllerWithURL("file://" + doc.string());
    EXPECT_EQ(open->name(), "homework.pdf");
    EXPECT_EQ(open->UTI(), "application/pdf");
    ASSERT_TRUE(
        open->presentOpenInMenuFromRectInViewAnimated(anchor->bounds(), anchor.get(), true));
    runUntilIdle();
    snapshot("sample-open-in");
    tap(buttonTitled("Open with default application"));
    EXPECT_EQ(uik::ExternalOpener::shared().openedURLs(),
              (std::vector<std::string>{"file://" + doc.string()}));
    EXPECT_FALSE(open->isMenuVisible());
    expectDiag("uikit", "refused to open");
    EXPECT_FALSE(UIApplication::sharedApplication()->openURL("javascript:alert(1)"));
    EXPECT_TRUE(UIApplication::sharedApplication()->openURL("https://example.org/manual"));
}

// A 16-bit mono WAV of `seconds` of silence at 8 kHz.
void writeWav(const fs::path& p, double seconds) {
    const uint32_t rate = 8000, samples = static_cast<uint32_t>(rate * seconds), data = samples * 2;
    std::ofstream f(p, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) f.put(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        f.put(static_cast<char>(v));
        f.put(static_cast<char>(v >> 8));
    };
    f << "RIFF";
    u32(36 + data);
    f << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f << "data";
    u32(data);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
}

class PlayerRecorder : public NSObject, public AVAudioPlayerDelegate {
public:
    int finished = 0;
    void audioPlayerDidFinishPlayingSuccessfully(AVAudioPlayer*, bool ok) override {
        finished += ok ? 1 : 0;
    }
};

TEST_F(SampleApplicationTest, LoopingPlayerFinishesOnTheVirtualClock) {
    writeWav(m_dir / "keepalive.wav", 0.5);
    auto player = fnd::make<AVAudioPlayer>();
    fnd::Ref<NSError> error;
    ASSERT_NE(player->initWithContentsOfURLError((m_dir / "keepalive.wav").string(), &error),
              nullptr);
    EXPECT_DOUBLE_EQ(player->duration(), 0.5);
    auto rec = fnd::make<PlayerRecorder>();
    player->setDelegate(rec.get());
    player->setNumberOfLoops(2);  // three plays
    ASSERT_TRUE(player->play());
    advance(1.2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.2, 1e-9);
    advance(0.3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(rec->finished, 1);
    EXPECT_EQ(uik::playedSounds(), (std::vector<std::string>{"keepalive.wav"}));

    // A pause holds the position; the finish moves with it.
    player->setNumberOfLoops(0);
    player->play();
    advance(0.2);
    player->pause();
    advance(5);
    EXPECT_EQ(rec->finished, 1);
    player->play();
    advance(0.3);
    EXPECT_EQ(rec->finished, 2);

    std::ofstream(m_dir / "bad.wav") << "RIFF\x10\0\0\0WAVEdata";
    expectDiag("media", "bad.wav");
    EXPECT_EQ(fnd::make<AVAudioPlayer>()->initWithContentsOfURLError((m_dir / "bad.wav").string(),
                                                                     &error),
              nullptr);
    EXPECT_TRUE(error);

    auto movie = fnd::make<AVPlayerViewController>();
    movie->setPlayer(AVPlayer::playerWithURL((m_dir / "keepalive.wav").string()));
    uik::setRootViewController(window(), movie.get());
    runUntilIdle();
    snapshot("sample-player");
    tap(buttonTitled("▶ Play"));
    EXPECT_EQ(movie->player()->playCount(), 1);
}

}  // namespace
