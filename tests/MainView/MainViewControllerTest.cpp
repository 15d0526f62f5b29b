// The console on the 1024×768 tablet: header, function menu, content area and the parked
// message panel where the layout puts them; the menu and header built from the feature
// switches; view types switching the content; the student screen in and out of full screen on
// the virtual clock; and the console following a live class as students join and leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "App/AppDelegate.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/LocalNotice.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/Core/ToolTip.h"
#include "Platform/UIKit/Core/WindowSize.h"
#include "View/MainView/MainViewController.h"
#include "View/MainView/ManualView.h"
#include "tests/support/ClassroomUITest.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

// A feature list in which every key of `off` is 0 and every other switch on.
std::string featureList(const std::vector<std::string>& off) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& key : off) text += "<key>" + key + "</key><integer>0</integer>\n";
    return text + "</dict></plist>\n";
}

class AgreeingMenuDelegate : public NSObject, public MainMenuViewDelegate {
public:
    std::vector<int64_t> types;
    std::optional<bool> shouldMenuSelectedWithType(bool, int64_t type) override {
        types.push_back(type);
        return true;
    }
};

class MainViewControllerTest : public uik::test::UITestCase {
protected:
    // A console over an idle facade, loaded into the window without appearing (so the class
    // is not started); `off`: feature switches set to 0.
    MainViewController& load(const std::vector<std::string>& off = {}) {
        const std::string folder =
            fnd::AppPaths::documents() + "/features" + std::to_string(++m_bundles);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/FeatureList.plist") << featureList(off);
        m_features = std::make_unique<Preferences>(NSBundle::bundleWithPath(folder));
        if (!m_classroom) m_classroom = Classroom::create(fnd::AppPaths::documents());
        if (m_console) m_console->view()->removeFromSuperview();
        m_console = fnd::make<MainViewController>(m_classroom.get(), m_features.get());
        m_console->view()->setFrame(window()->bounds());
        window()->addSubview(m_console->view());
        runUntilIdle();
        return *m_console;
    }
    // A console hosted in a controller's view that follows the window's size, its broadcast
    // started.
    MainViewController& loadBroadcastingInHost() {
        m_host = fnd::make<UIViewController>();
        uik::setRootViewController(window(), m_host.get());
        auto& console = load();
        console.view()->removeFromSuperview();
        m_host->view()->addSubview(console.view());
        console.view()->setFrame(m_host->view()->bounds());
        console.view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                            UIViewAutoresizingFlexibleHeight);
        NSNotificationCenter::defaultCenter().postNotificationNameObject("broadcastStart", nullptr);
        return console;
    }
    static std::vector<int64_t> menuTypes(const MainViewController& c) {
        std::vector<int64_t> out;
        for (const auto& b : c.leftMenu()->buttons()) out.push_back(b->tag());
        return out;
    }

    fnd::Ref<Classroom> m_classroom;
    std::unique_ptr<Preferences> m_features;
    fnd::Ref<MainViewController> m_console;
    fnd::Ref<UIViewController> m_host;
    int m_bundles = 0;
};

