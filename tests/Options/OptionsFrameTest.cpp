// The options frame: opened from the console's settings menu, a split screen over the whole
// console on a tablet (the general page shown and its row selected) and a pushed list on a
// phone; the six pages keep their edits for the whole visit, on a phone too; closing copies
// every page into the model (every setter called, booleans written as 0 or 1), posts
// "hideOptionsView" and the console saves config.xml.
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/LibOcUtils/OrvPreferences.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Controllers/UINavigationBar.h"
#include "tests/Options/OptionsUITest.h"

namespace options_test {
namespace {

class CountingObserver : public NSObject {
public:
    int told = 0;
    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                     const NSKeyValueChange&, void*) override {
        ++told;
    }
};

class OptionsFrameTest : public OptionsUITest {};

TEST_F(OptionsFrameTest, OnATabletTheOptionsCoverTheConsoleWithTheGeneralPageShown) {
    MainViewController& shown = showConsole();
    OptionsMasterViewController* master = openOptionsFromSettingsMenu();
    ASSERT_NE(master, nullptr);
    OptionsMainViewController* frame = shown.optionsMainViewController();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentViewController(), &shown);
    EXPECT_EQ(frame->view()->superview(), shown.view());
    EXPECT_EQ(frame->view()->frame(), shown.view()->bounds());
    EXPECT_EQ(master->detailViewController(), frame->detailViewController());

    // The list: three groups of page titles, the general page's row selected.
    EXPECT_EQ(master->titles(), (std::vector<std::vector<std::string>>{
                                    {"General", "Notifications"},
                                    {"Network"},
                                    {"Screen broadcast", "File distribution", "File receiving"}}));
    EXPECT_EQ(master->tableView()->indexPathForSelectedRow(),
              std::optional(NSIndexPath::indexPathForRowInSection(0, 0)));
    EXPECT_EQ(master->navigationItem()->title(), "Options");
    EXPECT_FALSE(master->clearsSelectionOnViewWillAppear());
    // The detail shows the general page, inside its own navigation controller.
    UINavigationController* general = master->childWithIdentifier(options_storyboard::kGeneral);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(master->currentChild(), general);
    EXPECT_EQ(general->topViewController(), master->generalPage());
    EXPECT_EQ(general->view()->superview(), frame->detailViewController()->view());
    const CGRect detail = frameInWindow(frame->detailViewController()->view());
    EXPECT_EQ(detail.origin.x, UISplitViewController::kMasterWidth + 1);
    EXPECT_EQ(frameInWindow(general->view()), detail);
    EXPECT_TRUE(isVisible(master->generalPage()->tableView()));
    // Filled from the model: silence shows the default picture with the default text.
    EXPECT_TRUE(markedAt(master->generalPage(), 1, 0));
    EXPECT_FALSE(markedAt(master->generalPage(), 1, 1));
    EXPECT_EQ(detailAt(master->generalPage(), 1, 1), "Please pay attention to the teacher.");
    EXPECT_FALSE(switchAt(master->generalPage(), 0, 0)->isOn());
    expectSnapshot("options-general");

    // The shown page again: nothing changes. Another one replaces it in the detail.
    tapRow(master, 0, 0);
    EXPECT_EQ(master->currentChild(), general);
    tapRow(master, 1, 0);
    UINavigationController* network = master->childWithIdentifier(options_storyboard::kNetwork);
    EXPECT_EQ(master->currentChild(), network);
    EXPECT_EQ(general->view()->superview(), nullptr);
    EXPECT_EQ(network->view()->superview(), frame->detailViewController()->view());
    EXPECT_EQ(detailAt(master->networkPage(), 0, 0), "10.1.2.3");
    EXPECT_EQ(detailAt(master->networkPage(), 0, 2), "2048 kbit/s");  // first-run rate
    expectSnapshot("options-network");
}

TEST_F(OptionsFrameTest, EditsOnSeveralPagesAreKeptUntilTheOptionsCloseAndThenSaved) {
    MainViewController& shown = showConsole();
    OptionsMasterViewController* master = openOptionsFromSettingsMenu();
    ASSERT_NE(master, nullptr);
    tap(switchAt(master->generalPage(), 0, 0));  // auto connect on
    tapRow(master, 0, 1);
    tap(switchAt(master->notificationPage(), 0, 2));  // message notification off
    tapRow(master, 0, 0);
    EXPECT_TRUE(switchAt(master->generalPage(), 0, 0)->isOn()) << "the page kept its edit";
    // Nothing reaches the model before the options close.
    EXPECT_EQ(OrvPreferences::shareInstance()->isAutoConnect(), 0);
    EXPECT_EQ(OrvPreferences::shareInstance()->isNotifyReceiveMsg(), 1);

    bool hidden = false;
    fnd::ObserverToken token =
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            "hideOptionsView", nullptr, nullptr, [&](NSNotification*) { hidden = true; });
    tapListBack(master);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(shown.optionsMainViewController(), nullptr) << "the console removed the options";
    EXPECT_EQ(OrvPreferences::shareInstance()->isAutoConnect(), 1);
    EXPECT_EQ(OrvPreferences::shareInstance()->isNotifyReceiveMsg(), 0);
    OrvPreferencesDocument saved(fnd::AppPaths::documents());
    ASSERT_TRUE(saved.LoadOrvPreferences());
    EXPECT_EQ(saved.getOrvPreferences().AutoConnect, 1);
    EXPECT_EQ(saved.getOrvPreferences().NotifyReceiveMsg, 0);
}

