// The option pages on their own, each from the storyboard inside its own navigation
// controller: the inverted multicast switch, the network presets 4096 and 20480, the rate
// editor's refusals, the command channel's address, the file-receiving limits with their
// switches, the file-distribution and quality choices, the battery threshold and the silence
// message.
#include <gtest/gtest.h>

#include "Platform/UIKit/Containers/UITableViewCell.h"
#include "Platform/UIKit/Controllers/UINavigationBar.h"
#include "tests/Options/OptionsUITest.h"

namespace options_test {
namespace {

class OptionPagesTest : public OptionsUITest {
protected:
    void prepare(UIViewController* page) override {
        if (auto* network = dynamic_cast<OptionNetworkPageViewController*>(page))
            network->setClassroom(withAddress ? classroom.get() : nullptr);
        if (auto* screen = dynamic_cast<OptionScreenbroadcastPageViewController*>(page))
            screen->setTcpComMode(true);
    }
    UINavigationController* navigation(UIViewController* page) {
        return page->navigationController();
    }
    bool withAddress = true;
};

TEST_F(OptionPagesTest, TheMulticastSwitchShowsTheOppositeOfTheTcpMode) {
    auto* page =
        showPage<OptionScreenbroadcastPageViewController>(options_storyboard::kScreenbroadcast);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->navigationItem()->title(), "Screen broadcast");
    UISwitch* multicast = switchAt(page, 0, 0);
    ASSERT_NE(multicast, nullptr);
    EXPECT_FALSE(multicast->isOn()) << "TCP mode on: multicast off";
    tap(multicast);
    EXPECT_FALSE(page->tcpComMode());
    tap(switchAt(page, 0, 0));
    EXPECT_TRUE(page->tcpComMode());
    tap(switchAt(page, 0, 1));
    EXPECT_TRUE(page->windowMode());

    // The quality list: going back without a choice changes nothing; the third text stores 2.
    EXPECT_EQ(detailAt(page, 0, 2), "Medium");
    tapRow(page, 0, 2);
    auto* list = pushedBy<SingleChoiceViewController>(page);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentSelectedIndex(), 1u);
    tapNavigationBack(navigation(page));
    EXPECT_EQ(page->screenBroadcastQuality(), 1);
    tapRow(page, 0, 2);
    tapRow(pushedBy<SingleChoiceViewController>(page), 0, 2);
    EXPECT_EQ(page->screenBroadcastQuality(), 2);
    EXPECT_EQ(detailAt(page, 0, 2), "High");
}

TEST_F(OptionPagesTest, ANetworkTypeSetsItsPresetsAndTheCheckedTypeKeepsATypedRate) {
    auto* page = showPage<OptionNetworkPageViewController>(options_storyboard::kNetwork);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->maxTransRate(), 4096);
    page->setMaxPacketSize(0);
    page->setTransReliability(2);
    tapRow(page, 0, OptionNetworkPageViewController::kTypeRow);
    auto* types = pushedBy<SingleChoiceViewController>(page);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->dataArray(), (std::vector<std::string>{"Wireless", "Wired"}));
    tapRow(types, 0, 1);
    EXPECT_EQ(page->networkType(), 1);
    EXPECT_EQ(page->maxTransRate(), 20480);
    EXPECT_EQ(page->maxPacketSize(), 2);
    EXPECT_EQ(page->transReliability(), 1);
    tapNavigationBack(navigation(page));
    EXPECT_EQ(detailAt(page, 0, OptionNetworkPageViewController::kTypeRow), "Wired");
    EXPECT_EQ(detailAt(page, 0, OptionNetworkPageViewController::kRateRow), "20480 kbit/s");
    EXPECT_EQ(detailAt(page, 0, OptionNetworkPageViewController::kPacketSizeRow),
              "Large (1440 bytes)");
    EXPECT_EQ(detailAt(page, 0, OptionNetworkPageViewController::kReliabilityRow), "Normal");
    tapRow(page, 0, OptionNetworkPageViewController::kTypeRow);
    tapRow(pushedBy<SingleChoiceViewController>(page), 0, 0);
    EXPECT_EQ(page->maxTransRate(), 4096);
    tapNavigationBack(navigation(page));
    EXPECT_EQ(detailAt(page, 0, OptionNetworkPageViewController::kTypeRow), "Wireless");
    EXPECT_EQ(detailAt(page, 0, OptionNetworkPageViewController::kRateRow), "4096 kbit/s");

    tapRow(page, 0, OptionNetworkPageViewController::kRateRow);
    auto* editor = pushedBy<TextEditViewController>(page);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textField()->text(), "4096");
    EXPECT_TRUE(editor->switchView()->isHidden());
    retype(editor->textField(), "5000");
    tapNavigationBack(navigation(page));
    tapRow(page, 0, OptionNetworkPageViewController::kTypeRow);
    types = pushedBy<SingleChoiceViewController>(page);
    tapRow(types, 0, 0);  // already checked: nothing reported
    EXPECT_EQ(page->maxTransRate(), 5000);
}