TEST_F(MainViewControllerTest, HeaderMenuContentAndParkedMessagePanelStandWhereTheLayoutSays) {
    auto& console = load();
    EXPECT_EQ(frameInWindow(console.headMenu()), (CGRect{{0, 20}, {1024, 50}}));
    EXPECT_EQ(frameInWindow(console.leftMenu()), (CGRect{{0, 70}, {216, 698}}));
    EXPECT_EQ(frameInWindow(console.contentView()), (CGRect{{216, 70}, {808, 698}}));
    EXPECT_EQ(console.thumbListCtrlView()->frame(), (CGRect{{0, 0}, {808, 698}}));
    EXPECT_EQ(console.messageView()->frame(), (CGRect{{808, 3}, {802, 692}}));
    EXPECT_TRUE(console.messageView()->isHidden());
    EXPECT_EQ(console.waitingConnectionView()->frame().size, (CGSize{500, 400}));
    EXPECT_EQ(console.fileSendView(), nullptr) << "made on first use";
    EXPECT_EQ(console.headMenu()->backgroundColor()->description(),
              UIColor::colorWithRedGreenBlueAlpha(65 / 255.0, 122 / 255.0, 175 / 255.0, 1)
                  ->description());

    EXPECT_EQ(menuTypes(console), (std::vector<int64_t>{0, 1, 2, 5, 6, 7, 9}));
    std::vector<int64_t> viewTypes;
    for (const auto& b : console.headViewSegment()->buttons()) viewTypes.push_back(b->tag());
    EXPECT_EQ(viewTypes, (std::vector<int64_t>{0, 2, 3}));
    EXPECT_EQ(console.headViewSegment()->selectedType(), 0);
    EXPECT_EQ(frameInWindow(console.headViewSegment()).origin, (CGPoint{235, 25}));

    // The header buttons, 40 × 40, the settings button 40 from the header's right edge.
    std::vector<NSInteger> tags;
    for (auto* b : console.headerButtons()) tags.push_back(b->tag());
    EXPECT_EQ(tags, (std::vector<NSInteger>{0, 1, 2, 3, 4})) << "no cloud box, no website";
    std::vector<std::string> tips;
    for (auto* b : console.headerButtons()) tips.push_back(uik::toolTip(b));
    EXPECT_EQ(tips, (std::vector<std::string>{"Silence the class", "Release the class",
                                              "Let students join without asking", "Messages",
                                              "Settings"}))
        << "the pictures say what they do under the pointer";
    const CGRect settings = frameInWindow(console.headerButtons().back());
    EXPECT_EQ(settings, (CGRect{{944, 25}, {40, 40}}));
    ASSERT_NE(console.messageButton(), nullptr);
    EXPECT_NE(console.messageButton()->viewWithTag(MainViewController::kBadgeTag), nullptr);
    expectSnapshot("console-idle", console.view());
}

// Controls that show and cannot be scrolled to: every one must lie inside the window.
std::vector<std::string> controlsOutside(UIView* root, CGSize window,
                                         const std::function<bool(const UIView*)>& shown) {
    std::vector<std::string> out;
    std::function<void(UIView*)> walk = [&](UIView* v) {
        if (!shown(v) || dynamic_cast<UIScrollView*>(v)) return;
        if (dynamic_cast<UIControl*>(v)) {
            const CGRect f = v->convertRectToView(v->bounds(), nullptr);
            if (f.origin.x < 0 || f.origin.y < 0 || CGRectGetMaxX(f) > window.width + 0.5 ||
                CGRectGetMaxY(f) > window.height + 0.5)
                out.push_back(v->description());
        }
        for (const auto& sub : v->subviews()) walk(sub.get());
    };
    walk(root);
    return out;
}

