// Alerts, alert controllers, action sheets and popovers: delegate order, secure fields, the
// arrow rules, outside touches, a click right behind an alert's OK.
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QWindow>

#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Controllers/UIAlertView.h"
#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;
using Log = std::vector<std::string>;

class AlertRecorder : public NSObject, public UIAlertViewDelegate {
public:
    Log calls;
    std::string typed;
    void alertViewClickedButtonAtIndex(UIAlertView* a, NSInteger i) override {
        calls.push_back("clicked " + std::to_string(i));
        if (a->alertViewStyle() != UIAlertViewStyleDefault) typed = a->textFieldAtIndex(0)->text();
    }
    void alertViewWillDismissWithButtonIndex(UIAlertView*, NSInteger i) override {
        calls.push_back("will " + std::to_string(i));
    }
    void alertViewDidDismissWithButtonIndex(UIAlertView*, NSInteger i) override {
        calls.push_back("did " + std::to_string(i));
    }
    std::optional<bool> alertViewShouldEnableFirstOtherButton(UIAlertView* a) override {
        if (a->alertViewStyle() == UIAlertViewStyleDefault) return std::nullopt;
        return !a->textFieldAtIndex(0)->text().empty();
    }
};

class AlertsAndPopoversTest : public UITestCase {};

TEST_F(AlertsAndPopoversTest, SecureAlertReportsClickThenDismissal) {
    auto rec = fnd::make<AlertRecorder>();
    auto alert = fnd::make<UIAlertView>();
    alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        "Password", "Enter the class password", rec.get(), "Cancel", {"OK"});
    alert->setAlertViewStyle(UIAlertViewStyleSecureTextInput);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    alert->show();
    runUntilIdle();
    UITextField* field = alert->textFieldAtIndex(0);
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_TRUE(field->isFirstResponder());  // the first field takes the focus
    UIButton* ok = buttonTitled("OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled());
    // Two buttons side by side, Cancel on the left.
    EXPECT_LT(frameInWindow(buttonTitled("Cancel")).origin.x, frameInWindow(ok).origin.x);
    EXPECT_DOUBLE_EQ(frameInWindow(ok).size.height, 44);
    EXPECT_DOUBLE_EQ(frameInWindow(alert->panel()).size.width, 270);
    typeText("s3cret");
    EXPECT_TRUE(ok->isEnabled());
    snapshot("alert-secure-field");
    tap(ok);
    EXPECT_EQ(rec->calls, (Log{"clicked 1", "will 1", "did 1"}));
    EXPECT_EQ(rec->typed, "s3cret");
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(buttonTitled("OK"), nullptr);
}

TEST_F(AlertsAndPopoversTest, AlertsStackAndCodeDismissalSkipsClicked) {
    auto rec = fnd::make<AlertRecorder>();
    auto first = fnd::make<UIAlertView>();
    first->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("First", "", rec.get(),
                                                                          "", {"A", "B", "C"});
    auto second = fnd::make<UIAlertView>();
    second->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("Second", "", rec.get(),
                                                                           "Close", {});
    EXPECT_EQ(first->cancelButtonIndex(), -1);
    first->show();
    second->show();
    runUntilIdle();
    EXPECT_TRUE(first->isHidden());
    // Three buttons stacked in order.
    EXPECT_LT(frameInWindow(first->buttonForIndex(0)).origin.y,
              frameInWindow(first->buttonForIndex(2)).origin.y);
    second->dismissWithClickedButtonIndexAnimated(0, false);
    runUntilIdle();
    EXPECT_EQ(rec->calls, (Log{"will 0", "did 0"}));
    EXPECT_FALSE(first->isHidden());
    tap(buttonTitled("C"));
    EXPECT_EQ(rec->calls.back(), "did 2");
}

TEST_F(AlertsAndPopoversTest, AlertControllerDismissesThenRunsTheHandler) {
    auto root = fnd::make<UIViewController>();
    uik::setRootViewController(window(), root.get());
    runUntilIdle();
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        "Address", "Teacher address", UIAlertControllerStyleAlert);
    alert->addTextFieldWithConfigurationHandler(
        [](UITextField* f) { f->setPlaceholder("10.0.0.1"); });
    std::string result;
    auto connect = UIAlertAction::actionWithTitleStyleHandler(
        "Connect", UIAlertActionStyleDefault, [&](UIAlertAction*) {
            EXPECT_EQ(root->presentedViewController(), nullptr);
            result = alert->textFields()[0]->text();
        });
    alert->addAction(
        UIAlertAction::actionWithTitleStyleHandler("Cancel", UIAlertActionStyleCancel, {}).get());
    alert->addAction(connect.get());
    root->presentViewControllerAnimatedCompletion(alert.get(), true);
    runUntilIdle();
    EXPECT_EQ(uik::topViewController(window()), alert.get());
    connect->setEnabled(false);
    EXPECT_FALSE(alert->buttonForAction("Connect")->isEnabled());
    connect->setEnabled(true);
    typeText("10.200.0.1");
    tap(alert->buttonForAction("Connect"));
    EXPECT_EQ(result, "10.200.0.1");
    EXPECT_EQ(uik::topViewController(window()), root.get());
}

