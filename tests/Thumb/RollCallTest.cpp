// The roll call over a live class: settings reach the students with the command, answers
// (hostile texts among them) update the counts and rows, the roll call stops by itself once
// every logged-in student answered (also one who logged in mid-way), a view-type change keeps
// the answered marks, one student is asked again, and the answers are exported through the
// save-as dialog as fixed-width and semicolon-separated text, or not at the dialog's Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/FileManager.h"
#include "View/Classroom/RollCallExport.h"
#include "tests/Thumb/ThumbTestSupport.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using thumb_test::ListAreaTest;

constexpr uint64_t kRollCallCommand = 0x8000000000080000ull;
constexpr size_t kParams = 12;  // the command's settings record follows its length and word

class RollCallTest : public ListAreaTest {
protected:
    RegisterView* rollCall() { return m_listArea->registerView(); }
    std::string status() { return rollCall()->membersStatusLabel()->text(); }
    static std::string counts(int members, int in, int answered) {
        return std::to_string(members) + " students, " + std::to_string(in) + " logged in, " +
               std::to_string(answered) + " answered";
    }
    RegisterThumbView* row(size_t k) { return cellOf<RegisterThumbView>(member(k)); }
    // The settings record of the last roll call student k was sent.
    std::vector<uint8_t> sentSettings(size_t k) {
        if (!waitUntil([&] { return live().group(k).Received(kRollCallCommand) > 0; })) return {};
        const auto command = live().group(k).LastCommand(kRollCallCommand);
        if (command.size() < kParams + GetNameParam::kSize) return {};
        return {command.begin() + kParams, command.begin() + kParams + GetNameParam::kSize};
    }
    static uint32_t maskOf(const std::vector<uint8_t>& settings) {
        return settings.size() < 4 ? 0xFFFFFFFF
                                   : settings[0] | settings[1] << 8 | settings[2] << 16 |
                                         static_cast<uint32_t>(settings[3]) << 24;
    }
    void openSettings() {
        tap(rollCall()->settingButton());
        advance(RegisterView::kSlideSeconds);
        runUntilIdle();
    }
    // A rightward swipe over the panel's class information.
    void closeSettings() {
        ASSERT_NE(rollCall()->settingView(), nullptr);
        swipe(rollCall()->settingView()->teacherNameLabel(),
              UISwipeGestureRecognizerDirectionRight);
        advance(RegisterView::kSlideSeconds);
        runUntilIdle();
    }
    void toggleSwitch(size_t r) {
        UIView* cell = rollCall()->settingView()->switchList()->viewAtIndex(r);
        ASSERT_NE(cell, nullptr);
        tap(cell);
    }
};

// The export with its times (which the clock decides) masked.
std::string maskedTimes(std::string text, const std::string& type) {
    if (type == ".csv")
        return std::regex_replace(
            text, std::regex(R"("[A-Z][a-z]{2} \d{1,2}, \d{4}, \d{1,2}:\d{2}:\d{2} [AP]M")"),
            "\"<time>\"");
    // Fixed width: a header record, a line feed, then a line feed before each record; the
    // times are the last two 32-byte fields.
    for (size_t record = kRollCallRecordSize + 2; record + kRollCallRecordSize <= text.size();
         record += kRollCallRecordSize + 1)
        for (size_t i = 3 * kRollCallFieldSize; i < kRollCallRecordSize; ++i)
            if (text[record + i] != 0) text[record + i] = '#';
    return text;
}