// The window is the console's screen: at a laptop's 1366 × 705, a large 1920 × 1017 and the
// smallest window the console allows, the header spans the width with its buttons at the
// right end, the menu column and the list area reach the window's foot, and every control of
// the list pages (their bars' Start, Stop, Full screen...) stands inside the window.
TEST_F(MainViewControllerTest, TheConsoleLaysOutAgainAtTheWindowsSize) {
    auto& console = load();
    uik::setWindowMinimumSize(window(), AppDelegate::kMinimumWindowSize);
    const auto shown = [this](const UIView* v) { return isVisible(v); };
    for (const CGSize size : {CGSize{1366, 705}, CGSize{1920, 1017}, CGSize{800, 500}}) {
        resizeWindow(size);
        const CGSize got = window()->bounds().size;
        SCOPED_TRACE(std::to_string(got.width) + " x " + std::to_string(got.height));
        EXPECT_GE(got.width, AppDelegate::kMinimumWindowSize.width);
        EXPECT_EQ(frameInWindow(console.headMenu()), (CGRect{{0, 20}, {got.width, 50}}));
        EXPECT_EQ(frameInWindow(console.headerButtons().back()),
                  (CGRect{{got.width - 80, 25}, {40, 40}}));
        EXPECT_EQ(frameInWindow(console.leftMenu()), (CGRect{{0, 70}, {216, got.height - 70}}));
        EXPECT_EQ(frameInWindow(console.contentView()),
                  (CGRect{{216, 70}, {got.width - 216, got.height - 70}}));
        for (const int64_t page : {ThumbListCtrlView::kMonitor, ThumbListCtrlView::kPolicy,
                                   ThumbListCtrlView::kFileCollect, ThumbListCtrlView::kRollCall}) {
            console.thumbListCtrlView()->setViewType(page);
            runUntilIdle();
            EXPECT_EQ(controlsOutside(console.view(), got, shown), std::vector<std::string>{})
                << "page " << page;
        }
        console.thumbListCtrlView()->setViewType(ThumbListCtrlView::kMonitor);
    }
    expectSnapshot("console-small-window", console.view());
}

// Corner toasts cover no control: at any window size they sit in the menu column's empty
// foot, wrapped to its width, clear of every bar's buttons.
TEST_F(MainViewControllerTest, CornerToastsCoverNoControl) {
    auto host = fnd::make<UIViewController>();
    uik::setRootViewController(window(), host.get());
    auto& console = load();
    console.view()->removeFromSuperview();
    host->view()->addSubview(console.view());
    console.thumbListCtrlView()->setViewType(ThumbListCtrlView::kRollCall);
    EventMessageView* toast = EventMessageView::shareInstance();
    for (const CGSize size : {CGSize{1024, 768}, CGSize{1366, 705}}) {
        resizeWindow(size);
        SCOPED_TRACE(std::to_string(size.width));
        toast->showMessageWithType("Anna raised a hand and asks about the homework.",
                                   EventMessageCornerToast);
        advance(EventMessageView::kSlideSeconds);
        runUntilIdle();
        const CGRect shown = frameInWindow(toast);
        const CGRect column = frameInWindow(console.leftMenu());
        EXPECT_TRUE(CGRectContainsRect(column, shown)) << shown.origin.x << "," << shown.origin.y;
        EXPECT_GE(shown.origin.y,
                  CGRectGetMaxY(frameInWindow(console.leftMenu()->buttons().back().get())));
        for (UIControl* control : findAll<UIControl>(console.view()))
            if (isVisible(control))
                EXPECT_FALSE(CGRectIntersectsRect(frameInWindow(control), shown))
                    << control->description();
        if (size.width == 1366) snapshot("console-corner-toast", window());
        toast->dismissWithAnimation(false);
    }
}

// At the smallest window the manual fills the menu column's foot with its Close, as wide as
// the page: a two-line notice finds no free corner there and rests clear of every control.
TEST_F(MainViewControllerTest, ANoticeOverTheManualAtTheSmallestWindowCoversNoneOfItsControls) {
    auto host = fnd::make<UIViewController>();
    uik::setRootViewController(window(), host.get());
    auto& console = load();
    console.view()->removeFromSuperview();
    host->view()->addSubview(console.view());
    TopView::setSuperView(host->view());
    resizeWindow({1024, 640});
    console.clickedSetting(6);
    runUntilIdle();
    const std::vector<ManualView*> manuals = findAll<ManualView>(window());
    ASSERT_EQ(manuals.size(), 1u);
    UIButton* close = buttonTitled("Close");
    ASSERT_TRUE(close);
    EventMessageView* toast = EventMessageView::shareInstance();
    toast->showMessageWithType("Anna: Page 12?", EventMessageCornerToast);
    advance(EventMessageView::kSlideSeconds);
    runUntilIdle();
    const CGRect shown = frameInWindow(toast);
    ASSERT_LE(shown.size.height,
              640 - CGRectGetMaxY(frameInWindow(console.leftMenu()->buttons().back().get())))
        << "two lines, as low as the column's foot";
    EXPECT_TRUE(CGRectContainsRect(window()->bounds(), shown));
    EXPECT_FALSE(CGRectIntersectsRect(frameInWindow(close), shown))
        << "over Close at " << shown.origin.x << "," << shown.origin.y;
    for (UIControl* control : findAll<UIControl>(manuals.front()))
        if (isVisible(control))
            EXPECT_FALSE(CGRectIntersectsRect(frameInWindow(control), shown))
                << control->description();
    toast->dismissWithAnimation(false);
    manuals.front()->dismiss();
    TopView::setSuperView(nullptr);
}