TEST_F(OptionsFrameTest, ClosingWithoutAChangeStillSetsEveryPropertyAndSaves) {
    OrvPreferences* model = OrvPreferences::shareInstance();
    model->setIsNotifyHandup(2);  // not exactly 1: shown as off, written back as 0
    auto observer = fnd::make<CountingObserver>();
    model->addObserverForKeyPathOptionsContext(observer.get(), "batteryShowBelowThresholdNum", 0,
                                               nullptr);
    showConsole();
    OptionsMasterViewController* master = openOptionsFromSettingsMenu();
    ASSERT_NE(master, nullptr);
    tapRow(master, 0, 1);
    EXPECT_FALSE(switchAt(master->notificationPage(), 0, 1)->isOn());
    const std::string config = fnd::AppPaths::documents() + "/config.xml";
    EXPECT_FALSE(std::filesystem::exists(config));
    tapListBack(master);
    EXPECT_EQ(observer->told, 1) << "told although the value did not change";
    EXPECT_EQ(model->isNotifyHandup(), 0);
    EXPECT_EQ(model->batteryShowBelowThresholdNum(), 30);
    EXPECT_TRUE(std::filesystem::exists(config));
    model->removeObserverForKeyPath(observer.get(), "batteryShowBelowThresholdNum");
}

TEST_F(OptionsFrameTest, OnAPhoneTheListAndEachPageArePushedAndEarlierEditsSurvive) {
    usePhone();
    showConsole();
    ASSERT_TRUE(phoneNavigation->isNavigationBarHidden());
    OptionsMasterViewController* master = openOptionsFromSettingsMenu();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(phoneNavigation->viewControllers(),
              (std::vector<UIViewController*>{console.get(), master}));
    EXPECT_FALSE(phoneNavigation->isNavigationBarHidden());
    EXPECT_EQ(master->detailViewController(), nullptr);
    EXPECT_EQ(cellAt(master->tableView(), 0, 0)->accessoryType(),
              UITableViewCellAccessoryDisclosureIndicator);
    expectSnapshot("options-phone-list");

    // The network page: the second type sets its presets.
    tapRow(master, 1, 0);
    OptionNetworkPageViewController* network = master->networkPage();
    ASSERT_EQ(phoneNavigation->topViewController(), network);
    EXPECT_EQ(network->navigationController(), phoneNavigation.get());
    tapRow(network, 0, OptionNetworkPageViewController::kTypeRow);
    auto* types = pushedBy<SingleChoiceViewController>(network);
    ASSERT_NE(types, nullptr);
    tapRow(types, 0, 1);
    tapNavigationBack(phoneNavigation.get());
    EXPECT_EQ(detailAt(network, 0, OptionNetworkPageViewController::kRateRow), "20480 kbit/s");
    tapNavigationBack(phoneNavigation.get());
    EXPECT_EQ(phoneNavigation->topViewController(), master);
    EXPECT_TRUE(master->clearsSelectionOnViewWillAppear()) << "on a phone only";

    // Another page, then the first one again: the same page with its edit.
    tapRow(master, 0, 0);
    ASSERT_EQ(phoneNavigation->topViewController(), master->generalPage());
    tap(switchAt(master->generalPage(), 0, 0));
    tapNavigationBack(phoneNavigation.get());
    tapRow(master, 1, 0);
    ASSERT_EQ(phoneNavigation->topViewController(), network);
    EXPECT_EQ(network->maxTransRate(), 20480);
    EXPECT_EQ(detailAt(network, 0, OptionNetworkPageViewController::kRateRow), "20480 kbit/s");
    tapNavigationBack(phoneNavigation.get());

    // Closing keeps both edits, leaves the list and hides the bar again.
    tapListBack(master);
    EXPECT_EQ(phoneNavigation->viewControllers(), (std::vector<UIViewController*>{console.get()}));
    EXPECT_TRUE(phoneNavigation->isNavigationBarHidden());
    OrvPreferences* model = OrvPreferences::shareInstance();
    EXPECT_EQ(model->maxTransRate(), 20480);
    EXPECT_EQ(model->networkType(), 1);
    EXPECT_EQ(model->isAutoConnect(), 1);
    OrvPreferencesDocument saved(fnd::AppPaths::documents());
    ASSERT_TRUE(saved.LoadOrvPreferences());
    EXPECT_EQ(saved.getOrvPreferences().MaxTransRate, 20480);
    EXPECT_EQ(saved.getOrvPreferences().AutoConnect, 1);
}

}  // namespace
}  // namespace options_test