void expectGolden(const std::string& name, const std::string& got) {
    std::ifstream in(std::string(THUMB_GOLDEN_DIR) + "/" + name, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (want != got) {
        const char* dir = std::getenv("UIK_SNAPSHOT_DIR");
        std::ofstream(std::string(dir ? dir : ".") + "/" + name, std::ios::binary) << got;
    }
    EXPECT_EQ(want, got) << name << " differs from its golden file";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

TEST_F(RollCallTest, ARollCallRunsToItsEndAndItsAnswersAreExported) {
    startClass(4);
    ASSERT_TRUE(logInStudents(3));  // student 4 logs in mid-way
    listArea(5);
    EXPECT_EQ(status(), counts(4, 3, 0));

    openSettings();
    RegisterSettingView* panel = rollCall()->settingView();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(rollCall()->settingHolder()->frame().origin.x, 10);
    EXPECT_EQ(CGRectGetMaxY(rollCall()->settingHolder()->frame()), rollCall()->bounds().size.height)
        << "a strip of the bar shows under the settings";
    toggleSwitch(3);  // forced
    EXPECT_EQ(classroom().registerParam()->mask(), 15u);
    typeInto(panel->commentsInputField(), "Algebra");
    {
        // The typed topic reads as text, not in the grey of the hint it replaces.
        CGFloat r = 1, g = 1, b = 1, a = 1;
        panel->commentsInputField()->textColor()->getRedGreenBlueAlpha(&r, &g, &b, &a);
        EXPECT_LT(std::max({r, g, b}), 0.3) << "dark text";
    }
    pressReturn();
    EXPECT_EQ(classroom().registerParam()->classTopicName().toString(), "Algebra");
    EXPECT_EQ(classroom().registerParam()->instructorName().toString(), "teacher");
    snapshot("rollcall-settings-panel", m_listArea.get());
    closeSettings();
    EXPECT_EQ(rollCall()->settingView(), nullptr);

    tap(rollCall()->startButton());
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStop);
    EXPECT_FALSE(rollCall()->settingButton()->isEnabled());
    const auto settings = sentSettings(0);
    EXPECT_EQ(maskOf(settings), 15u);
    ASSERT_EQ(settings.size(), GetNameParam::kSize);
    EXPECT_EQ(CConvertUTF::UTF16LEBytesToUTF8S({settings.data() + 68, 64}), "Algebra");

    // Whatever a student types is kept and shown as it is, a line break as its stand-in.
    const struct {
        const char *name, *id, *className;
    } answers[] = {
        {"Ann; \"Bo\"", "S-1;\"2\"", "7A; drop"},
        {"Cé\nline", "%s%n%x", "\"quoted\""},
        {"Dan", "I'd", "7A\r\n;"},
        {"%s", "S-4", "Ω"},
    };
    for (size_t k = 0; k < 2; ++k) {
        ASSERT_TRUE(answerRollCall(k, answers[k].name, answers[k].id, answers[k].className));
        EXPECT_NE(status().find(std::to_string(k + 1) + " answered"), std::string::npos)
            << status();
    }
    ASSERT_NE(row(1), nullptr);
    EXPECT_EQ(row(1)->studentIdLabel()->text(), "%s%n%x");
    EXPECT_EQ(row(1)->classLabel()->text(), "\"quoted\"");
    EXPECT_EQ(row(1)->frame().size.height, RegisterThumbView::kAnsweredRowHeight);
    EXPECT_EQ(row(2)->frame().size.height, RegisterThumbView::kRowHeight);
    EXPECT_EQ(row(2)->classLabel()->text(), "");
    snapshot("rollcall-in-progress", m_listArea.get());

    // The member who was away logs in mid-way: the core asks it too and it holds the roll
    // call open.
    live().group(3).LogIn();
    ASSERT_TRUE(waitUntil([&] { return member(3)->bLoggedIn(); }));
    EXPECT_EQ(status(), counts(4, 4, 2));
    EXPECT_EQ(maskOf(sentSettings(3)), 15u) << "the newcomer was asked";
    ASSERT_TRUE(answerRollCall(2, answers[2].name, answers[2].id, answers[2].className));
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStop);
    ASSERT_TRUE(answerRollCall(3, answers[3].name, answers[3].id, answers[3].className));
    EXPECT_EQ(status(), counts(4, 4, 4));
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStart) << "stopped by itself";
    EXPECT_TRUE(rollCall()->settingButton()->isEnabled());
    EXPECT_EQ(classroom().function(), 28);

    // Another view and back: the answered marks stay.
    m_listArea->setViewType(0);
    m_listArea->setViewType(5);
    showMembers();
    EXPECT_EQ(status(), counts(4, 4, 4));
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->frame().size.height, RegisterThumbView::kAnsweredRowHeight);

    // Export through the save-as dialog, as text and as semicolon-separated text.
    for (const std::string type : {".txt", ".csv"}) {
        tap(rollCall()->exportButton());
        RegisterExportView* dialog = rollCall()->exportView();
        ASSERT_NE(dialog, nullptr);
        if (type == ".csv") {
            tap(dialog->saveFileTypeButton());
            ASSERT_TRUE(dialog->typePopover() && dialog->typePopover()->isPopoverVisible());
            auto* list =
                static_cast<UITableViewController*>(dialog->typePopover()->contentViewController())
                    ->tableView();
            runUntilIdle();
            tap(list->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(1, 0)));
            ASSERT_EQ(dialog->saveFileTypeButton()->titleForState(UIControlStateNormal), ".csv");
        }
        EXPECT_EQ(dialog->saveNameInputField()->text(),
                  RegisterView::exportFileName(&classroom(), NSDate::date()));
        EXPECT_TRUE(std::regex_match(dialog->saveNameInputField()->text(),
                                     std::regex("Roll call 7A \\d{4}-\\d\\d-\\d\\d")))
            << dialog->saveNameInputField()->text();
        fnd::Ref<RegisterExportView> keep(dialog);
        // A folder that is not there: nothing is written, the dialog stays and says so.
        dialog->saveNameInputField()->setText("gone/rollcall");
        tap(dialog->menuButton(RegisterExportView::kSave));
        runUntilIdle();
        EXPECT_TRUE(isVisible(dialog)) << "another name may do";
        ASSERT_NE(EventMessageView::shareInstance()->alertView(), nullptr);
        EXPECT_NE(EventMessageView::shareInstance()->alertView()->message().find("could not"),
                  std::string::npos);
        tapAlertButton(oc::localizedText("btn_ok"));
        dialog->saveNameInputField()->setText("rollcall");
        tap(dialog->menuButton(RegisterExportView::kSave));
        runUntilIdle();
        const std::string file = fnd::AppPaths::documents() + "/rollcall" + type;
        EXPECT_FALSE(isVisible(dialog)) << "the dialog closes once the file is written";
        EXPECT_EQ(rollCall()->exportView(), nullptr);
        ASSERT_NE(EventMessageView::shareInstance()->alertView(), nullptr);
        EXPECT_EQ(EventMessageView::shareInstance()->alertView()->message(),
                  "The roll call is saved in " + file);
        tapAlertButton(oc::localizedText("btn_ok"));
        expectGolden("rollcall" + type, maskedTimes(readFile(file), type));
    }
}