// The class's notices (a student's message, a raised hand) show where the corner toasts do,
// never across the header and its Back buttons; a hand's own toast is not shown twice.
TEST_F(MainViewControllerTest, NoticesShowInTheCornerAndLeaveTheHeaderClear) {
    auto host = fnd::make<UIViewController>();
    uik::setRootViewController(window(), host.get());
    auto& console = load();
    console.view()->removeFromSuperview();
    host->view()->addSubview(console.view());
    EventMessageView* toast = EventMessageView::shareInstance();
    for (const char* text : {"Anna: Which page?", "Anna raised a hand."}) {
        SCOPED_TRACE(text);
        oc::scheduleLocalNotice(text);
        advance(1 + EventMessageView::kSlideSeconds);
        runUntilIdle();
        EXPECT_EQ(findByIdentifier("uik.notificationBanner"), nullptr);
        ASSERT_TRUE(toast->isShown());
        EXPECT_EQ(toast->message(), text);
        const CGRect shown = frameInWindow(toast);
        EXPECT_TRUE(CGRectContainsRect(frameInWindow(console.leftMenu()), shown));
        for (BaseButton* button : console.headerButtons())
            EXPECT_FALSE(CGRectIntersectsRect(frameInWindow(button), shown));
    }
    // The hand's toast keeps its own time: the same text arriving as a notice a second later
    // does not start it again.
    toast->showMessageWithType("Bert raised a hand.", EventMessageCornerToast);
    advance(EventMessageView::kSlideSeconds);
    oc::scheduleLocalNotice("Bert raised a hand.");
    advance(EventMessageView::kShownSeconds + 0.5);
    runUntilIdle();
    EXPECT_FALSE(toast->isShown()) << "the same text showed again";
    toast->dismissWithAnimation(false);
}

// A screen presented over the console (the cloud box's) shows the class's notices over it,
// centred on its top bar, clear of its Back at the left and its account at the right; so does
// a notice that arrives while the screen still slides in.
TEST_F(MainViewControllerTest, NoticesOverAScreenPresentedOverTheConsoleLeaveItsTopBarsEndsClear) {
    auto& console = load();
    console.view()->removeFromSuperview();
    uik::setRootViewController(window(), &console);
    EventMessageView* toast = EventMessageView::shareInstance();
    for (const bool sliding : {false, true}) {
        SCOPED_TRACE(sliding ? "during the slide" : "once shown");
        auto screen = fnd::make<UIViewController>();
        screen->setModalPresentationStyle(UIModalPresentationFullScreen);
        console.presentViewControllerAnimatedCompletion(screen.get(), sliding, nullptr);
        if (sliding) {
            toast->showMessageWithType("Anna raised a hand.", EventMessageCornerToast);
        } else {
            runUntilIdle();
            oc::scheduleLocalNotice("Anna raised a hand.");
        }
        advance(1 + EventMessageView::kSlideSeconds);
        runUntilIdle();
        ASSERT_TRUE(toast->isShown());
        EXPECT_EQ(toast->superview(), screen->view());
        const CGRect shown = frameInWindow(toast);
        const CGFloat width = window()->bounds().size.width;
        EXPECT_GE(shown.origin.x, width * 0.3);
        EXPECT_LE(CGRectGetMaxX(shown), width * 0.7);
        EXPECT_NEAR(CGRectGetMidX(shown), width / 2, 1);
        EXPECT_GE(shown.origin.y, 0);
        EXPECT_LE(CGRectGetMaxY(shown), MainViewController::kPresentedBarHeight);
        toast->dismissWithAnimation(false);
        console.dismissViewControllerAnimatedCompletion(false, nullptr);
        runUntilIdle();
    }
    // The console appeared, so it started the class: end it as the console's owner does.
    m_classroom->stop();
    runUntilIdle();
}