TEST_F(OptionPagesTest, TheRateEditorRefusesRatesNoFileDistributionCanRunWith) {
    auto* page = showPage<OptionNetworkPageViewController>(options_storyboard::kNetwork);
    ASSERT_NE(page, nullptr);
    tapRow(page, 0, OptionNetworkPageViewController::kRateRow);
    auto* editor = pushedBy<TextEditViewController>(page);
    ASSERT_NE(editor, nullptr);
    UITextField* field = editor->textField();
    retype(field, "8");
    EXPECT_EQ(page->maxTransRate(), 8);
    typeText("0");
    EXPECT_EQ(page->maxTransRate(), 80);
    EXPECT_TRUE(editor->messageLabel()->isHidden());

    // Deleting every digit keeps the last non-zero rate ("8" came on the way), without a word.
    pressBackspace(2);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(page->maxTransRate(), 8);
    EXPECT_TRUE(editor->messageLabel()->isHidden());
    // Zero is refused with the message; so is a rate beyond what a cast can run at.
    typeText("0");
    EXPECT_EQ(page->maxTransRate(), 8);
    EXPECT_FALSE(editor->messageLabel()->isHidden());
    EXPECT_EQ(editor->messageLabel()->text(),
              "A file distribution cannot run at this rate. The last usable rate is kept.");
    retype(field, "99999999999");  // each key is a rate: 9 999 999 is the last a cast takes
    EXPECT_EQ(page->maxTransRate(), 9999999);
    EXPECT_FALSE(editor->messageLabel()->isHidden());
    retype(field, "10000000");  // the largest rate a cast takes
    EXPECT_EQ(page->maxTransRate(), 10000000);
    EXPECT_TRUE(editor->messageLabel()->isHidden());
    // Letters and signs never reach the field.
    retype(field, "12");
    typeText("a-");
    paste("3b");
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(page->maxTransRate(), 12);
    tapNavigationBack(navigation(page));
    EXPECT_EQ(detailAt(page, 0, OptionNetworkPageViewController::kRateRow), "12 kbit/s");

    EXPECT_FALSE(Classroom::fileCastRunsWithRate(0, 2));
    EXPECT_FALSE(Classroom::fileCastRunsWithRate(-5, 2));
    EXPECT_FALSE(Classroom::fileCastRunsWithRate(10000001, 0));
    EXPECT_TRUE(Classroom::fileCastRunsWithRate(1, 0));
    EXPECT_EQ(OptionPageViewController::intValue("99999999999"), 2147483647);
    EXPECT_EQ(OptionPageViewController::intValue("12a"), 12);
    EXPECT_EQ(OptionPageViewController::intValue(""), 0);
}

TEST_F(OptionPagesTest, TheAddressRowShowsTheCommandChannelsAddressAndRecordsIt) {
    auto* page = showPage<OptionNetworkPageViewController>(options_storyboard::kNetwork);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(detailAt(page, 0, 0), "10.1.2.3");
    EXPECT_EQ(static_cast<uint32_t>(page->bindInterface()), kTeacherAddress);
    tapRow(page, 0, 0);
    auto* list = pushedBy<SingleChoiceViewController>(page);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dataArray(), (std::vector<std::string>{"10.1.2.3"}));
    tapNavigationBack(navigation(page));
}

