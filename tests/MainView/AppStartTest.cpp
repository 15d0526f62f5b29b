// Start-up: the delegate's steps in order and what the application's records keep of them,
// the keep-alive looping its silent sound once, the background task hand-over, the badge reset
// by a local notification, and the root controller choosing the login screens by idiom or the
// console once an account is current.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "App/AppDelegate.h"
#include "App/AppNavigationController.h"
#include "App/BackgroundRun.h"
#include "App/ConsoleOptions.h"
#include "App/RootViewController.h"
#include "App/SessionReport.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibTeacherFrame/DocumentsLock.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "Platform/Foundation/DamagedFiles.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "Platform/UIKit/Services/AVAudioPlayer.h"
#include "Platform/UIKit/Services/AVAudioSession.h"
#include "View/MainView/MainViewController.h"
#include "tests/support/ClassroomUITest.h"

namespace {

// The session report's lines: a battery level beyond 100 is unknown, never a figure; the
// channel lines say the class waits for another teacher and comes back.
TEST(SessionReportTest, AnUndeliveredMessageIsOneLineNamingWhoHasNotGotIt) {
    EXPECT_EQ(SessionReport::UndeliveredLine("Lunch at noon", {"Ann", "Bo"}),
              "not delivered: \"Lunch at noon\" to Ann, Bo");
    EXPECT_EQ(SessionReport::UndeliveredLine("Page 12\nthen 13\t\x1b[2J", {"Cy"}),
              "not delivered: \"Page 12 then 13  [2J\" to Cy")
        << "its line breaks and controls do not break or steer the report";
    EXPECT_EQ(SessionReport::UndeliveredLine("Anyone there?", {}),
              "not delivered: \"Anyone there?\" to no one");
}

TEST(SessionReportTest, BatteryAndChannelLines) {
    EXPECT_EQ(SessionReport::BatteryLine("Ana (10.0.0.1)", 55u << 16),
              "battery:       Ana (10.0.0.1) at 55%");
    EXPECT_EQ(SessionReport::BatteryLine("Ana (10.0.0.1)", 100u << 16 | 1),
              "battery:       Ana (10.0.0.1) at 100%");
    EXPECT_EQ(SessionReport::BatteryLine("Ana (10.0.0.1)", 33416u << 16),
              "battery:       Ana (10.0.0.1) unknown");
    EXPECT_EQ(SessionReport::BatteryLine("Ana (10.0.0.1)", 101u << 16),
              "battery:       Ana (10.0.0.1) unknown");
    EXPECT_NE(SessionReport::ChannelLine(true).find("waits"), std::string::npos);
    EXPECT_NE(SessionReport::ChannelLine(false).find("ours again"), std::string::npos);
}

// The command line: without an account named, the login screen chooses one; a run time must be
// a number above zero.
TEST(ConsoleOptionsTest, AccountAndRunTime) {
    struct Row {
        std::vector<const char*> args;
        bool bad;
        double seconds;
        const char* teacher;
    } const rows[] = {
        {{}, false, 0, ""},
        {{"--teacher", "Ann", "--seconds", "2.5"}, false, 2.5, "Ann"},
        {{"--seconds", "abc"}, true, 0, ""},
        {{"--seconds", "-1"}, true, -1, ""},
        {{"--seconds", "0"}, true, 0, ""},
        {{"--seconds", "3s"}, true, 3, ""},
    };
    for (const Row& row : rows) {
        std::vector<char*> argv = {const_cast<char*>("classroom-teacher")};
        for (const char* a : row.args) argv.push_back(const_cast<char*>(a));
        const ConsoleOptions o = ConsoleOptions::parse(static_cast<int>(argv.size()), argv.data());
        SCOPED_TRACE(row.args.empty() ? "" : row.args.back());
        EXPECT_EQ(o.bad, row.bad);
        EXPECT_EQ(o.seconds, row.seconds);
        EXPECT_EQ(o.teacher, row.teacher);
    }
}

class AppStartTest : public uik::test::UITestCase {
protected:
    void TearDown() override {
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
        uik::StoryboardRegistry::removeAllForTesting();
        UITestCase::TearDown();
    }
};

TEST_F(AppStartTest, LaunchRunsItsStepsInOrderAndLeavesTheirRecords) {
    auto classroom = Classroom::create(fnd::AppPaths::documents());
    auto delegate = fnd::make<AppDelegate>(classroom.get());
    UIApplication* app = UIApplication::sharedApplication();
    ASSERT_TRUE(delegate->applicationDidFinishLaunchingWithOptions(app, {}));
    runUntilIdle();

    EXPECT_EQ(
        delegate->steps(),
        (std::vector<std::string>{"notification settings", "status bar", "log level", "keep-alive",
                                  "window", "popup host", "damaged files", "background task"}));
    EXPECT_EQ(notificationSettings(), 7u);
    EXPECT_FALSE(app->isStatusBarHidden());
    EXPECT_EQ(app->statusBarStyle(), 0);
    EXPECT_EQ(backgroundTaskCount(), 1u);
    EXPECT_NE(delegate->backgroundTaskId(), UIBackgroundTaskInvalid);

    ASSERT_NE(delegate->window(), nullptr);
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    EXPECT_EQ(delegate->window()->backgroundColor()->description(),
              MainViewController::applicationColour()->description());
    auto* navigation =
        dynamic_cast<AppNavigationController*>(uik::rootViewController(delegate->window()));
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_FALSE(navigation->viewControllers().empty());
    EXPECT_NE(dynamic_cast<RootViewController*>(navigation->viewControllers().front()), nullptr);
    EXPECT_EQ(TopView::getSuperView(), navigation->view());

    AVAudioPlayer* player = BackgroundRun::ShareInstance()->audioPlayer();
    ASSERT_NE(player, nullptr) << "the bundle's SilenceMusic.m4a";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->numberOfLoops(), -1);
    EXPECT_EQ(player->volume(), 1.0f);
    AVAudioSession* session = AVAudioSession::sharedInstance();
    EXPECT_EQ(session->category(), AVAudioSessionCategoryPlayback);
    EXPECT_EQ(session->categoryOptions(), AVAudioSessionCategoryOptionDuckOthers);
    EXPECT_TRUE(session->isActive());
    BackgroundRun::ShareInstance()->setBackgroundMode();  // once only
    EXPECT_EQ(BackgroundRun::ShareInstance()->audioPlayer(), player);
    EXPECT_FALSE(BackgroundRun::ShareInstance()->audioRecorder()) << "nothing starts one";