TEST_F(MainViewControllerTest, FeatureSwitchesDropMenuEntriesViewTypesAndHeaderButtons) {
    auto& console = load({"TeacherLeftMenuDemo", "TeacherLeftMenuWhiteboard",
                          "TeacherTopMenuMessage", "TeacherTopMenuPolicy", "Enable Lumora"});
    EXPECT_EQ(menuTypes(console), (std::vector<int64_t>{0, 2, 5, 6, 7}));
    std::vector<NSInteger> tags;
    for (auto* b : console.headerButtons()) tags.push_back(b->tag());
    EXPECT_EQ(tags, (std::vector<NSInteger>{0, 1, 2, 4}));
    EXPECT_EQ(frameInWindow(console.headerButtons().back()).origin.x, 944);
    EXPECT_EQ(console.messageButton(), nullptr);
    std::vector<int64_t> viewTypes;
    for (const auto& b : console.headViewSegment()->buttons()) viewTypes.push_back(b->tag());
    EXPECT_EQ(viewTypes, (std::vector<int64_t>{0, 3}));

    // The repeated press of file distribution (type 5 of five buttons) is not dropped. The
    // console's own answers come with the dispatcher; a delegate that agrees stands in.
    auto agree = fnd::make<AgreeingMenuDelegate>();
    console.leftMenu()->setDelegate(agree.get());
    console.leftMenu()->menuPressedWithType(5);
    ASSERT_NE(console.leftMenu()->selectedMenu(), nullptr);
    EXPECT_EQ(console.leftMenu()->selectedMenu()->nMenuType, 5);
    EXPECT_EQ(agree->types, (std::vector<int64_t>{5}));
}

TEST_F(MainViewControllerTest, ViewTypesSwitchTheContentAndTheStudentScreenComesAndGoes) {
    auto& console = load();
    auto& centre = NSNotificationCenter::defaultCenter();
    centre.postNotificationNameObject("broadcastStart", nullptr);
    BroadcastView* screen = console.broadcastView();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->superview(), console.contentView());
    EXPECT_EQ(console.headViewSegment()->selectedType(), 6);
    EXPECT_EQ(console.thumbListCtrlView()->viewType(), 6);
    centre.postNotificationNameObject("broadcastStart", nullptr);  // a second changes nothing
    EXPECT_EQ(console.broadcastView(), screen);
    EXPECT_EQ(console.headViewSegment()->buttons().size(), 4u);

    tap(console.headViewSegment()->buttons()[2].get());  // received files
    EXPECT_TRUE(screen->isHidden());
    EXPECT_EQ(console.thumbListCtrlView()->viewType(), 3);
    tap(console.headViewSegment()->buttons()[3].get());
    EXPECT_FALSE(screen->isHidden());

    centre.postNotificationNameObject("broadcastStop", nullptr);
    EXPECT_EQ(console.broadcastView(), nullptr);
    EXPECT_EQ(console.headViewSegment()->buttons().size(), 3u);
    // Back to the item selected before the student screen's was (taps are not remembered).
    EXPECT_EQ(console.headViewSegment()->selectedType(), 0);
    EXPECT_EQ(console.thumbListCtrlView()->viewType(), 0);
}