TEST_F(OptionPagesTest, WithoutAnAddressTheRowSaysSoAndOpensNothing) {
    withAddress = false;
    auto* page = showPage<OptionNetworkPageViewController>(options_storyboard::kNetwork);
    ASSERT_NE(page, nullptr);
    page->setBindInterface(1234);
    page->initialize();
    EXPECT_EQ(detailAt(page, 0, 0), "Not connected");
    tapRow(page, 0, 0);
    EXPECT_EQ(navigation(page)->topViewController(), page);
    EXPECT_EQ(page->bindInterface(), 1234) << "the model's value stays";
}

TEST_F(OptionPagesTest, TheFileLimitsOpenTheEditorWithTheirOwnSwitches) {
    auto* page =
        showPage<OptionFileReceivingPageViewController>(options_storyboard::kFileReceiving);
    ASSERT_NE(page, nullptr);
    // Limits off still show their numbers.
    EXPECT_EQ(detailAt(page, 0, 2), "10 MiB");
    EXPECT_EQ(detailAt(page, 0, 3), "100 files");
    EXPECT_TRUE(switchAt(page, 0, 0)->isOn());
    tap(switchAt(page, 0, 0));
    EXPECT_FALSE(page->saveInClassFolder());

    tapRow(page, 0, 2);
    auto* size = pushedBy<TextEditViewController>(page);
    ASSERT_NE(size, nullptr);
    EXPECT_FALSE(size->switchView()->isHidden());
    EXPECT_EQ(size->switchLabel()->text(), "Limit the file size");
    EXPECT_FALSE(size->switchButton()->isOn());
    EXPECT_EQ(size->textField()->text(), "10");
    tap(size->switchButton());
    EXPECT_TRUE(page->isLimitFileSize());
    EXPECT_EQ(page->limitFileSize(), 10) << "switching on keeps the number";
    tap(size->textField());
    pressBackspace(2);
    EXPECT_EQ(size->textField()->text(), "");
    EXPECT_EQ(page->limitFileSize(), 1) << "deleting every digit keeps the last non-zero value";
    typeText("64");
    EXPECT_EQ(page->limitFileSize(), 64);
    expectSnapshot("options-limit-editor", navigation(page)->view());
    tapNavigationBack(navigation(page));
    EXPECT_EQ(detailAt(page, 0, 2), "64 MiB");

    tapRow(page, 0, 3);
    auto* count = pushedBy<TextEditViewController>(page);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->switchLabel()->text(), "Limit the number of files");
    EXPECT_EQ(count->textField()->text(), "100");
    tap(count->switchButton());
    tap(count->switchButton());
    EXPECT_FALSE(page->isLimitFileCount());
    EXPECT_TRUE(page->isLimitFileSize()) << "each limit has its own switch";
    retype(count->textField(), "5");
    EXPECT_EQ(page->limitFileCount(), 5);
    EXPECT_EQ(page->limitFileSize(), 64);
}