    app->setApplicationIconBadgeNumber(4);
    delegate->applicationDidReceiveLocalNotification(app, nullptr);
    EXPECT_EQ(badge(), 0);
}

// A file found damaged before the window was up is told over it once it is; a later one as it
// is found, each once.
TEST_F(AppStartTest, DamagedFilesKeptAsideAreToldInAnAlert) {
    expectDiag("files", "cannot be read whole");
    expectDiag("files", "was a directory");
    fnd::DamagedFiles::take();
    const std::string documents = fnd::AppPaths::documents();
    std::ofstream(documents + "/loginAccount.xml") << "<LoginAccounts><accounts><acc";
    auto classroom = Classroom::create(documents);
    auto delegate = fnd::make<AppDelegate>(classroom.get());
    ASSERT_TRUE(
        delegate->applicationDidFinishLaunchingWithOptions(UIApplication::sharedApplication(), {}));
    runUntilIdle();
    EventMessageView* messages = EventMessageView::shareInstance();
    ASSERT_NE(messages->alertView(), nullptr);
    EXPECT_EQ(messages->alertView()->title(), oc::localizedText("file_damaged_title"));
    const std::string first = messages->alertView()->message();
    EXPECT_NE(first.find("The teacher accounts"), std::string::npos) << first;
    EXPECT_NE(first.find("loginAccount.xml.damaged-"), std::string::npos) << first;
    messages->dismissWithAnimation(false);

    std::ofstream(documents + "/config.xml") << "<preferences><AutoConnect value=";
    OrvPreferencesDocument options(documents);
    runUntilIdle();
    ASSERT_NE(messages->alertView(), nullptr);
    const std::string second = messages->alertView()->message();
    EXPECT_NE(second.find("config.xml.damaged-"), std::string::npos) << second;
    EXPECT_EQ(second.find("loginAccount.xml"), std::string::npos) << second;
    messages->dismissWithAnimation(false);

    // Something else at a file's place is told for what it was, not as a file read in part.
    const std::string folder = documents + "/other-documents";
    std::filesystem::create_directories(folder + "/classroom-teacher.lock/inside");
    const DocumentsLock lock = DocumentsLock::take(folder);
    ASSERT_EQ(lock.state(), DocumentsLock::State::kHeld) << lock.problem();
    runUntilIdle();
    ASSERT_NE(messages->alertView(), nullptr);
    const std::string third = messages->alertView()->message();
    EXPECT_NE(third.find("The documents folder's lock was a directory. It is kept as "
                         "“classroom-teacher.lock.damaged-"),
              std::string::npos)
        << third;
    EXPECT_NE(third.find("”, and a new one is made."), std::string::npos) << third;
    EXPECT_EQ(third.find("read whole"), std::string::npos) << third;
    messages->dismissWithAnimation(false);
}