// An existing file is replaced only after the teacher agrees; a file the console keeps never,
// whether its name is typed whole or the type completes it. The dialog stays until a save.
TEST_F(RollCallTest, AnExportAsksBeforeReplacingAndNeverTakesTheConsolesFiles) {
    startClass(1);
    listArea(5);
    const std::string docs = fnd::AppPaths::documents();
    std::ofstream(docs + "/rollcall.txt") << "last week";
    std::ofstream(docs + "/account.txt") << "sealed logins";
    tap(rollCall()->exportButton());
    fnd::Ref<RegisterExportView> dialog(rollCall()->exportView());
    ASSERT_TRUE(dialog);
    const auto told = [] {
        UIAlertView* shown = EventMessageView::shareInstance()->alertView();
        return shown ? shown->message() : std::string();
    };
    const auto save = [&](const std::string& name) {
        dialog->saveNameInputField()->setText(name);
        tap(dialog->menuButton(RegisterExportView::kSave));
        runUntilIdle();
    };

    for (const char* name : {"account", "account.txt"}) {
        SCOPED_TRACE(name);
        save(name);
        EXPECT_NE(told().find("the console keeps"), std::string::npos) << told();
        tapAlertButton(oc::localizedText("btn_ok"));
        EXPECT_TRUE(isVisible(dialog.get()));
    }
    EXPECT_EQ(readFile(docs + "/account.txt"), "sealed logins");
    EXPECT_FALSE(std::filesystem::exists(docs + "/account.txt.txt"));

    for (const size_t answer : {0u, 1u}) {  // Cancel, then OK
        save("rollcall");
        UIMessageBox* prompt = rollCall()->replacePrompt();
        ASSERT_TRUE(prompt && isVisible(prompt));
        EXPECT_EQ(prompt->contentLabel()->text(),
                  docs + "/rollcall.txt already exists. Replace it with the roll call?");
        tap(prompt->items()[answer].get());
        runUntilIdle();
        if (answer == 0) {
            EXPECT_EQ(readFile(docs + "/rollcall.txt"), "last week") << "kept on Cancel";
            EXPECT_TRUE(isVisible(dialog.get()));
        }
    }
    EXPECT_NE(readFile(docs + "/rollcall.txt"), "last week");
    EXPECT_FALSE(isVisible(dialog.get()));
    EXPECT_EQ(told(), "The roll call is saved in " + docs + "/rollcall.txt");
    tapAlertButton(oc::localizedText("btn_ok"));
}

