// The settings menu from the console's settings button: a 300 × 420 popover with its arrow
// up (a presented popover on a phone), seven rows reporting types 0-3, 5, 6, 7, the switches
// marked while on, the options row greyed out and silent while a function runs, the button
// released however the menu closes; the console's answers to its popups; the about box with
// the bundle's version; and the manual, localised pages included, read as UTF-8.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcUtils/Language.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Controllers/PopoverPlacement.h"
#include "Platform/UIKit/Controllers/UIPopoverController.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/MainView/AboutView.h"
#include "View/MainView/MainSettingPopView.h"
#include "View/MainView/MainViewController.h"
#include "View/MainView/ManualView.h"
#include "tests/support/ClassroomCore.h"

namespace {

class RecordingSettingsDelegate : public NSObject,
                                  public MainSettingViewControllerDelegate,
                                  public SettingPopupViewDelegate {
public:
    std::vector<int64_t> clicked;
    void clickedSetting(int64_t type) override { clicked.push_back(type); }
    void settingChoicePopupViewClickedItemAtIndex(MainSettingPopView*, int64_t type) override {
        clicked.push_back(type);
    }
};

AboutView* findAboutView(UIView* v) {
    if (auto* about = dynamic_cast<AboutView*>(v)) return about;
    for (const auto& sub : v->subviews())
        if (AboutView* about = findAboutView(sub.get())) return about;
    return nullptr;
}

class SettingsAboutManualTest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        classroom = Classroom::create(fnd::AppPaths::documents());
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
        TopView::setSuperView(window());
    }
    void TearDown() override {
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
        TopView::setSuperView(nullptr);
        UITestCase::TearDown();
    }
    // The console's view in the window without the console appearing: the class stays unstarted.
    fnd::Ref<MainViewController> consoleInWindow() {
        auto console = fnd::make<MainViewController>(classroom.get());
        console->view()->setFrame(window()->bounds());
        window()->addSubview(console->view());
        runUntilIdle();
        return console;
    }
    UITableViewCell* cellAt(UITableView* table, NSInteger row) {
        return table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0));
    }
    fnd::Ref<Classroom> classroom;
    fnd::Ref<RecordingSettingsDelegate> delegate = fnd::make<RecordingSettingsDelegate>();
};

TEST_F(SettingsAboutManualTest, TheSettingsButtonOpensThePopoverAndItsRowsReportTheirTypes) {
    auto console = consoleInWindow();
    BaseButton* settings = console->headerButtons().back();
    ASSERT_EQ(settings->tag(), 4);
    tap(settings);
    UIPopoverController* popover = console->settingPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), (CGSize{300, 420}));
    ASSERT_NE(popover->placement(), nullptr);
    EXPECT_EQ(popover->placement()->direction, UIPopoverArrowDirectionUp);
    expectSnapshot("console-settings-menu");

    auto* menu = dynamic_cast<MainSettingViewController*>(popover->contentViewController());
    ASSERT_NE(menu, nullptr);
    UITableView* table = menu->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 7);
    menu->setDelegate(delegate.get());
    for (NSInteger row = 0; row < 7; ++row) {
        ASSERT_NE(cellAt(table, row), nullptr) << row;
        EXPECT_EQ(cellAt(table, row)->frame().size.height, 60) << row;
        tap(cellAt(table, row));
    }
    EXPECT_EQ(delegate->clicked, (std::vector<int64_t>{0, 1, 2, 3, 5, 6, 7}));
}

TEST_F(SettingsAboutManualTest, AnOutsideTouchClosesTheSettingsPopoverAndReleasesItsButton) {
    auto console = consoleInWindow();
    BaseButton* settings = console->headerButtons().back();
    tap(settings);
    UIPopoverController* popover = console->settingPopover();
    ASSERT_NE(popover, nullptr);
    ASSERT_NE(popover->placement(), nullptr);
    // Anchored at a 2 × 2 square in the button's middle, not at its whole bounds.
    const CGRect button = frameInWindow(settings);
    EXPECT_EQ(popover->placement()->arrowTip,
              (CGPoint{CGRectGetMidX(button) + 1, CGRectGetMidY(button) + 2}));
    EXPECT_TRUE(settings->isSelected());
    tapOutsidePopover();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_FALSE(settings->isSelected());

    // A choice closes it too and releases the button.
    tap(settings);
    ASSERT_TRUE(console->settingPopover()->isPopoverVisible());
    console->clickedSetting(1);
    EXPECT_FALSE(settings->isSelected());
    EXPECT_TRUE(classroom->bBlockHandraise());
}