// An editor says what it edits: the title of the row it was opened from, and the number's
// unit beside a number.
TEST_F(OptionPagesTest, EachEditorIsTitledByItsRowAndANumberShowsItsUnit) {
    struct Case {
        const char* page;
        NSInteger section, row;
        const char* unit;  // nullptr: not a number's editor
    };
    const Case cases[] = {
        {options_storyboard::kNetwork, 0, OptionNetworkPageViewController::kRateRow, "kbit/s"},
        {options_storyboard::kNetwork, 0, OptionNetworkPageViewController::kTypeRow, nullptr},
        {options_storyboard::kFileReceiving, 0, 2, "MiB"},
        {options_storyboard::kFileReceiving, 0, 3, "files"},
        {options_storyboard::kNotification, 1, 1, nullptr},
        {options_storyboard::kScreenbroadcast, 0,
         OptionScreenbroadcastPageViewController::kQualityRow, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " row " + std::to_string(c.row));
        auto* page = showPage<OptionPageViewController>(c.page);
        ASSERT_NE(page, nullptr);
        const std::string title = page->itemAt(c.section, c.row)->title();
        tapRow(page, c.section, c.row);
        UIViewController* editor = navigation(page)->topViewController();
        ASSERT_NE(editor, page);
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(editor->navigationItem()->title(), title);
        if (!c.unit) continue;
        auto* number = dynamic_cast<TextEditViewController*>(editor);
        ASSERT_NE(number, nullptr);
        ASSERT_NE(number->unitLabel(), nullptr);
        EXPECT_EQ(number->unitLabel()->text(), c.unit);
        EXPECT_EQ(number->textField()->rightView(), number->unitLabel());
    }
}

TEST_F(OptionPagesTest, TheFileDistributionChoicesSetTheirOwnValue) {
    auto* page =
        showPage<OptionFileDistributionPageViewController>(options_storyboard::kFileDistribution);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->navigationItem()->title(), "File distribution");
    EXPECT_EQ(detailAt(page, 0, 0), "Replace it");
    EXPECT_EQ(detailAt(page, 0, 1), "Go on without the student");
    tapRow(page, 0, 1);
    auto* list = pushedBy<SingleChoiceViewController>(page);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentSelectedIndex(), 1u);
    tapRow(list, 0, 0);
    EXPECT_EQ(page->fileCastError(), 0);
    EXPECT_EQ(page->fileCastDuplicate(), 1);
    tapNavigationBack(navigation(page));
    EXPECT_EQ(detailAt(page, 0, 1), "Stop the distribution");
    tapRow(page, 0, 0);
    tapRow(pushedBy<SingleChoiceViewController>(page), 0, 0);
    EXPECT_EQ(page->fileCastDuplicate(), 0);
    EXPECT_EQ(page->fileCastError(), 0);
}

TEST_F(OptionPagesTest, TheBatteryThresholdComesFromThePickerAndTurnsAlwaysShowOff) {
    auto* page = showPage<OptionNotificationPageViewController>(options_storyboard::kNotification);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(markedAt(page, 1, 0));
    EXPECT_EQ(detailAt(page, 1, 1), "30%");
    tapRow(page, 1, 1);
    auto* picker = pushedBy<SetBetteryThresholdViewController>(page);
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(page->batteryShowAlways()) << "off even without a choice";
    EXPECT_EQ(picker->picker()->selectedRowInComponent(0), 29);
    EXPECT_EQ(picker->pickerArray().size(), 100u);
    EXPECT_EQ(picker->pickerArray()[29], "30");
    turnPickerTo(picker->picker(), 4);
    EXPECT_EQ(page->batteryShowBelowThresholdNum(), 5);
    turnPickerTo(picker->picker(), 0);
    EXPECT_EQ(page->batteryShowBelowThresholdNum(), 1);
    tapNavigationBack(navigation(page));
    EXPECT_EQ(detailAt(page, 1, 1), "1%");
    page->setBetteryThreshold(99);  // the picker's last row
    EXPECT_EQ(page->batteryShowBelowThresholdNum(), 100);
    EXPECT_EQ(detailAt(page, 1, 1), "100%");
    EXPECT_TRUE(markedAt(page, 1, 1));
    EXPECT_FALSE(markedAt(page, 1, 0));
    tapRow(page, 1, 0);
    EXPECT_TRUE(page->batteryShowAlways());
    EXPECT_TRUE(markedAt(page, 1, 0));
    EXPECT_EQ(navigation(page)->topViewController(), page);
    tap(switchAt(page, 0, 0));
    EXPECT_FALSE(page->autoCleanHandup());
}

