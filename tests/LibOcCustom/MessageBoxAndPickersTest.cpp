// The message box, the list of lines to choose from and the colour picker, driven through
// real touches.
#include "KitTestCase.h"
#include "Library/LibOcCustom/ColorPickerDlg.h"
#include "Library/LibOcCustom/UIAlertChoiceView.h"
#include "Library/LibOcCustom/UIMessageBox.h"

namespace {

using kit::test::KitTestCase;

class LineRecorder : public NSObject, public UIAlertChoiceViewDelegate {
public:
    std::vector<NSInteger> rows;
    void itemChoicePopupViewClickedItemAtIndex(UIAlertChoiceView*, NSInteger r) override {
        rows.push_back(r);
    }
};

class MessageBoxAndPickersTest : public KitTestCase {
protected:
    fnd::Ref<LineRecorder> recorder = fnd::make<LineRecorder>();
};

TEST_F(MessageBoxAndPickersTest, AlertChoiceListCollapsesEmptyLines) {
    auto popup = makePopup<UIAlertChoiceView>({300, 300});
    popup->setDataArray({"First", "", "Third"});
    popup->setChoiceSelectedDelegate(recorder.get());
    popup->show();
    UITableView* table = popup->dataListView();
    runUntilIdle();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).size.height, 0);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).origin.y, 50);
    EXPECT_EQ(frameInWindow(table), frameInWindow(popup->contentView()));
    tap(cell(table, 0));
    tap(cell(table, 2));
    EXPECT_EQ(checkmarkedRows(table, 3), std::vector<NSInteger>{2});
    EXPECT_EQ(recorder->rows, (std::vector<NSInteger>{0, 2}));
}

TEST_F(MessageBoxAndPickersTest, MessageBoxRunsOneBlockAndCloses) {
    auto box = makePopup<UIMessageBox>({300, 300});
    box->setContent("Delete the file?");
    int oks = 0;
    box->setOkBlock([&] { ++oks; });
    box->show();
    runUntilIdle();
    tap(buttonTitled("Cancel"));
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(oks, 0);
    box->show();
    runUntilIdle();
    tap(buttonTitled("OK"));
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(box->isHidden());
}

TEST_F(MessageBoxAndPickersTest, ColourPickerHandsBackRedThenTheWheelsColourAndNothingOnCancel) {
    auto dlg = makePopup<ColorPickerDlg>({400, 400});
    std::vector<fnd::Ref<UIColor>> picked;
    dlg->setColorClickBlock([&](UIColor* c) { picked.emplace_back(c); });
    dlg->show();
    runUntilIdle();
    EXPECT_EQ(dlg->titleLabel()->text(), "Colour");
    const CGRect content = frameInWindow(dlg->contentView());
    EXPECT_EQ(frameInWindow(dlg->selectedColorView()),
              CGRectMake(content.origin.x + 20, content.origin.y + 10, 360, 30));
    const CGRect wheel = frameInWindow(dlg->pickerView());
    EXPECT_EQ(wheel, CGRectMake(content.origin.x + 10, content.origin.y + 40, 380,
                                content.size.height - 50));
    tap(buttonTitled("OK"));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_TRUE(picked[0]->isEqual(UIColor::redColor().get()));

    dlg->show();
    runUntilIdle();
    const CGRect disc = dlg->pickerView()->discRect();
    tap(dlg->pickerView(),
        CGPointMake(CGRectGetMidX(disc) - disc.size.width / 4, CGRectGetMidY(disc)));
    UIColor* chosen = dlg->pickerView()->color();
    EXPECT_FALSE(chosen->isEqual(UIColor::redColor().get()));
    EXPECT_TRUE(dlg->selectedColorView()->backgroundColor()->isEqual(chosen));
    expectSnapshot("kit-colour-picker", dlg.get());
    tap(buttonTitled("OK"));
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_TRUE(picked[1]->isEqual(chosen));

    dlg->show();
    runUntilIdle();
    tap(buttonTitled("Cancel"));
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_TRUE(dlg->isHidden());
}

}  // namespace