TEST_F(SettingsAboutManualTest, OnAPhoneTheSettingsMenuIsAPresentedPopover) {
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
    auto console = consoleInWindow();
    BaseButton* settings = console->headerButtons().back();
    tap(settings);
    runUntilIdle();
    auto* menu = dynamic_cast<MainSettingViewController*>(console->presentedViewController());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(console->settingPopover(), nullptr);
    EXPECT_EQ(menu->preferredContentSize(), (CGSize{200, 245}));
    UIPopoverPresentationController* popover = menu->popoverPresentationController();
    EXPECT_EQ(popover->sourceView(), settings);
    EXPECT_EQ(popover->sourceRect(), settings->bounds());
    EXPECT_EQ(popover->permittedArrowDirections(), UIPopoverArrowDirectionUp);
    EXPECT_EQ(console->adaptivePresentationStyleForPresentationController(popover),
              std::optional(UIModalPresentationNone))
        << "it stays a popover on a phone";
    tapOutsidePopover();
    runUntilIdle();
    EXPECT_FALSE(settings->isSelected());

    tap(settings);
    runUntilIdle();
    ASSERT_NE(dynamic_cast<MainSettingViewController*>(console->presentedViewController()),
              nullptr);
    console->clickedSetting(2);
    runUntilIdle();
    EXPECT_EQ(console->presentedViewController(), nullptr) << "the menu is dismissed";
    EXPECT_FALSE(settings->isSelected());
    EXPECT_TRUE(classroom->bBlockMessage());
}

TEST_F(SettingsAboutManualTest, TheConsoleAnswersItsPopupsAndDetailControllers) {
    auto console = consoleInWindow();
    BaseButton* settings = console->headerButtons().back();

    // The popup form of the settings menu closes, then the choice is made.
    auto pop = fnd::make<MainSettingPopView>(classroom.get());
    pop->initWithFrame({{0, 0}, {300, 360}});
    pop->setC_delegate(console.get());
    pop->show();
    runUntilIdle();
    ASSERT_TRUE(isVisible(pop.get()));
    pop->tableViewDidSelectRowAtIndexPath(pop->dataListView(),
                                          NSIndexPath::indexPathForRowInSection(1, 0));
    runUntilIdle();
    EXPECT_FALSE(isVisible(pop.get()));
    EXPECT_TRUE(classroom->bBlockHandraise());

    // The about box answers to the console: a touch outside closes it and frees the button.
    tap(settings);
    ASSERT_TRUE(console->settingPopover()->isPopoverVisible());
    console->clickedSetting(7);
    EXPECT_FALSE(settings->isSelected());
    settings->setSelected(true);  // to see the touch release it again
    runUntilIdle();
    AboutView* about = findAboutView(window());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->delegate(), static_cast<CPopupViewDelegate*>(console.get()));
    fnd::Ref<AboutView> keep(about);
    tapAt({2, window()->bounds().size.height - 2});
    runUntilIdle();
    EXPECT_FALSE(isVisible(about));
    EXPECT_FALSE(settings->isSelected());
    console->cPopupViewClickedItemAtIndex(about, 0);  // does nothing

    // The message panel's own close request toggles it like the message button.
    ASSERT_NE(console->messageView(), nullptr);
    ASSERT_TRUE(console->messageView()->isHidden());
    console->dismissMessageView(console->messageView());
    EXPECT_FALSE(console->messageView()->isHidden());
    console->dismissMessageView(console->messageView());
    advance(1);
    EXPECT_TRUE(console->messageView()->isHidden());

    // Detail controllers are presented over the console (dismissing brings the console back
    // into view, which starts the class: not done here).
    auto detail = fnd::make<BaseViewController>();
    console->popDetailAction(detail.get());
    advance(1);
    EXPECT_EQ(console->presentedViewController(), detail.get());
}