TEST_F(OptionPagesTest, RowTitlesTakeTheRoomTheirValuesLeave) {
    auto* page = showPage<OptionNotificationPageViewController>(options_storyboard::kNotification);
    ASSERT_NE(page, nullptr);
    runUntilIdle();
    UITableViewCell* row = cellAt(page->tableView(), 0, 0);  // a switch, no value
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->textLabel()->text(), "Clear raised hands when a function starts");
    EXPECT_GE(row->textLabel()->frame().size.width, row->textLabel()->intrinsicContentSize().width)
        << "the title is not cut at half the row";

    // A value row: the title takes what it needs, the value the rest, each at most half when
    // both are too long.
    const struct {
        const char *title, *value;
        bool titleWhole, valueWhole;
    } rows[] = {
        {"Rate", "4096 KB/s", true, true},
        {"Clear raised hands when a function starts", "On", true, true},
        {"Clear raised hands when a function starts and more and more and more",
         "Every student of the whole class and more", false, false},
    };
    for (const auto& r : rows) {
        auto cell = fnd::make<UITableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleValue1, "row");
        cell->setFrame(CGRectMake(0, 0, 500, 44));
        cell->textLabel()->setText(r.title);
        cell->detailTextLabel()->setText(r.value);
        cell->layoutSubviews();
        UILabel *title = cell->textLabel(), *value = cell->detailTextLabel();
        EXPECT_EQ(title->frame().size.width >= title->intrinsicContentSize().width, r.titleWhole)
            << r.title;
        EXPECT_EQ(value->frame().size.width >= value->intrinsicContentSize().width, r.valueWhole)
            << r.value;
        EXPECT_LE(CGRectGetMaxX(title->frame()), value->frame().origin.x) << r.title;
        EXPECT_GE(value->frame().size.width, 1.0) << r.value;
    }
    auto* general = showPage<OptionGeneralPageViewController>(options_storyboard::kGeneral);
    ASSERT_NE(general, nullptr);
    // The silence section has a title of its own, not the silence message.
    EXPECT_EQ(general->tableViewTitleForHeaderInSection(general->tableView(), 1),
              std::optional<std::string>("While the screens are blacked out"));
}

TEST_F(OptionPagesTest, TheCustomSilenceIsChosenByItsRowAndFollowsTheEditorLive) {
    auto* page = showPage<OptionGeneralPageViewController>(options_storyboard::kGeneral);
    ASSERT_NE(page, nullptr);
    page->setStrSilent("Stop");
    page->setSilentTextColor(0xFF112233);
    page->initialize();
    tapRow(page, 1, 1);
    auto* editor = pushedBy<SetUserDefinedMessageViewController>(page);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(page->showDefaultSilent()) << "custom even if nothing is typed";
    EXPECT_EQ(editor->textFieldMessage()->text(), "Stop");
    EXPECT_EQ(editor->lblTextColor()->text(), "Text colour");
    CGFloat r = 0, g = 0, b = 0, a = 0;
    editor->viewTextColor()->backgroundColor()->getRedGreenBlueAlpha(&r, &g, &b, &a);
    EXPECT_NEAR(r, 0x11 / 255.0, 1e-9);
    EXPECT_NEAR(b, 0x33 / 255.0, 1e-9);
    EXPECT_EQ(a, 1);
    expectSnapshot("options-silence-editor", navigation(page)->view());
    tapNavigationBack(navigation(page));
    EXPECT_EQ(page->strSilent(), "Stop");
    EXPECT_EQ(page->silentTextColor(), 0xFF112233u);

    tapRow(page, 1, 1);
    editor = pushedBy<SetUserDefinedMessageViewController>(page);
    tap(editor->textFieldMessage());
    typeText("!");
    EXPECT_EQ(page->strSilent(), "Stop!");
    EXPECT_EQ(detailAt(page, 1, 1), "Stop!");
    tapNavigationBack(navigation(page));
    tapRow(page, 1, 0);
    EXPECT_TRUE(page->showDefaultSilent());
    EXPECT_TRUE(markedAt(page, 1, 0));
    EXPECT_FALSE(markedAt(page, 1, 1));
    EXPECT_EQ(navigation(page)->topViewController(), page);
}

}  // namespace
}  // namespace options_test