TEST_F(AlertsAndPopoversTest, ActionSheetRunsCancelOnATouchOutside) {
    auto root = fnd::make<UIViewController>();
    uik::setRootViewController(window(), root.get());
    auto anchor = UIButton::buttonWithType(UIButtonTypeSystem);
    anchor->setFrame(CGRectMake(900, 100, 80, 40));
    root->view()->addSubview(anchor.get());
    runUntilIdle();
    Log ran;
    auto sheet = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        "", "", UIAlertControllerStyleActionSheet);
    for (const char* t : {"Rename", "Delete"}) {
        sheet->addAction(UIAlertAction::actionWithTitleStyleHandler(
                             t,
                             std::string(t) == "Delete" ? UIAlertActionStyleDestructive
                                                        : UIAlertActionStyleDefault,
                             [&ran, t](UIAlertAction*) { ran.push_back(t); })
                             .get());
    }
    sheet->addAction(
        UIAlertAction::actionWithTitleStyleHandler("Cancel", UIAlertActionStyleCancel,
                                                   [&](UIAlertAction*) { ran.push_back("Cancel"); })
            .get());
    sheet->popoverPresentationController()->setSourceView(anchor.get());
    root->presentViewControllerAnimatedCompletion(sheet.get(), true);
    runUntilIdle();
    EXPECT_EQ(buttonTitled("Cancel"), nullptr);  // not shown in a popover
    const auto* place = sheet->popoverPresentationController()->placement();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->direction, UIPopoverArrowDirectionUp);
    EXPECT_DOUBLE_EQ(place->panel.origin.y, 140 + 13);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(place->panel),
                     1024 - 10);  // centred on the anchor, then clamped
    snapshot("action-sheet-popover");
    tapAt({100, 600});
    EXPECT_EQ(ran, (Log{"Cancel"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    root->presentViewControllerAnimatedCompletion(sheet.get(), false);
    runUntilIdle();
    tap(buttonTitled("Delete"));
    EXPECT_EQ(ran, (Log{"Cancel", "Delete"}));
}

struct PopoverPlacementCase {
    const char* name;
    CGRect anchor;
    CGSize content;
    unsigned permitted;
    UIPopoverArrowDirection direction;
    CGRect panel;
};

TEST(PopoverPlacementTest, ArrowRulesPickFitClampAndShorten) {
    const CGRect window = CGRectMake(0, 0, 1024, 768);
    const PopoverPlacementCase cases[] = {
        {"up first when it fits",
         {{500, 100}, {40, 40}},
         {320, 300},
         UIPopoverArrowDirectionAny,
         UIPopoverArrowDirectionUp,
         {{360, 153}, {320, 300}}},
        {"down when below is short",
         {{500, 600}, {40, 40}},
         {320, 300},
         UIPopoverArrowDirectionAny,
         UIPopoverArrowDirectionDown,
         {{360, 287}, {320, 300}}},
        {"left when only sideways is permitted",
         {{100, 300}, {40, 40}},
         {200, 200},
         UIPopoverArrowDirectionLeft | UIPopoverArrowDirectionRight,
         UIPopoverArrowDirectionLeft,
         {{153, 220}, {200, 200}}},
        {"clamped to the top margin",
         {{900, 40}, {40, 40}},
         {300, 100},
         UIPopoverArrowDirectionRight,
         UIPopoverArrowDirectionRight,
         {{587, 30}, {300, 100}}},
        {"the roomiest shortened",
         {{500, 350}, {40, 40}},
         {320, 600},
         UIPopoverArrowDirectionUp | UIPopoverArrowDirectionDown,
         UIPopoverArrowDirectionUp,
         {{360, 403}, {320, 355}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = uik::placePopover(c.anchor, c.content, c.permitted, window);
        EXPECT_EQ(p.direction, c.direction);
        EXPECT_EQ(p.panel, c.panel);
        const CGFloat edge =
            (p.direction <= UIPopoverArrowDirectionDown) ? p.panel.size.width : p.panel.size.height;
        EXPECT_GE(p.arrowOffset, uik::kPopoverCornerClearance);
        EXPECT_LE(p.arrowOffset, edge - uik::kPopoverCornerClearance);
    }
}

class PickerTable : public UITableViewController {
public:
    Log picked;
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override { return 5; }
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* tv,
                                                             NSIndexPath ip) override {
        auto cell = tv->dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = fnd::make<UITableViewCell>();
            cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, "row");
        }
        cell->textLabel()->setText("Class " + std::to_string(ip.row() + 1));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath ip) override {
        picked.push_back("row " + std::to_string(ip.row()));
    }
};

class PopoverRecorder : public NSObject, public UIPopoverControllerDelegate {
public:
    int dismissed = 0;
    void popoverControllerDidDismissPopover(UIPopoverController*) override { ++dismissed; }
};

// A button near the window's foot and a popover of five table rows to present from it.
struct TablePopover {
    fnd::Ref<UIButton> anchor = UIButton::buttonWithType(UIButtonTypeSystem);
    fnd::Ref<PickerTable> table = fnd::make<PickerTable>();
    fnd::Ref<UIPopoverController> popover = fnd::make<UIPopoverController>();

    explicit TablePopover(UIWindow* window) {
        anchor->setFrame(CGRectMake(40, 700, 100, 40));
        anchor->setTitleForState("Classes", UIControlStateNormal);
        window->addSubview(anchor.get());
        table->initWithStyle(UITableViewStylePlain);
        table->setPreferredContentSize({300, 5 * 44});
        popover->initWithContentViewController(table.get());
    }
};

TEST_F(AlertsAndPopoversTest, PopoverWithATableSelectsAndDismissesOutside) {
    TablePopover made(window());
    auto& anchor = made.anchor;
    auto& table = made.table;
    auto& popover = made.popover;
    auto rec = fnd::make<PopoverRecorder>();
    popover->setDelegate(rec.get());
    popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        anchor->bounds(), anchor.get(), UIPopoverArrowDirectionAny, true);
    runUntilIdle();
    ASSERT_TRUE(popover->isPopoverVisible());
    // Below does not fit at y 740: the arrow points down, the panel sits above the anchor.
    EXPECT_EQ(popover->placement()->direction, UIPopoverArrowDirectionDown);
    EXPECT_EQ(popover->placement()->panel, CGRectMake(10, 700 - 13 - 220, 300, 220));
    EXPECT_DOUBLE_EQ(popover->placement()->arrowOffset, 80);  // at the anchor's middle, x 90
    snapshot("popover-table");
    tap(findByText("Class 3"));
    EXPECT_EQ(table->picked, (Log{"row 2"}));
    popover->dismissPopoverAnimated(true);  // from code: no did-dismiss
    EXPECT_EQ(rec->dismissed, 0);
    popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        anchor->bounds(), anchor.get(), UIPopoverArrowDirectionAny, true);
    runUntilIdle();
    tapAt({800, 100});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(rec->dismissed, 1);
}

