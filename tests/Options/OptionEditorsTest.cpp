// The option rows and editors on their own: the row item and its cell (accessory kinds 0-5,
// the 10-point inset, the switch reporting through the item), the single-choice list (its
// default row, a tap on the checked row), the numeric editor's digit filter, the colour
// conversion and the battery picker's rows.
#include <gtest/gtest.h>

#include "View/Options/OptionTableViewCell.h"
#include "tests/Options/OptionsUITest.h"

namespace options_test {
namespace {

class RecordingChoice : public NSObject, public SingleChoiceSelectedDelegate {
public:
    std::vector<NSInteger> chosen;
    void singleChoiceClickedItemAtIndex(SingleChoiceViewController*, NSInteger index) override {
        chosen.push_back(index);
    }
};

class RecordingEditor : public NSObject, public TextEditViewControllerDelegate {
public:
    std::vector<std::string> texts;
    std::vector<bool> states;
    void textFieldChangedText(TextEditViewController*, const std::string& text) override {
        texts.push_back(text);
    }
    void switchStateChangedState(TextEditViewController*, bool on) override {
        states.push_back(on);
    }
};

class OptionEditorsTest : public OptionsUITest {
protected:
    template <class T>
    T* show(fnd::Ref<T> controller) {
        m_shown = fnd::make<UINavigationController>();
        m_shown->initWithRootViewController(controller.get());
        setRoot(m_shown.get());
        return controller.get();
    }
    fnd::Ref<UINavigationController> m_shown;
};

TEST_F(OptionEditorsTest, TheCellDrawsEachKindOfItem) {
    auto table = fnd::make<UITableView>();
    table->initWithFrame({{0, 0}, {400, 300}});
    auto cell = fnd::make<OptionTableViewCell>();
    cell->initWithStyleReuseIdentifier(UITableViewCellStyleValue1, "Cell");
    cell->setTableView(table.get());
    EXPECT_EQ(cell->tableView(), table.get());
    cell->setFrame({{0, 0}, {400, 44}});
    EXPECT_EQ(cell->frame(), (CGRect{{10, 0}, {380, 44}}));

    auto item = OptionCellItem::itemWithTitleCellItemType("Row", OptionCellItemTypeSwitch);
    EXPECT_TRUE(item->isShowAcessory());
    EXPECT_FALSE(item->isShowDetail());
    std::vector<bool> heard;
    item->setSwitchChangeBlock([&](OptionCellItem* i) { heard.push_back(i->isOn()); });
    item->setOn(true);
    cell->setCellItem(item.get());
    EXPECT_EQ(cell->textLabel()->text(), "Row");
    ASSERT_NE(cell->switchView(), nullptr);
    EXPECT_EQ(cell->accessoryView(), cell->switchView());
    EXPECT_TRUE(cell->switchView()->isOn());
    EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyleNone);
    cell->switchView()->setOn(false);
    cell->switchChange();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    item->setCellItemType(OptionCellItemTypeAddButton);
    cell->setCellItem(item.get());
    ASSERT_NE(cell->addButton(), nullptr);
    EXPECT_EQ(cell->addButton()->buttonType(), UIButtonTypeContactAdd);
    EXPECT_EQ(cell->accessoryView(), cell->addButton());

    for (int32_t kind : {0, 1, 2, 3}) {
        item->setCellItemType(kind);
        cell->setCellItem(item.get());
        EXPECT_EQ(cell->accessoryView(), nullptr) << kind;
        EXPECT_EQ(cell->accessoryType(), kind);
        EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyleBlue);
    }
    item->setShowAcessory(false);
    cell->setCellItem(item.get());
    EXPECT_EQ(cell->accessoryType(), UITableViewCellAccessoryNone);
    item->setShowDetail(true);
    item->setDetail("more");
    cell->setCellItem(item.get());
    EXPECT_EQ(cell->detailTextLabel()->text(), "more");
}

TEST_F(OptionEditorsTest, TheChoiceListKeepsOnlyADefaultWithinItsChoices) {
    auto list = fnd::make<SingleChoiceViewController>();
    list->initWithStyle(UITableViewStylePlain);
    list->setDefaultSelectedIndex(1);  // before the choices: ignored
    EXPECT_EQ(list->defaultSelectedIndex(), 0u);
    const std::vector<std::string> choices = {"a", "b", "c"};
    list->setDataArray(nullptr);
    EXPECT_TRUE(list->dataArray().empty());
    list->setDataArray(&choices);
    list->setDefaultSelectedIndex(3);  // one past the end: ignored
    EXPECT_EQ(list->defaultSelectedIndex(), 0u);
    list->setDefaultSelectedIndex(2);
    auto delegate = fnd::make<RecordingChoice>();
    list->setChoiceSelectedDelegate(delegate.get());
    show(list);
    EXPECT_EQ(list->currentSelectedIndex(), 2u);
    EXPECT_EQ(cellAt(list->tableView(), 0, 2)->accessoryType(), UITableViewCellAccessoryCheckmark);
    EXPECT_EQ(cellAt(list->tableView(), 0, 2)->frame().size.height, 50);
    tapRow(list.get(), 0, 2);
    EXPECT_TRUE(delegate->chosen.empty()) << "the checked row reports nothing";
    tapRow(list.get(), 0, 0);
    EXPECT_EQ(delegate->chosen, (std::vector<NSInteger>{0}));
    EXPECT_EQ(cellAt(list->tableView(), 0, 0)->accessoryType(), UITableViewCellAccessoryCheckmark);
    EXPECT_EQ(cellAt(list->tableView(), 0, 2)->accessoryType(), UITableViewCellAccessoryNone);
    EXPECT_EQ(m_shown->topViewController(), list.get()) << "the list never closes itself";
}