// The export's Cancel lies inside the window with the dialog's controls at each of the
// console's window sizes, and closes the dialog as a touch outside does: nothing is written.
TEST_F(RollCallTest, TheExportsCancelClosesTheDialogAndWritesNothing) {
    startClass(1);
    listArea(5);
    const std::vector<std::string> before = documentsHold();
    tap(rollCall()->exportButton());
    fnd::Ref<RegisterExportView> dialog(rollCall()->exportView());
    ASSERT_TRUE(dialog && isVisible(dialog.get()));
    ASSERT_EQ(dialog->items().size(), 1u);
    UIButton* cancel = dialog->items()[0].get();
    EXPECT_EQ(cancel->titleForState(UIControlStateNormal), "Cancel");
    expectInsideWindowAtEachSize([&]() -> std::vector<UIView*> {
        return {dialog.get(),
                cancel,
                dialog->menuButton(RegisterExportView::kSave),
                dialog->saveNameInputField(),
                dialog->saveFileTypeButton(),
                dialog->flodersScroll()};
    });
    tap(cancel);
    runUntilIdle();
    EXPECT_FALSE(isVisible(dialog.get()));
    EXPECT_EQ(documentsHold(), before) << "no file written";
    EXPECT_EQ(EventMessageView::shareInstance()->alertView(), nullptr) << "nothing to tell";
}