TEST_F(SettingsAboutManualTest, SwitchesAreMarkedWhileOnAndOptionsIsGreyWhileAFunctionRuns) {
    classroom->blockHandraise(true);
    CoreOf(*classroom).State().function = 0;  // a broadcast runs
    auto menu = fnd::make<MainSettingViewController>(classroom.get());
    menu->initWithStyle(UITableViewStylePlain);
    menu->setDelegate(delegate.get());
    setRoot(menu.get());
    UITableView* table = menu->tableView();
    auto background = [&](NSInteger row) {
        return dynamic_cast<UIImageView*>(cellAt(table, row)->backgroundView())->image();
    };
    EXPECT_NE(background(1), nullptr) << "hand raising blocked";
    EXPECT_EQ(background(2), nullptr) << "messages allowed";
    UITableViewCell* options = cellAt(table, 4);
    EXPECT_EQ(options->imageView()->image(), UIImage::imageNamed("menu_options_disable.png").get());
    EXPECT_FALSE(options->isUserInteractionEnabled());
    menu->tableViewDidSelectRowAtIndexPath(table, NSIndexPath::indexPathForRowInSection(4, 0));
    EXPECT_TRUE(delegate->clicked.empty());

    // The popup form follows the same rules with rows of 40 points.
    CoreOf(*classroom).State().function = 28;
    auto pop = fnd::make<MainSettingPopView>(classroom.get());
    pop->initWithFrame({{0, 0}, {300, 360}});
    pop->setC_delegate(delegate.get());
    window()->addSubview(pop.get());
    pop->setHidden(false);
    runUntilIdle();
    pop->dataListView()->reloadData();
    runUntilIdle();
    EXPECT_EQ(cellAt(pop->dataListView(), 4)->frame().size.height, 40);
    EXPECT_TRUE(cellAt(pop->dataListView(), 4)->isUserInteractionEnabled());
    pop->tableViewDidSelectRowAtIndexPath(pop->dataListView(),
                                          NSIndexPath::indexPathForRowInSection(4, 0));
    EXPECT_EQ(delegate->clicked, (std::vector<int64_t>{5}));
}

TEST_F(SettingsAboutManualTest, TheOnMarkIsAPlainPlateBehindTheRowNotStripesThroughIt) {
    classroom->blockHandraise(true);
    auto menu = fnd::make<MainSettingViewController>(classroom.get());
    menu->initWithStyle(UITableViewStylePlain);
    setRoot(menu.get());
    runUntilIdle();
    UITableView* table = menu->tableView();
    const QImage on(QString::fromStdString(snapshot("settings-row-on", cellAt(table, 1))));
    const QImage off(QString::fromStdString(snapshot("settings-row-off", cellAt(table, 2))));
    ASSERT_FALSE(on.isNull());
    ASSERT_EQ(on.size(), off.size());
    // A column right of the titles, through the middle of the row.
    const int x = on.width() - 30;
    const QColor plate = on.pixelColor(x, on.height() / 2);
    int stripes = 0;
    for (int y = on.height() / 5; y < on.height() * 4 / 5; ++y) {
        const QColor c = on.pixelColor(x, y);
        if (std::abs(c.red() - plate.red()) + std::abs(c.green() - plate.green()) +
                std::abs(c.blue() - plate.blue()) >
            24)
            ++stripes;
    }
    EXPECT_EQ(stripes, 0) << "the mark is one even plate";
    EXPECT_NE(plate.rgb(), off.pixelColor(x, off.height() / 2).rgb()) << "and it shows";
}

TEST_F(SettingsAboutManualTest, TheAboutBoxShowsTheBundleVersion) {
    auto about = fnd::make<AboutView>();
    about->initWithFrame({{0, 0}, AboutView::kTabletSize});
    about->show();
    runUntilIdle();
    const std::string version =
        NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion").toString();
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(about->versionLabel()->text(), "Version " + version);
    EXPECT_EQ(about->titleLabel()->text(), "About Classroom");
    const CGRect line = about->versionLabel()->frame();
    EXPECT_EQ(line.origin, (CGPoint{10, 10}));
    EXPECT_EQ(line.size.height, 25);
    // What the console is for and where the manual is; no blank line for a missing web site.
    const std::string about_ = about->descriptionView()->text();
    EXPECT_NE(about_.find("teacher's console"), std::string::npos) << about_;
    EXPECT_NE(about_.find("manual"), std::string::npos);
    EXPECT_EQ(about->websiteLabel()->frame().size.height, 0) << "no web site configured";
    EXPECT_EQ(about->descriptionView()->frame().origin.y,
              about->producerLabel()->frame().origin.y + 25 + 10);
    EXPECT_EQ(about->warningView()->frame().origin.y,
              CGRectGetMaxY(about->descriptionView()->frame()) + 10);
    EXPECT_LE(about->descriptionView()->contentSize().height,
              about->descriptionView()->frame().size.height)
        << "the description shows whole";
    EXPECT_TRUE(about->bDismissWhenTouch());
    expectSnapshot("about-box");
    tap(buttonTitled("Close"));
    EXPECT_FALSE(isVisible(about.get())) << "Close closes the box";
}

