// The popup base and its dimmed layer: bars by device idiom, equal-width buttons with 1-pt
// gaps, index reports, touch dismissal and the Cancel bar that does the same, one layer per
// show, moving and reshowing.
#include "KitTestCase.h"
#include "Library/LibOcCustom/CPopupView.h"
#include "Platform/UIKit/Core/WindowSize.h"

namespace {

using kit::test::KitTestCase;

class RecordingPopupDelegate : public NSObject, public CPopupViewDelegate {
public:
    std::vector<NSInteger> clicked;
    int touchDismissals = 0;
    bool popupHiddenAtTouchDismissal = false;
    void cPopupViewClickedItemAtIndex(CPopupView*, NSInteger i) override { clicked.push_back(i); }
    void dismissByTouch(CPopupView* p) override {
        ++touchDismissals;
        popupHiddenAtTouchDismissal = p->isHidden();
    }
};

class PopupViewTest : public KitTestCase {
protected:
    fnd::Ref<CPopupView> makePopup(CGSize size = {300, 200}) {
        auto p = fnd::make<CPopupView>();
        p->initWithFrame(CGRectMake(0, 0, size.width, size.height));
        p->setTitle("Title");
        p->setDelegate(delegate.get());
        return p;
    }
    CGFloat contentBottom(CPopupView* p) {
        p->layoutIfNeeded();  // not in a window: laid out on demand
        return CGRectGetMaxY(p->contentView()->frame());
    }
    fnd::Ref<RecordingPopupDelegate> delegate = fnd::make<RecordingPopupDelegate>();
};

TEST_F(PopupViewTest, BarsFollowTheIdiomAndTheContentMakesRoomOnlyForButtons) {
    struct Case {
        UIUserInterfaceIdiom idiom;
        int bar;
    };
    for (const Case c : {Case{UIUserInterfaceIdiomPad, 50}, Case{UIUserInterfaceIdiomPhone, 40}}) {
        UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
        auto popup = makePopup();
        EXPECT_TRUE(popup->isHidden());
        EXPECT_EQ(contentBottom(popup.get()), 200) << "no buttons: content reaches the bottom";
        EXPECT_EQ(popup->contentView()->frame().origin.y, c.bar);
        EXPECT_EQ(popup->titleLabel()->frame(), CGRectMake(10, 0, 290, c.bar - 2));
        popup->setItems({"btn_no", "btn_yes"});
        EXPECT_EQ(contentBottom(popup.get()), 200 - c.bar);
        EXPECT_EQ(popup->itemsView()->frame(), CGRectMake(0, 200 - c.bar, 300, c.bar));
        popup->setItems({});
        EXPECT_EQ(contentBottom(popup.get()), 200);
    }
}

// The dim layer covers the whole window, its top strip too: a window has no status bar.
TEST_F(PopupViewTest, ShownCentredInALayerOverTheWholeWindow) {
    auto popup = makePopup();
    popup->show();
    runUntilIdle();
    ASSERT_EQ(layers().size(), 1u);
    EXPECT_EQ(frameInWindow(layers()[0]), CGRectMake(0, 0, 1024, 768));
    EXPECT_EQ(frameInWindow(popup.get()), CGRectMake(362, 284, 300, 200));
    EXPECT_FALSE(popup->isHidden());
    popup->show();  // already visible: no second layer
    EXPECT_EQ(layers().size(), 1u);

    popup->moveView({0, -100});
    EXPECT_EQ(frameInWindow(popup.get()).origin.y, 184);
    popup->moveView({0, 0});
    EXPECT_EQ(frameInWindow(popup.get()).origin.y, 284);

    popup->dismiss();
    EXPECT_TRUE(popup->isHidden());
    EXPECT_TRUE(layers().empty());
    popup->dismiss();  // not shown: nothing happens
    popup->show();
    EXPECT_EQ(layers().size(), 1u) << "a dismissed popup shows again in a new layer";
}

// A popup taller than the window shrinks to it, less a margin, its buttons inside, and takes
// its own size again where the window has room.
TEST_F(PopupViewTest, APopupFitsTheWindowAtEverySize) {
    uik::setWindowMinimumSize(window(), {1024, 640});
    auto popup = makePopup({600, 730});
    popup->setItems({"Cancel", "Deselect all", "OK"});
    popup->show();
    const struct {
        CGSize window, popup;
    } cases[] = {{{1024, 640}, {600, 620}},
                 {{1366, 705}, {600, 685}},
                 {{1920, 1017}, {600, 730}},
                 {{1024, 640}, {600, 620}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
        resizeWindow(c.window);
        popup->layoutIfNeeded();
        const CGRect shown = frameInWindow(popup.get());
        EXPECT_EQ(shown.size, c.popup);
        EXPECT_NEAR(CGRectGetMidY(shown), c.window.height / 2, 1);
        for (const auto& item : popup->items())
            EXPECT_TRUE(CGRectContainsRect(window()->bounds(), frameInWindow(item.get())));
        EXPECT_TRUE(CGRectContainsRect(window()->bounds(), frameInWindow(popup->titleLabel())));
    }
    popup->dismiss();
}

TEST_F(PopupViewTest, ShowWithoutAHostLeavesThePopupHidden) {
    TopView::setSuperView(nullptr);
    auto popup = makePopup();
    popup->show();
    EXPECT_TRUE(popup->isHidden());
    EXPECT_EQ(popup->superview(), nullptr);
}

TEST_F(PopupViewTest, ThreeEqualButtonsReportTheirIndexUnlessDisabled) {
    auto popup = makePopup();
    popup->setItems({"a", "b", "c"});
    popup->show();
    runUntilIdle();
    const double w = (300 - 2) / 3.0;
    for (size_t i = 0; i < 3; ++i) {
        const CGRect f = frameInWindow(popup->items()[i].get());
        EXPECT_DOUBLE_EQ(f.origin.x, 362 + i * (w + 1)) << i;
        EXPECT_DOUBLE_EQ(f.size.width, w) << i;
        EXPECT_EQ(f.origin.y, 284 + 150 + 1) << "a 1-pt grey line above the buttons";
        EXPECT_EQ(popup->items()[i]->tag(), static_cast<NSInteger>(i));
    }
    tap(popup->items()[2].get());
    EXPECT_EQ(delegate->clicked, std::vector<NSInteger>{2});
    EXPECT_FALSE(popup->isHidden()) << "the base never dismisses on a press";

    popup->setItemEnbaleForIndex(false, 1);
    popup->setItemEnbaleForIndex(false, 3);  // out of range: ignored
    popup->setItemForIndex("z", 3);
    EXPECT_FALSE(popup->items()[1]->isEnabled());
    EXPECT_TRUE(popup->items()[2]->isEnabled());
    EXPECT_EQ(popup->items()[2]->currentTitle(), "c");
    EXPECT_TRUE(popup->items()[1]
                    ->titleColorForState(UIControlStateDisabled)
                    ->isEqual(UIColor::lightGrayColor().get()));
    tap(popup->items()[1].get());
    EXPECT_EQ(delegate->clicked, std::vector<NSInteger>{2});
    expectSnapshot("kit-popup-three-buttons", popup.get());
}

TEST_F(PopupViewTest, TouchOutsideClosesThePopupOnlyWhenAllowed) {
    auto popup = makePopup();
    popup->setBDismissWhenTouch(false);
    popup->show();
    runUntilIdle();
    tapAt({100, 100});
    EXPECT_FALSE(popup->isHidden());
    EXPECT_EQ(delegate->touchDismissals, 0);
    popup->dismiss();

    popup->setBDismissWhenTouch(true);
    popup->show();
    runUntilIdle();
    tap(popup.get());  // a touch on the panel itself is no dismissal
    EXPECT_FALSE(popup->isHidden());
    tapAt({100, 100});
    EXPECT_TRUE(popup->isHidden());
    EXPECT_TRUE(layers().empty());
    EXPECT_EQ(delegate->touchDismissals, 1);
    EXPECT_TRUE(delegate->popupHiddenAtTouchDismissal);

    // A delegate that does not take the report: the popup still closes.
    popup->setDelegate<RecordingPopupDelegate>(nullptr);
    popup->show();
    runUntilIdle();
    tapAt({100, 100});
    EXPECT_TRUE(popup->isHidden());
    EXPECT_EQ(delegate->touchDismissals, 1);
}

// A Cancel bar closes the popup as a touch outside does, by its button or by Escape, and
// reports no button; other buttons set later report their index again.
TEST_F(PopupViewTest, TheCancelItemClosesAsATouchOutsideDoes) {
    auto popup = makePopup();
    popup->setCancelItem();
    ASSERT_EQ(popup->items().size(), 1u);
    EXPECT_EQ(popup->items()[0]->titleForState(UIControlStateNormal), "Cancel");
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "button");
        popup->show();
        runUntilIdle();
        if (escape)
            pressEscape();
        else
            tap(popup->items()[0].get());
        EXPECT_TRUE(popup->isHidden());
        EXPECT_TRUE(layers().empty());
        EXPECT_TRUE(delegate->popupHiddenAtTouchDismissal);
    }
    EXPECT_EQ(delegate->touchDismissals, 2);
    EXPECT_TRUE(delegate->clicked.empty());

    popup->setItems({"Cancel", "OK"});
    popup->show();
    runUntilIdle();
    tap(popup->items()[0].get());
    EXPECT_EQ(delegate->clicked, std::vector<NSInteger>{0});
    EXPECT_FALSE(popup->isHidden()) << "its delegate closes it";
    popup->dismiss();
}

}  // namespace