// The whiteboard's view type shows a board, in both states, not the control view's mouse.
TEST_F(MainViewControllerTest, TheWhiteboardsViewTypeShowsItsOwnPicture) {
    auto& console = load();
    console.addViewTypeItem(FunctionDispatcher::kWhiteboardView);
    UIButton* item = nullptr;
    for (const auto& b : console.headViewSegment()->buttons())
        if (b->tag() == FunctionDispatcher::kWhiteboardView) item = b.get();
    ASSERT_NE(item, nullptr);
    const auto pixels = [](const UIImage* image) {
        return image ? gfx::imageData(image, PixelFormat::RGBA8888) : fnd::Data();
    };
    const std::pair<unsigned, const char*> looks[] = {
        {UIControlStateNormal, "view_whiteboard_normal.png"},
        {UIControlStateSelected | UIControlStateDisabled, "view_whiteboard_selected.png"}};
    for (const auto& [state, name] : looks) {
        const fnd::Ref<UIImage> own = UIImage::imageNamed(name);
        ASSERT_NE(own, nullptr) << name;
        EXPECT_TRUE(pixels(item->imageForState(state)) == pixels(own.get())) << name;
    }
}

TEST_F(MainViewControllerTest, FullScreenModeAnimatesInAndOutInAQuarterSecond) {
    auto& console = load();
    console.fullScreenMode(true);  // no student screen: nothing
    NSNotificationCenter::defaultCenter().postNotificationNameObject("broadcastStart", nullptr);
    BroadcastView* screen = console.broadcastView();
    ASSERT_NE(screen, nullptr);

    console.fullScreenMode(true);
    EXPECT_EQ(screen->superview(), console.view());
    advance(MainViewController::kFullScreenSeconds + 0.05);
    EXPECT_EQ(frameInWindow(screen), (CGRect{{0, 0}, {1024, 768}})) << "the whole window";
    EXPECT_TRUE(screen->isFullScreenMode());
    console.fullScreenMode(true);  // already in force: only logged
    EXPECT_EQ(screen->superview(), console.view());

    console.fullScreenMode(false);
    advance(MainViewController::kFullScreenSeconds + 0.05);
    EXPECT_EQ(screen->superview(), console.contentView());
    EXPECT_EQ(screen->frame(), (CGRect{{0, 0}, {808, 698}}));
    EXPECT_FALSE(screen->isFullScreenMode());
}

// Over the full screen a notice sits whole inside the window above the tool bar, also when the
// window shrinks while it shows.
TEST_F(MainViewControllerTest, NoticesOverTheFullScreenStayInsideTheWindowAboveItsToolbar) {
    auto& console = loadBroadcastingInHost();
    ASSERT_NE(console.broadcastView(), nullptr);
    console.fullScreenMode(true);
    advance(MainViewController::kFullScreenSeconds + 0.05);
    EventMessageView* toast = EventMessageView::shareInstance();
    const auto expectInside = [&] {
        const CGRect shown = frameInWindow(toast);
        const CGSize size = window()->bounds().size;
        EXPECT_GE(shown.origin.x, 0);
        EXPECT_LE(CGRectGetMaxX(shown), size.width) << shown.origin.x << "+" << shown.size.width;
        EXPECT_GE(shown.origin.y, 0);
        EXPECT_LE(CGRectGetMaxY(shown), size.height - BroadcastView::kToolbarHeight);
    };
    resizeWindow({1920, 1017});
    toast->showMessageWithType(
        "Anna: I am done with exercise 3 and the two after it; may I start on the next "
        "chapter of the book, or should I wait for the others to finish theirs first?",
        EventMessageCornerToast);
    advance(EventMessageView::kSlideSeconds);
    runUntilIdle();
    expectInside();
    for (const CGSize size : {CGSize{1024, 640}, CGSize{1366, 705}}) {
        SCOPED_TRACE(size.width);
        resizeWindow(size);
        runUntilIdle();
        expectInside();
    }
    toast->dismissWithAnimation(false);
}