TEST_F(AlertsAndPopoversTest, APopoverIsFramedWithItsArrowOnALightScreen) {
    // A white popover over a white window: only its frame shows where it ends.
    window()->setBackgroundColor(UIColor::whiteColor());
    TablePopover made(window());
    auto& popover = made.popover;
    popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        made.anchor->bounds(), made.anchor.get(), UIPopoverArrowDirectionDown, false);
    runUntilIdle();
    const CGRect panel = popover->placement()->panel;  // x 10..310, y 467..687
    const QImage shot(QString::fromStdString(snapshot("popover-framed")));
    ASSERT_FALSE(shot.isNull());
    const auto dark = [&](CGFloat x, CGFloat y) {
        return qGray(shot.pixel(static_cast<int>(x), static_cast<int>(y))) < 200;
    };
    const CGFloat midX = CGRectGetMidX(panel), midY = CGRectGetMidY(panel);
    EXPECT_TRUE(dark(midX, panel.origin.y - 1)) << "top edge";
    EXPECT_TRUE(dark(panel.origin.x - 1, midY)) << "left edge";
    EXPECT_TRUE(dark(CGRectGetMaxX(panel), midY)) << "right edge";
    // The arrow's sides, halfway down from the panel to its tip at x 90.
    const CGFloat arrowY = CGRectGetMaxY(panel) + 6, tipX = 90;
    int edges = 0;
    for (CGFloat x = tipX - 14; x <= tipX + 14; ++x) edges += dark(x, arrowY) ? 1 : 0;
    EXPECT_GE(edges, 2) << "both sides of the arrow";
    EXPECT_FALSE(dark(tipX, arrowY)) << "the arrow is filled like the panel";
}

}  // namespace