TEST_F(RollCallTest, OneStudentIsAskedAgainFromTheDetail) {
    startClass(2);
    ASSERT_TRUE(logInStudents(2));
    listArea(5);
    tap(rollCall()->startButton());
    ASSERT_TRUE(answerRollCall(0, "Ann", "S-1", "7A"));

    tap(row(1));
    RegisterDetailView* detail = rollCall()->detailView();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->titleLabel()->text(), classroom_ui::LiveClass::studentName(1));
    EXPECT_FALSE(detail->items()[RegisterDetailView::kReRegister]->isEnabled())
        << "not answered yet";
    EXPECT_EQ(detail->commentForRow(0), "");
    EXPECT_EQ(detail->commentForRow(2), "");
    EXPECT_NE(detail->commentForRow(3), "") << "the login time";
    tap(detail->items()[RegisterDetailView::kCancel].get());
    EXPECT_EQ(detail->superview(), nullptr) << "closed";

    ASSERT_TRUE(answerRollCall(1, "Bo", "S-2", "7B"));  // the last one: the roll call ends
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStart);
    tap(row(1));
    detail = rollCall()->detailView();
    EXPECT_TRUE(detail->items()[RegisterDetailView::kReRegister]->isEnabled());
    EXPECT_EQ(detail->commentForRow(0), "7B");
    EXPECT_EQ(detail->commentForRow(1), "S-2");
    snapshot("rollcall-detail-answered", detail);
    const size_t asked = live().group(1).Received(kRollCallCommand);
    ASSERT_TRUE(isVisible(detail->items()[RegisterDetailView::kReRegister].get())) << dumpTree();
    tap(detail->items()[RegisterDetailView::kReRegister].get());
    EXPECT_FALSE(member(1)->bRegistered());
    EXPECT_TRUE(member(0)->bRegistered()) << "only that student is asked again";
    EXPECT_TRUE(waitUntil([&] { return live().group(1).Received(kRollCallCommand) == asked + 1; }));
    EXPECT_EQ(live().group(0).Received(kRollCallCommand), 1u);
    EXPECT_TRUE(waitUntil([&] {
        return classroom().function() == RegisterView::kRollCallFunction;
    })) << "the core runs the roll call again";
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStop) << "so the list offers Stop";
    EXPECT_FALSE(rollCall()->settingButton()->isEnabled());
    ASSERT_TRUE(answerRollCall(1, "Bo", "S-22", "7B"));
    EXPECT_EQ(member(1)->registerInfo()->studentId(), "S-22");
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStart) << "the last answer ends it";
    EXPECT_TRUE(rollCall()->settingButton()->isEnabled());
    EXPECT_TRUE(waitUntil([&] {
        return classroom().function() != RegisterView::kRollCallFunction;
    })) << "the core's roll call ended";
}

TEST_F(RollCallTest, TheRollCallStopsWhenTheLastUnansweredStudentLogsOut) {
    startClass(2);
    ASSERT_TRUE(logInStudents(2));
    listArea(5);
    tap(rollCall()->startButton());
    ASSERT_TRUE(answerRollCall(0, "Ann", "S-1"));
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStop);
    live().group(1).LogOut();
    ASSERT_TRUE(waitUntil([&] { return !member(1)->bLoggedIn(); }));
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStart);
    EXPECT_EQ(classroom().function(), 28);
}

// A student new to the class who joins during the roll call gets a row and is asked too: the
// counts take it in and the roll call ends only once it has answered as well.
TEST_F(RollCallTest, AStudentWhoJoinsTheClassDuringTheRollCallIsAskedToo) {
    startClass(2, "7A", 1);  // student 3 is not in the class yet
    classroom().setAcceptsRequests(true);
    ASSERT_TRUE(logInStudents(2));
    listArea(5);
    tap(rollCall()->startButton());
    ASSERT_TRUE(answerRollCall(0, "Ann", "S-1"));

    live().group(2).LogIn();
    ASSERT_TRUE(waitUntil([&] { return member(2) && member(2)->bLoggedIn(); }));
    showMembers();
    EXPECT_EQ(status(), counts(3, 3, 1));
    EXPECT_NE(row(2), nullptr);
    EXPECT_FALSE(sentSettings(2).empty()) << "the newcomer was not asked";
    ASSERT_TRUE(answerRollCall(1, "Ben", "S-2"));
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStop);
    ASSERT_TRUE(answerRollCall(2, "Cy", "S-3"));
    EXPECT_EQ(status(), counts(3, 3, 3));
    EXPECT_EQ(row(2)->studentIdLabel()->text(), "S-3");
    EXPECT_EQ(rollCall()->startButton()->tag(), RegisterView::kStart);
}