// In full-screen monitoring a notice rests above the tool bar; on its way in and out, sampled
// at every animation step, it never passes over the bar's buttons (exit full screen, Stop and
// the others), at each of the console's window sizes.
TEST_F(MainViewControllerTest, NoticesOverFullScreenMonitoringNeverPassOverItsToolbarsButtons) {
    constexpr double kStep = 1.0 / 60;  // the animations' tick
    auto& console = loadBroadcastingInHost();
    BroadcastView* screen = console.broadcastView();
    ASSERT_NE(screen, nullptr);
    screen->setMonitorView(true);
    console.fullScreenMode(true);
    advance(MainViewController::kFullScreenSeconds + 0.05);
    uik::setAnimationMode(uik::AnimationMode::Timed);
    EventMessageView* toast = EventMessageView::shareInstance();
    // Every drawn frame of the toast for `seconds`, checked against the bar's buttons.
    const auto sampleFor = [&](double seconds, const char* way) {
        for (double t = 0; t <= seconds + kStep; t += kStep) {
            const CGRect drawn =
                toast->superview()->convertRectToView(uik::presentationFrame(toast), nullptr);
            for (NSInteger tag = BroadcastView::kPrevItem; tag <= BroadcastView::kStopItem; ++tag)
                EXPECT_FALSE(CGRectIntersectsRect(drawn, frameInWindow(screen->toolbarItem(tag))))
                    << way << " at " << t << " s over tool bar item " << tag << ": y "
                    << drawn.origin.y;
            advance(kStep);
        }
    };
    for (const CGSize size : {CGSize{1024, 640}, CGSize{1366, 705}, CGSize{1920, 1017}}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        resizeWindow(size);
        runUntilIdle();
        ASSERT_TRUE(screen->isFullScreenMode());
        toast->showMessageWithType("Anna: my screen is frozen", EventMessageCornerToast);
        sampleFor(EventMessageView::kSlideSeconds, "coming in");
        EXPECT_LE(CGRectGetMaxY(frameInWindow(toast)), size.height - BroadcastView::kToolbarHeight);
        EXPECT_EQ(uik::presentationAlpha(toast), 1);
        advance(EventMessageView::kShownSeconds - EventMessageView::kSlideSeconds);
        sampleFor(2 * EventMessageView::kSlideSeconds, "going out");
        EXPECT_FALSE(toast->isShown());
        EXPECT_FALSE(CGRectIntersectsRect(frameInWindow(toast), window()->bounds()))
            << "out of sight once gone";
    }
}

TEST_F(MainViewControllerTest, NarrowingTheMenuWidensTheContentAndReParksThePanel) {
    auto& console = load();
    console.menuViewResize({{0, 70}, {65, 698}});
    EXPECT_EQ(console.contentView()->frame(), (CGRect{{65, 70}, {959, 698}}));
    EXPECT_EQ(console.messageView()->frame(), (CGRect{{959, 3}, {953, 692}}));
    ASSERT_NE(console.fileSendView(), nullptr);
    EXPECT_EQ(console.thumbListCtrlView()->frame(), (CGRect{{0, 0}, {959, 698}}));
}

// An open message panel stays open over the content at the window's new size; the header's
// button, still selected, closes it at the first press.
TEST_F(MainViewControllerTest, AnOpenMessagePanelKeepsItsPlaceThroughAResize) {
    auto& console = load();
    console.view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                        UIViewAutoresizingFlexibleHeight);
    tap(console.messageButton());
    advance(1);
    ASSERT_FALSE(console.messageView()->isHidden());
    for (const CGSize size : {CGSize{1366, 705}, CGSize{1920, 1017}, CGSize{1024, 640}}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        resizeWindow(size);
        advance(1);
        const CGSize content = console.contentView()->bounds().size;
        EXPECT_FALSE(console.messageView()->isHidden());
        EXPECT_EQ(console.messageView()->frame(),
                  (CGRect{{3, 3}, {content.width - 6, content.height - 6}}));
        EXPECT_TRUE(console.messageButton()->isSelected());
    }
    tap(console.messageButton());
    advance(1);
    EXPECT_TRUE(console.messageView()->isHidden());
    EXPECT_FALSE(console.messageButton()->isSelected());
}