// The bundle's manual names every entry of the function menu and every header button, says
// how panels close, and does not repeat the title its popup already shows.
TEST_F(SettingsAboutManualTest, TheManualCoversEveryFunctionOfTheMenuAndTheHeader) {
    const std::string page = Language::shareInstance()->languageFileDir() + "/manual/teacher.htm";
    std::ifstream in(page);
    const std::string html((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(html.empty()) << page;
    EXPECT_EQ(html.find("<h1>"), std::string::npos) << "the popup's title is the page's title";
    std::vector<std::string> topics;
    for (const char* key :
         {"frm_function_demo", "frm_function_monitor", "frm_function_filesend",
          "frm_function_filecollect", "frm_function_registerstudent", "frm_function_whiteboard"})
        topics.push_back(oc::localizedText(key));
    topics.push_back(oc::oemText("frm_function_screencast"));
    for (const char* header : {"Cloud box", "Website", "Silence", "Release", "Connect", "Messages",
                               "Settings", "View buttons", "Escape", "Export"})
        topics.emplace_back(header);
    for (const std::string& topic : topics)
        EXPECT_NE(html.find("<b>" + topic + "</b>"), std::string::npos) << topic;
}

TEST_F(SettingsAboutManualTest, TheManualShowsALocalisedPageAndNothingForABrokenOne) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(fnd::AppPaths::documents()) / "langs" / "de";
    fs::create_directories(folder / "manual");
    std::ofstream(folder / "manual" / "teacher.htm")
        << "<html><body><h1>Handbuch für Lehrkräfte</h1><p>Übersicht – Schüler</p></body></html>";
    auto manual = fnd::make<ManualView>();
    manual->initWithFrame({{0, 0}, ManualView::kTabletSize});
    EXPECT_TRUE(manual->hasPage()) << "the bundle's own manual";
    manual->loadManual(folder.string());
    EXPECT_TRUE(manual->hasPage());
    EXPECT_EQ(manual->webView()->baseURL(), "file://" + folder.string() + "/manual/");
    // The pictures are found through the base link, whatever the folder is called.
    for (const char* name : {"de at home", "de #2", "de 100%"}) {
        SCOPED_TRACE(name);
        const fs::path odd = fs::path(fnd::AppPaths::documents()) / "langs" / name;
        fs::create_directories(odd / "manual");
        fs::copy_file(folder / "manual" / "teacher.htm", odd / "manual" / "teacher.htm");
        manual->loadManual(odd.string());
        EXPECT_TRUE(manual->hasPage());
        const auto base = NSURL::URLWithString(manual->webView()->baseURL());
        ASSERT_NE(base, nullptr) << manual->webView()->baseURL();
        EXPECT_EQ(base->path(), odd.string() + "/manual/");
    }
    manual->loadManual(folder.string());
    manual->show();
    runUntilIdle();
    expectSnapshot("manual-localised", manual.get());
    tap(buttonTitled("Close"));
    EXPECT_FALSE(isVisible(manual.get())) << "Close closes the manual";

    const fs::path broken = fs::path(fnd::AppPaths::documents()) / "langs" / "broken";
    fs::create_directories(broken / "manual");
    std::ofstream(broken / "manual" / "teacher.htm") << "<p>\xC3\x28</p>";  // not UTF-8
    manual->loadManual(broken.string());
    EXPECT_FALSE(manual->hasPage());
    manual->loadManual((fs::path(fnd::AppPaths::documents()) / "none").string());
    EXPECT_FALSE(manual->hasPage());
}

}  // namespace