// The settings show their way back: the Back on the panel's bar, Escape or a mouse drag to the
// right each slide the panel out. A drag or a swipe that starts on a row leaves its setting as
// it was.
TEST_F(RollCallTest, TheSettingsPanelClosesByItsBackEscapeOrAMouseDrag) {
    startClass(1);
    listArea(5);
    const auto nameRow = [&] {
        const CGRect row = frameInWindow(rollCall()->settingView()->switchList()->viewAtIndex(0));
        return CGPoint{CGRectGetMidX(row), CGRectGetMidY(row)};
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"back", [&] { tap(rollCall()->settingHolder()->backButton()); }},
        {"escape", [&] { pressEscape(); }},
        {"mouse drag",
         [&] {
             const CGRect label = frameInWindow(rollCall()->settingView()->teacherNameLabel());
             const CGPoint from{CGRectGetMidX(label), CGRectGetMidY(label)};
             mouseDrag(from, {from.x + 100, from.y});
         }},
        {"mouse drag from a row",
         [&] {
             const CGPoint from = nameRow();
             mouseDrag(from, {from.x + 100, from.y});
         }},
        {"swipe from a row, after resting on it",
         [&] {
             const CGPoint from = nameRow();
             auto script = touches();
             script.down(1, from).wait(0.3);
             for (int step = 1; step <= 6; ++step)
                 script.move(1, {from.x + 25 * step, from.y}).wait(0.02);
             script.up(1).run();
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        openSettings();
        ASSERT_NE(rollCall()->settingHolder(), nullptr);
        EXPECT_TRUE(isVisible(rollCall()->settingHolder()->backButton()));
        close();
        advance(RegisterView::kSlideSeconds);
        runUntilIdle();
        EXPECT_EQ(rollCall()->settingView(), nullptr);
        EXPECT_EQ(classroom().registerParam()->mask(), 7u) << "a row changed on the way";
    }
}

TEST_F(RollCallTest, TheSettingsPanelEditsTheSharedSettings) {
    startClass(1);
    ASSERT_TRUE(logInStudents(1));
    listArea(5);
    EXPECT_EQ(classroom().registerParam()->mask(), 7u);
    openSettings();
    RegisterSettingView* panel = rollCall()->settingView();
    ASSERT_NE(panel, nullptr);
    for (size_t r = 0; r < RegisterSettingView::kRows; ++r)
        EXPECT_EQ(panel->rowEnabled(r), r < 3) << r;
    for (size_t r = 0; r < 3; ++r) toggleSwitch(r);
    EXPECT_EQ(classroom().registerParam()->mask(), 0u);

    // Ten three-byte characters fit; an eleventh would make 33 bytes and is refused whole.
    typeInto(panel->commentsInputField(), "课课课课课课课课课课");
    typeText("课");
    EXPECT_EQ(panel->commentsInputField()->text(), "课课课课课课课课课课");
    pressReturn();
    closeSettings();

    openSettings();  // a new panel shows what was set
    panel = rollCall()->settingView();
    ASSERT_NE(panel, nullptr);
    for (size_t r = 0; r < RegisterSettingView::kRows; ++r) EXPECT_FALSE(panel->rowEnabled(r));
    EXPECT_EQ(panel->commentsInputField()->text(), "课课课课课课课课课课");
    closeSettings();

    tap(rollCall()->startButton());
    EXPECT_EQ(maskOf(sentSettings(0)), 0u) << "the roll call goes out with mask 0";
}

TEST_F(RollCallTest, TheCountsAndLoginTimesReadWholeAtTheConsolesWidth) {
    startClass(2);
    ASSERT_TRUE(logInStudents(2));
    listArea(5);  // 808 points wide, as beside the console's menu
    UILabel* counts = rollCall()->membersStatusLabel();
    ASSERT_EQ(counts->text(), this->counts(2, 2, 0));
    const CGSize needed = counts->sizeThatFits({counts->frame().size.width, 1000});
    EXPECT_LE(needed.width, counts->frame().size.width) << "the counts are not cut";
    EXPECT_LE(needed.height, counts->frame().size.height) << "the counts are not cut";
    ASSERT_NE(row(0), nullptr);
    const std::string login = row(0)->loginTimeLabel()->text();
    EXPECT_EQ(login.rfind("Logged in: ", 0), 0u) << login;
}

}  // namespace
