// The UI harness itself: the assembled bundle without any set-up, the top alert and popover
// found and answered, the root and top controllers, and recorders that start empty.
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class HarnessTest : public UITestCase {};

struct AlertAnswer : NSObject, UIAlertViewDelegate {
    NSInteger clicked = -1;
    void alertViewClickedButtonAtIndex(UIAlertView*, NSInteger index) override { clicked = index; }
};

TEST_F(HarnessTest, TheBuildsBundleIsFoundWithoutSetUp) {
    NSBundle* bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleName").toString(), "Classroom");
    for (const auto& [name, type] :
         {std::pair{"FeatureList", "plist"}, {"defaultSound", "mp3"}, {"SilenceMusic", "m4a"}})
        EXPECT_TRUE(bundle->pathForResourceOfType(name, type)) << name << "." << type;
}

TEST_F(HarnessTest, TopAlertAndPopoverAreFoundAndAnswered) {
    auto root = fnd::make<UIViewController>();
    setRoot(root.get());
    EXPECT_EQ(this->root(), root.get());
    EXPECT_EQ(topController(), root.get());
    EXPECT_EQ(currentAlertView(), nullptr);
    EXPECT_EQ(currentPopover(), nullptr);

    auto answer = fnd::make<AlertAnswer>();
    auto alert = fnd::make<UIAlertView>();
    alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("Stop", "", answer.get(),
                                                                          "Cancel", {"Stop all"});
    alert->show();
    runUntilIdle();
    EXPECT_EQ(currentAlertView(), alert.get());
    tapAlertButton("Stop all");
    EXPECT_EQ(answer->clicked, 1);
    EXPECT_FALSE(alert->isVisible());

    auto sheet = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        "Leave the class?", "", UIAlertControllerStyleAlert);
    int left = 0;
    sheet->addAction(UIAlertAction::actionWithTitleStyleHandler("Leave", UIAlertActionStyleDefault,
                                                                [&](UIAlertAction*) { ++left; })
                         .get());
    root->presentViewControllerAnimatedCompletion(sheet.get(), false, {});
    runUntilIdle();
    EXPECT_EQ(currentAlertController(), sheet.get());
    tapAlertButton("Leave");
    EXPECT_EQ(left, 1);
    EXPECT_EQ(topController(), root.get());

    auto content = fnd::make<UIViewController>();
    content->setPreferredContentSize({200, 120});
    auto popover = fnd::make<UIPopoverController>();
    popover->initWithContentViewController(content.get());
    popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        {{500, 300}, {20, 20}}, window(), UIPopoverArrowDirectionAny, false);
    runUntilIdle();
    ASSERT_NE(currentPopover(), nullptr);
    EXPECT_EQ(frameInWindow(currentPopover()).size.width, 200);
    tapOutsidePopover();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(currentPopover(), nullptr);
}

TEST_F(HarnessTest, RecordersStartEmptyForEveryTest) {
    UIApplication* app = UIApplication::sharedApplication();
    app->setApplicationIconBadgeNumber(3);
    app->registerUserNotificationSettings(UIUserNotificationTypeBadge);
    app->beginBackgroundTaskWithExpirationHandler({});
    EXPECT_TRUE(app->openURL("https://example.org/"));
    EXPECT_EQ(openedURLs(), std::vector<std::string>{"https://example.org/"});
    EXPECT_EQ(badge(), 3);
    EXPECT_EQ(backgroundTaskCount(), 1u);

    TearDown();  // what the next test would find
    SetUp();
    EXPECT_TRUE(openedURLs().empty());
    EXPECT_TRUE(scheduledNotifications().empty());
    EXPECT_EQ(notificationSettings(), 0u);
    EXPECT_EQ(badge(), 0);
    EXPECT_EQ(backgroundTaskCount(), 0u);
    EXPECT_TRUE(playedSounds().empty());
}

TEST_F(HarnessTest, UserFoldersLiveUnderTheTestRootAndNeverFallBackToHome) {
    for (const std::string& folder : {fnd::AppPaths::documents(), fnd::AppPaths::photos(),
                                      fnd::AppPaths::tmp(), NSTemporaryDirectory()})
        EXPECT_EQ(folder.rfind(tempRoot() + "/", 0), 0u) << folder;

    // A test that lost its root is refused, not sent to the home folder.
    fnd::Diag::setAssertionsAbort(false);
    fnd::AppPaths::useTestRoot("");
    expectDiag("assert", "without a test root");
    EXPECT_EQ(fnd::AppPaths::documents(), "");
    EXPECT_EQ(fnd::AppPaths::photos(), "");
    fnd::AppPaths::useTestRoot(tempRoot());
    fnd::Diag::setAssertionsAbort(true);
}

}  // namespace