// At termination, while the application object lives, the window goes and every screen on it
// with it: nothing that owns widgets is left for after the application.
TEST_F(AppStartTest, TerminationLetsTheWindowAndItsScreensGo) {
    auto classroom = Classroom::create(fnd::AppPaths::documents());
    auto delegate = fnd::make<AppDelegate>(classroom.get());
    UIApplication* app = UIApplication::sharedApplication();
    app->setDelegate(delegate);
    ASSERT_TRUE(delegate->applicationDidFinishLaunchingWithOptions(app, {}));
    runUntilIdle();
    fnd::Weak<UIWindow> window(delegate->window());
    fnd::Weak<UIViewController> root(uik::rootViewController(delegate->window()));
    ASSERT_TRUE(window.lock() && root.lock());

    app->terminate();
    runUntilIdle();
    EXPECT_EQ(delegate->window(), nullptr);
    EXPECT_TRUE(app->windows().empty());
    EXPECT_EQ(TopView::getSuperView(), nullptr);
    EXPECT_FALSE(window.lock()) << "the window outlives the termination";
    EXPECT_FALSE(root.lock()) << "a screen outlives the termination";
}

TEST_F(AppStartTest, ABackgroundTaskEndsItsPredecessorButNeverTheInvalidOne) {
    const auto first = AppDelegate::backgroundPlayerID(UIBackgroundTaskInvalid);
    EXPECT_EQ(backgroundTaskCount(), 1u);
    const auto second = AppDelegate::backgroundPlayerID(first);
    EXPECT_NE(second, first);
    EXPECT_EQ(backgroundTaskCount(), 1u) << "the first one ended";
}

TEST_F(AppStartTest, TheRecorderIsKeptAsItsSettingsAndStartsOnce) {
    BackgroundRun* keepAlive = BackgroundRun::ShareInstance();
    keepAlive->startAudioRecorder();
    ASSERT_TRUE(keepAlive->audioRecorder());
    EXPECT_EQ(keepAlive->audioRecorder()->channels, 2);
    EXPECT_EQ(keepAlive->audioRecorder()->sampleRate, 44100.0);
    EXPECT_EQ(keepAlive->audioRecorder()->path, fnd::AppPaths::documents() + "/audio.caf");
    EXPECT_EQ(AVAudioSession::sharedInstance()->category(), AVAudioSessionCategoryPlayAndRecord);
}

TEST_F(AppStartTest, WithoutAnAccountTheRootShowsTheLoginScreensOfTheIdiom) {
    for (const char* name : {"LoginStoryboard", "LoginStoryboardPhone"}) {
        uik::StoryboardRegistry::add(name, "login", {{"login", [name] {
                                                          auto vc = fnd::make<UIViewController>();
                                                          vc->setTitle(name);
                                                          return fnd::Ref<UIViewController>(vc);
                                                      }}});
    }
    auto classroom = Classroom::create(fnd::AppPaths::documents());
    for (const auto idiom : {UIUserInterfaceIdiomPad, UIUserInterfaceIdiomPhone}) {
        UIDevice::currentDevice().setUserInterfaceIdiom(idiom);
        auto root = fnd::make<RootViewController>(classroom.get());
        auto navigation = fnd::make<AppNavigationController>();
        navigation->initWithRootViewController(root.get());
        setRoot(navigation.get());
        advance(1);
        ASSERT_EQ(navigation->viewControllers().size(), 2u) << idiom;
        EXPECT_EQ(navigation->topViewController()->title(),
                  idiom == UIUserInterfaceIdiomPad ? "LoginStoryboard" : "LoginStoryboardPhone");
    }
}

using classroom_ui::ClassroomUITest;

TEST_F(ClassroomUITest, OnceAnAccountIsCurrentTheRootPushesTheConsole) {
    startClass(1);
    ASSERT_TRUE(classroom().currentAccount());
    auto root = fnd::make<RootViewController>(&classroom());
    auto navigation = fnd::make<AppNavigationController>();
    navigation->initWithRootViewController(root.get());
    setRoot(navigation.get());
    advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<MainViewController*>(navigation->topViewController()), nullptr);
}

// The console lives as long as the session: Escape with nothing above it is taken at the root
// and changes nothing, however often; a page pushed over it is left by Escape, and only it.
TEST_F(ClassroomUITest, EscapeNeverPopsTheConsoleOnlyAPagePushedOverIt) {
    startClass(1);
    auto root = fnd::make<RootViewController>(&classroom());
    auto navigation = fnd::make<AppNavigationController>();
    navigation->initWithRootViewController(root.get());
    setRoot(navigation.get());
    advance(1);
    auto* console = dynamic_cast<MainViewController*>(navigation->topViewController());
    ASSERT_NE(console, nullptr);
    for (int press = 0; press < 2; ++press) {
        pressEscape();
        advance(1);
        EXPECT_EQ(navigation->topViewController(), console) << "press " << press;
        EXPECT_EQ(navigation->viewControllers().size(), 2u) << "press " << press;
    }
    auto page = fnd::make<UIViewController>();
    navigation->pushViewControllerAnimated(page.get(), false);
    advance(1);
    pressEscape();
    advance(1);
    EXPECT_EQ(navigation->topViewController(), console);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

}  // namespace