namespace {

// Escape answers the top of what shows: the newest alert as its cancel button would (an alert
// without one keeps Escape from what it covers), then a popover as a touch outside it would;
// with nothing left, nobody takes it.
TEST_F(AlertsAndPopoversTest, EscapeCancelsTheTopAlertThenClosesThePopover) {
    TablePopover made(window());
    auto popovers = fnd::make<PopoverRecorder>();
    made.popover->setDelegate(popovers.get());
    made.popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        made.anchor->bounds(), made.anchor.get(), UIPopoverArrowDirectionAny, true);
    auto alerts = fnd::make<AlertRecorder>();
    auto choice = fnd::make<UIAlertView>();
    choice->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("Choose", "",
                                                                           alerts.get(), "", {"A"});
    auto sure = fnd::make<UIAlertView>();
    sure->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("Sure?", "", alerts.get(),
                                                                         "Cancel", {"OK"});
    choice->show();
    sure->show();
    runUntilIdle();

    pressEscape();
    EXPECT_EQ(alerts->calls, (Log{"clicked 0", "will 0", "did 0"}));
    EXPECT_FALSE(sure->isVisible());
    pressEscape();
    EXPECT_EQ(alerts->calls.size(), 3u) << "the alert without a cancel button answers itself";
    EXPECT_TRUE(choice->isVisible());
    EXPECT_TRUE(made.popover->isPopoverVisible());
    tap(buttonTitled("A"));
    pressEscape();
    EXPECT_FALSE(made.popover->isPopoverVisible());
    EXPECT_EQ(popovers->dismissed, 1);
    EXPECT_FALSE(uik::performEscape(window()));
}

class OkHeard : public NSObject, public UIAlertViewDelegate {
public:
    bool* ok = nullptr;
    void alertViewClickedButtonAtIndex(UIAlertView*, NSInteger) override { *ok = true; }
};

// A teacher clicks the alert's OK and at once something under it: Qt hands both clicks over in
// one go, before the main loop turns, so the alert must be gone as its OK is released.
TEST_F(AlertsAndPopoversTest, AClickRightAfterAnAlertsOkReachesTheScreenUnderIt) {
    struct Case {
        const char* kind;
        // Shows an alert with an OK over the root and returns that button.
        std::function<UIButton*(UIViewController* root, bool& ok)> show;
    };
    auto heard = fnd::make<OkHeard>();  // alert views keep their delegate weakly
    const Case cases[] = {
        {"alert view",
         [heard = heard.get()](UIViewController*, bool& ok) {
             heard->ok = &ok;
             auto alert = fnd::make<UIAlertView>();
             alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("", "Saved",
                                                                                   heard, "OK", {});
             alert->show();
             return alert->buttonForIndex(0);
         }},
        // The console's confirmations: OK beside Cancel.
        {"confirmation",
         [heard = heard.get()](UIViewController*, bool& ok) {
             heard->ok = &ok;
             auto alert = fnd::make<UIAlertView>();
             alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
                 "", "Stop the collection?", heard, "Cancel", {"OK"});
             alert->show();
             return alert->buttonForIndex(1);
         }},
        {"alert controller",
         [](UIViewController* root, bool& ok) {
             auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
                 "", "Saved", UIAlertControllerStyleAlert);
             alert->addAction(
                 UIAlertAction::actionWithTitleStyleHandler("OK", UIAlertActionStyleDefault,
                                                            [&ok](UIAlertAction*) { ok = true; })
                     .get());
             root->presentViewControllerAnimatedCompletion(alert.get(), true);
             return alert->buttonForAction("OK");
         }},
    };
    auto root = fnd::make<UIViewController>();
    uik::setRootViewController(window(), root.get());
    auto entry = UIButton::buttonWithType(UIButtonTypeCustom);
    entry->setFrame({{0, 210}, {216, 70}});
    root->view()->addSubview(entry.get());
    int presses = 0;
    entry->addActionForControlEvents([&](UIControl*) { ++presses; }, UIControlEventTouchUpInside);
    runUntilIdle();
    QWindow* qt = uik::detail::ViewAccess::widget(window())->windowHandle();
    ASSERT_NE(qt, nullptr);
    const auto click = [&](const UIView* v) {
        const CGRect f = frameInWindow(v);
        const QPointF at(CGRectGetMidX(f), CGRectGetMidY(f));
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, at, qt->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(qt, &e);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        bool ok = false;
        fnd::Ref<UIButton> button(c.show(root.get(), ok));
        runUntilIdle();
        ASSERT_TRUE(button && isVisible(button.get()));
        ok = false;
        presses = 0;
        click(button.get());
        click(entry.get());
        EXPECT_EQ(presses, 1) << "the click behind OK was lost";
        runUntilIdle();
        EXPECT_TRUE(ok) << "OK was not heard";
        EXPECT_EQ(currentAlertView(), nullptr);
        EXPECT_EQ(currentAlertController(), nullptr);
    }
}

}  // namespace
