// View controllers: appearance calls in the platform's order through push, pop and modal
// presentation; containment calls; the split view's columns; storyboard segues.
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

// Writes every life-cycle call as "<name>.<call>" into a shared log.
class LoggingController : public UIViewController {
public:
    LoggingController(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name)), m_log(log) {}
    void viewDidLoad() override { add("load"); }
    void viewWillAppear(bool) override { add("willAppear"); }
    void viewDidAppear(bool) override { add("didAppear"); }
    void viewWillDisappear(bool) override { add("willDisappear"); }
    void viewDidDisappear(bool) override { add("didDisappear"); }
    void willMoveToParentViewController(UIViewController* p) override {
        add(p ? "willMove" : "willLeave");
    }
    void didMoveToParentViewController(UIViewController* p) override {
        add(p ? "didMove" : "didLeave");
    }

private:
    void add(const char* what) { m_log->push_back(m_name + "." + what); }
    std::string m_name;
    std::vector<std::string>* m_log;
};

using Log = std::vector<std::string>;

class ControllerLifecycleTest : public UITestCase {
protected:
    fnd::Ref<LoggingController> make(const std::string& name) {
        return fnd::make<LoggingController>(name, &log);
    }
    Log take() { return std::exchange(log, {}); }
    Log log;
};

TEST_F(ControllerLifecycleTest, PushAndPopCallAppearanceInThePlatformsOrder) {
    auto a = make("A");
    auto nav = fnd::make<UINavigationController>();
    nav->initWithRootViewController(a.get());
    uik::setRootViewController(window(), nav.get());
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"A.willMove", "A.didMove", "A.load", "A.willAppear", "A.didAppear"}));

    auto b = make("B");
    nav->pushViewControllerAnimated(b.get(), true);
    EXPECT_EQ(take(), (Log{"B.willMove", "A.willDisappear", "B.load", "B.willAppear"}));
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"A.didDisappear", "B.didAppear", "B.didMove"}));
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_EQ(b->navigationController(), nav.get());
    EXPECT_FALSE(nav->navigationBar()->backButton()->isHidden());

    // A push asked for during a transition waits for it.
    auto c = make("C");
    nav->popViewControllerAnimated(true);
    nav->pushViewControllerAnimated(c.get(), true);
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"B.willLeave", "B.willDisappear", "A.willAppear", "B.didDisappear",
                           "A.didAppear", "B.didLeave", "C.willMove", "A.willDisappear", "C.load",
                           "C.willAppear", "A.didDisappear", "C.didAppear", "C.didMove"}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<UIViewController*>{a.get(), c.get()}));

    // The back button pops.
    tap(nav->navigationBar()->backButton());
    runUntilIdle();
    EXPECT_EQ(nav->topViewController(), a.get());
    EXPECT_TRUE(nav->navigationBar()->backButton()->isHidden());
    EXPECT_EQ(c->parentViewController(), nullptr);
    snapshot("controllers-navigation");
}

TEST_F(ControllerLifecycleTest, ChildFillsUnderATranslucentBarUnlessItsEdgesAreNone) {
    auto a = make("A");
    auto nav = fnd::make<UINavigationController>();
    nav->initWithRootViewController(a.get());
    uik::setRootViewController(window(), nav.get());
    runUntilIdle();
    EXPECT_EQ(frameInWindow(a->view()), CGRectMake(0, 0, 1024, 768));
    EXPECT_EQ(frameInWindow(nav->navigationBar()), CGRectMake(0, 20, 1024, 44));
    auto b = make("B");
    b->setEdgesForExtendedLayout(UIRectEdgeNone);
    nav->pushViewControllerAnimated(b.get(), false);
    runUntilIdle();
    EXPECT_EQ(frameInWindow(b->view()), CGRectMake(0, 64, 1024, 704));
}

// An item shorter than the bar, like a screen's own picture-and-title Back, and the bar's back
// button take a press at the bar's top and foot edges above and below them.
TEST_F(ControllerLifecycleTest, BarItemsTakePressesOverTheBarsWholeHeight) {
    auto a = make("A");
    auto b = make("B");
    int pressed = 0;
    auto custom = UIButton::buttonWithType(UIButtonTypeCustom);
    custom->setFrame({{0, 0}, {100, 30}});
    custom->addActionForControlEvents([&pressed](UIControl*) { ++pressed; },
                                      UIControlEventTouchUpInside);
    auto item = fnd::make<UIBarButtonItem>();
    item->initWithCustomView(custom.get());
    b->navigationItem()->setRightBarButtonItem(item.get());
    auto nav = fnd::make<UINavigationController>();
    nav->initWithRootViewController(a.get());
    uik::setRootViewController(window(), nav.get());
    nav->pushViewControllerAnimated(b.get(), false);
    runUntilIdle();
    const CGRect bar = frameInWindow(nav->navigationBar());
    const CGRect right = frameInWindow(custom.get());
    ASSERT_LT(right.size.height, bar.size.height);
    for (const CGFloat y : {CGRectGetMinY(bar), CGRectGetMaxY(bar) - 1})
        tapAt({CGRectGetMidX(right), y});
    EXPECT_EQ(pressed, 2);

    const CGRect back = frameInWindow(nav->navigationBar()->backButton());
    ASSERT_LT(back.size.height, bar.size.height);
    tapAt({CGRectGetMidX(back), CGRectGetMaxY(bar) - 1});
    EXPECT_EQ(nav->topViewController(), a.get());
}