TEST_F(OptionEditorsTest, TheNumericEditorTakesDigitsOnlyAndReportsEveryChange) {
    auto editor = fnd::make<TextEditViewController>();
    editor->init();
    editor->setText("4");
    auto delegate = fnd::make<RecordingEditor>();
    editor->setDelegate(delegate.get());
    show(editor);
    EXPECT_TRUE(editor->switchView()->isHidden());
    tap(editor->textField());
    typeText("2x");
    paste("12a");
    pressBackspace(1);
    EXPECT_EQ(editor->textField()->text(), "4");
    EXPECT_EQ(delegate->texts, (std::vector<std::string>{"42", "4"}));
    pressBackspace(1);
    EXPECT_EQ(editor->textField()->text(), "") << "deleting is always possible";
    EXPECT_TRUE(TextEditViewController::validateNumber(""));
    EXPECT_FALSE(TextEditViewController::validateNumber("12a"));

    auto panel = fnd::make<TextEditViewController>();
    panel->init();
    panel->setSwitchViewWithLabelWithSwitchState(true, "Limit", true);
    panel->setDelegate(delegate.get());
    show(panel);
    EXPECT_FALSE(panel->switchView()->isHidden());
    EXPECT_EQ(panel->switchLabel()->text(), "Limit");
    EXPECT_TRUE(panel->switchButton()->isOn());
    tap(panel->switchButton());
    EXPECT_EQ(delegate->states, (std::vector<bool>{false}));
}

TEST_F(OptionEditorsTest, PickedColoursBecomeOpaqueArgbWithTruncatedChannels) {
    EXPECT_EQ(SetUserDefinedMessageViewController::argbOf(
                  UIColor::colorWithRedGreenBlueAlpha(0.5, 0.5, 0.5, 1).get()),
              0xFF7F7F7Fu);
    EXPECT_EQ(SetUserDefinedMessageViewController::argbOf(
                  UIColor::colorWithRedGreenBlueAlpha(1, 0, 0, 0.2).get()),
              0xFFFF0000u);
    auto back = SetUserDefinedMessageViewController::colorOf(0x00336699);
    EXPECT_EQ(back->alpha(), 1);
    EXPECT_EQ(SetUserDefinedMessageViewController::argbOf(back.get()), 0xFF336699u);
}

TEST_F(OptionEditorsTest, TheSilenceEditorReportsTheTextAndBothColoursOnEveryChange) {
    struct Recorder : NSObject, SetUserDefinedMessageDelegate {
        std::vector<std::tuple<std::string, int32_t, int32_t>> told;
        void setUserDefinedMessageTextColorBackgroundColor(const std::string& t, int32_t c,
                                                           int32_t b) override {
            told.emplace_back(t, c, b);
        }
    };
    auto recorder = fnd::make<Recorder>();
    auto board = UIStoryboard::storyboardWithNameBundle(options_storyboard::kName);
    fnd::Ref<UIViewController> made =
        board->instantiateViewControllerWithIdentifier(options_storyboard::kUserDefinedMessage);
    fnd::Ref<SetUserDefinedMessageViewController> editor(
        dynamic_cast<SetUserDefinedMessageViewController*>(made.get()));
    ASSERT_NE(editor, nullptr);
    editor->setMessage("Hi");
    editor->setTextColor(0xFF0000FF);
    editor->setTextbackgroundColor(0xFFFFFF00);
    editor->setDelegate(recorder.get());
    show(editor);
    tap(editor->textFieldMessage());
    typeText("!");
    tap(editor->viewBackgroundColor());
    EXPECT_EQ(editor->currentColorTag(), SetUserDefinedMessageViewController::kBackgroundColorTag);
    auto* picker = dynamic_cast<ColorPickerViewController*>(m_shown->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(SetUserDefinedMessageViewController::argbOf(picker->colorInit()), 0xFFFFFF00u);
    EXPECT_EQ(SetUserDefinedMessageViewController::argbOf(picker->colorPicker()->color()),
              0xFFFFFF00u);
    picker->colorPicker()->setColor(UIColor::colorWithRedGreenBlueAlpha(0.5, 0.5, 0.5, 1));
    picker->colorChanged();
    EXPECT_EQ(recorder->told,
              (std::vector<std::tuple<std::string, int32_t, int32_t>>{
                  {"Hi!", static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFFFFFF00)},
                  {"Hi!", static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF7F7F7F)}}));
    EXPECT_EQ(editor->textbackgroundColor(), 0xFF7F7F7Fu);
    expectSnapshot("options-colour-picker");
}

TEST_F(OptionEditorsTest, TheBatteryPickerOpensAtItsIndexAndReportsTheChosenRow) {
    auto picker = fnd::make<SetBetteryThresholdViewController>();
    picker->init();
    picker->setPickerSelectedIndex(29);
    std::vector<uint64_t> rows;
    picker->setPickerSelectedBlock([&](uint64_t row) { rows.push_back(row); });
    show(picker);
    EXPECT_EQ(picker->picker()->selectedRowInComponent(0), 29);
    EXPECT_EQ(picker->pickerArray().front(), "1");
    EXPECT_EQ(picker->pickerArray().back(), "100");
    turnPickerTo(picker->picker(), 4);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), 4u) << "the text 5";
    picker->setPickerSelectedIndex(60);
    runUntilIdle();
    EXPECT_EQ(picker->picker()->selectedRowInComponent(0), 60);
    EXPECT_EQ(rows.back(), 4u) << "a selection from code reports nothing";
}

}  // namespace
}  // namespace options_test