// The messages are a page of their own: the header's view icons leave it, the one chosen
// beneath it for that view again, another for its own.
TEST_F(MainViewControllerTest, TheHeadersViewIconsLeaveTheMessages) {
    auto& console = load();
    const auto icons = console.headViewSegment()->buttons();
    for (const size_t icon : {size_t{0}, size_t{2}}) {
        SCOPED_TRACE(icon);
        tap(console.messageButton());
        advance(1);
        ASSERT_FALSE(console.messageView()->isHidden());
        tap(icons[icon].get());
        advance(1);
        EXPECT_TRUE(console.messageView()->isHidden());
        EXPECT_FALSE(console.messageButton()->isSelected());
        EXPECT_EQ(console.headViewSegment()->selectedType(), icons[icon]->tag());
        EXPECT_EQ(console.thumbListCtrlView()->viewType(), icons[icon]->tag());
        EXPECT_FALSE(icons[icon]->isEnabled()) << "off the messages the chosen icon takes no tap";
    }
}

// The wall's edit mode ends once its selection was used: after Silence, after Monitoring and
// after a message.
TEST_F(MainViewControllerTest, AMessageSentEndsTheWallsEditMode) {
    auto& console = load();
    m_classroom->setBMonitorMultiple(true);
    tap(console.messageButton());
    advance(1);
    console.messageView()->inputView()->setText("Open page 12");
    console.messageView()->send();
    EXPECT_FALSE(m_classroom->bMonitorMultiple());
}

using classroom_ui::ClassroomUITest;

TEST_F(ClassroomUITest, TheConsoleFollowsTheClassAsStudentsJoinAndLeave) {
    startClass(3);
    bool started = false;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "ClassRoomStart", nullptr, nullptr, [&](NSNotification*) { started = true; });
    auto console = fnd::make<MainViewController>(&classroom());
    setRoot(console.get());
    runUntilIdle();
    // The class said it started when it did, before the console came into view: appearing,
    // again too (as after the cloud screens), starts nothing and says nothing.
    console->viewDidAppear(false);
    runUntilIdle();
    EXPECT_FALSE(started);

    ASSERT_TRUE(waitForMembers(3));
    ASSERT_TRUE(logInStudents(3));
    ASSERT_TRUE(waitUntil([&] { return console->thumbListCtrlView()->members().size() == 3; }));
    // The wall shows every student, named, in the class's order.
    const auto cells = findAll<MonitorThumbView>(console->thumbListCtrlView());
    ASSERT_EQ(cells.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(cells[k]->memberInfo(), classroom().members()[k].get());
        EXPECT_TRUE(isVisible(cells[k]));
    }
    EXPECT_EQ(console->messageView()->members().size(), 3u);
    expectSnapshot("console-demo-class", console->view());

    live().group(1).LogOut();
    ASSERT_TRUE(waitUntil([&] {
        size_t in = 0;
        for (const auto& m : console->thumbListCtrlView()->members()) in += m->bLoggedIn();
        return in == 2;
    }));
    // The student's cell shows it away: no picture, icon or battery.
    MonitorThumbView* away =
        find<MonitorThumbView>([&](MonitorThumbView* c) { return c->memberInfo() == member(1); },
                               console->thumbListCtrlView());
    ASSERT_NE(away, nullptr);
    // The cell follows the member on a later turn of the main queue than the member's state.
    EXPECT_TRUE(waitUntil([&] { return away->batteryName().empty(); })) << away->batteryName();
    EXPECT_TRUE(away->thumbImageView()->isHidden());
    EXPECT_TRUE(away->flagIconView()->isHidden());
}

}  // namespace