TEST_F(ControllerLifecycleTest, FormSheetKeepsThePresenterFullScreenHidesIt) {
    auto root = make("R");
    uik::setRootViewController(window(), root.get());
    runUntilIdle();
    take();

    auto sheet = make("S");
    sheet->setModalPresentationStyle(UIModalPresentationFormSheet);
    bool presented = false;
    root->presentViewControllerAnimatedCompletion(sheet.get(), true, [&] { presented = true; });
    EXPECT_FALSE(presented);
    runUntilIdle();
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log{"S.load", "S.willAppear", "S.didAppear"}));
    EXPECT_EQ(frameInWindow(sheet->view()), CGRectMake(242, 74, 540, 620));
    EXPECT_EQ(uik::topViewController(window()), sheet.get());

    // Presenting twice is refused.
    auto other = make("O");
    expectDiag("uikit", "already presenting");
    root->presentViewControllerAnimatedCompletion(other.get(), false);
    EXPECT_EQ(root->presentedViewController(), sheet.get());

    // The presented controller asks its presenter.
    sheet->dismissViewControllerAnimatedCompletion(true);
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"S.willDisappear", "S.didDisappear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    auto full = make("F");
    root->presentViewControllerAnimatedCompletion(full.get(), false);
    runUntilIdle();
    EXPECT_EQ(take(),
              (Log{"R.willDisappear", "F.load", "F.willAppear", "R.didDisappear", "F.didAppear"}));
    EXPECT_TRUE(root->view()->isHidden());
    root->dismissViewControllerAnimatedCompletion(false);
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"F.willDisappear", "R.willAppear", "F.didDisappear", "R.didAppear"}));
    EXPECT_FALSE(root->view()->isHidden());
}

// A screen that a navigation's child presents covers the window: it is the top screen, where
// tips and dialogs go, not the navigation under it.
TEST_F(ControllerLifecycleTest, TheTopScreenIsWhatANavigationsChildPresented) {
    auto a = make("A");
    auto nav = fnd::make<UINavigationController>();
    nav->initWithRootViewController(a.get());
    uik::setRootViewController(window(), nav.get());
    runUntilIdle();
    EXPECT_EQ(uik::topViewController(window()), nav.get());

    auto full = make("F");
    full->setModalPresentationStyle(UIModalPresentationFullScreen);
    a->presentViewControllerAnimatedCompletion(full.get(), false);
    runUntilIdle();
    EXPECT_EQ(uik::topViewController(window()), full.get());
    auto sheet = make("S");
    sheet->setModalPresentationStyle(UIModalPresentationFormSheet);
    full->presentViewControllerAnimatedCompletion(sheet.get(), false);
    runUntilIdle();
    EXPECT_EQ(uik::topViewController(window()), sheet.get());

    sheet->dismissViewControllerAnimatedCompletion(false);
    runUntilIdle();
    EXPECT_EQ(uik::topViewController(window()), full.get());
    full->dismissViewControllerAnimatedCompletion(false);
    runUntilIdle();
    EXPECT_EQ(uik::topViewController(window()), nav.get());
}

TEST_F(ControllerLifecycleTest, SplitViewPlacesColumnsAndSwapsTheDetail) {
    auto master = make("M");
    auto detail = make("D");
    auto split = fnd::make<UISplitViewController>();
    split->init();
    split->setViewControllers({master, detail});
    uik::setRootViewController(window(), split.get());
    runUntilIdle();
    EXPECT_EQ(frameInWindow(master->view()), CGRectMake(0, 0, 320, 768));
    EXPECT_EQ(frameInWindow(detail->view()), CGRectMake(321, 0, 703, 768));
    take();
    auto next = make("N");
    split->showDetailViewControllerSender(next.get(), nullptr);
    runUntilIdle();
    EXPECT_EQ(take(), (Log{"N.willMove", "D.willDisappear", "N.load", "N.willAppear", "D.willLeave",
                           "D.didLeave", "N.didMove", "D.didDisappear", "N.didAppear"}));
    EXPECT_EQ(split->viewControllers(), (std::vector<UIViewController*>{master.get(), next.get()}));
    EXPECT_EQ(next->splitViewController(), split.get());
    snapshot("controllers-split");
}

class PreparingController : public UIViewController {
public:
    std::string prepared;
    void prepareForSegueSender(UIStoryboardSegue* s, NSObject*) override {
        prepared = s->identifier() + "→" + s->destinationViewController()->title();
    }
};

TEST_F(ControllerLifecycleTest, StoryboardSeguesPushRegisteredScreens) {
    uik::StoryboardRegistry::removeAllForTesting();
    uik::StoryboardRegistry::add(
        "Login", "start",
        {{"start", [] { return fnd::Ref<UIViewController>(fnd::make<PreparingController>()); }},
         {"detail", [] {
              auto vc = fnd::make<UIViewController>();
              vc->setTitle("Detail");
              return vc;
          }}});
    uik::StoryboardRegistry::addSegue("Login", "start", "showDetail", uik::SegueKind::Push,
                                      "detail");
    EXPECT_EQ(UIStoryboard::storyboardWithNameBundle("Missing"), nullptr);
    auto board = UIStoryboard::storyboardWithNameBundle("Login");
    ASSERT_TRUE(board);
    auto start = fnd::cast<PreparingController>(board->instantiateInitialViewController());
    ASSERT_TRUE(start);
    auto nav = fnd::make<UINavigationController>();
    nav->initWithRootViewController(start.get());
    uik::setRootViewController(window(), nav.get());
    runUntilIdle();
    start->performSegueWithIdentifierSender("showDetail", nullptr);
    runUntilIdle();
    EXPECT_EQ(start->prepared, "showDetail→Detail");
    EXPECT_EQ(nav->topViewController()->title(), "Detail");
    expectDiag("uikit", "no segue");
    start->performSegueWithIdentifierSender("nowhere", nullptr);
    uik::StoryboardRegistry::removeAllForTesting();
}

}  // namespace
