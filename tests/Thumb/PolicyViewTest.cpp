// The application-policy views over a class whose members' applications are set as the
// teacher core sets them: the rows follow policy, foreground and running applications (icons
// arriving late, observers moving with reused rows), the bar applies a policy to the members
// whose type differs, the per-student manager sends one request per press, none at its
// Cancel, and leaves its option page when the application is gone, the rule editor stores
// names as typed and shows what the file holds, and the running-applications panel merges the
// members' lists by exact name and keeps its control popup only while the application runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "View/Thumb/PolicyView/PolicyManageAppCell.h"
#include "View/Thumb/PolicyView/PolicyRunningAppsViewCell.h"
#include "tests/Thumb/ThumbTestSupport.h"
#include "tests/support/ClassroomCore.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using thumb_test::ListAreaTest;
using Apps = std::vector<fnd::Ref<ApplicationData>>;

fnd::Ref<ApplicationData> app(uint32_t processId, const std::string& name,
                              const char* icon = nullptr) {
    auto a = fnd::make<ApplicationData>();
    a->setProcessId(processId);
    a->setName(name);
    if (icon) a->setAppIcon(UIImage::imageNamed(icon));
    return a;
}

class PolicyViewTest : public ListAreaTest {
protected:
    PolicyView& policy() { return *m_listArea->policyView(); }
    PolicyThumbView* row(size_t k) { return cellOf<PolicyThumbView>(member(k)); }
    uint32_t sequenceOf(size_t k) {
        return CoreOf(classroom())
            .Members()
            .FindMemberByIp(member(k)->ipAddress())
            ->appPolicySequence;
    }
    void openPanel(PolicyView::Option option) {
        tap(policy().optionButton(option));
        advance(PolicyView::kSlideSeconds);
        runUntilIdle();
    }
    void closePanel(UIView* over) {
        swipe(over, UISwipeGestureRecognizerDirectionRight);
        advance(PolicyView::kSlideSeconds);
        runUntilIdle();
    }
    // The alert the views raise, answered once read; "" when none is shown.
    std::string takeAlert() {
        UIAlertView* alert = currentAlertView();
        if (!alert) return {};
        const std::string text = alert->message();
        tapAlertButton("OK");
        return text;
    }
    std::vector<std::string> rules(bool white) {
        std::vector<std::string> names;
        const int n = classroom().getAppPolicyRuleCount(white ? 1 : 0);
        for (int i = 0; i < n; ++i)
            names.push_back(classroom().getAppPolicyRuleNameAtIndex(white ? 1 : 0, i));
        return names;
    }
    static std::vector<std::string> rowTexts(PolicyRunningAppsView& panel) {
        std::vector<std::string> out;
        for (const auto& r : panel.appStatList()) {
            std::string line = r->processName() + "×" + std::to_string(r->count()) + ":";
            for (const auto& m : r->memberList()) line += " " + m->defaultName();
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(PolicyViewTest, RowsFollowPolicyForegroundAndApplicationsOfTenStudents) {
    startClass(10);
    // The others stay silent: a report of theirs would draw a login request and log them in.
    for (size_t k = 6; k < 10; ++k) live().group(k).Vanish();
    ASSERT_TRUE(logInStudents(6));
    listArea(ThumbListCtrlView::kPolicy);
    ASSERT_NE(m_listArea->policyView(), nullptr);
    const char* icons[] = {"appIcon.png", "setting.png", "policy_runningApps.png"};
    for (size_t k = 0; k < 6; ++k) {
        Apps apps{app(100 + k, "Notes", icons[0]), app(200 + k, "Calculator", icons[1])};
        if (k % 2) apps.push_back(app(300 + k, "Paint <b>&amp;</b>", icons[2]));
        member(k)->setArrApplications(apps);
        member(k)->setCurrentApp(apps[k % apps.size()]);
    }
    classroom().updateMemberPolicyType({fnd::Ref<MemberInfo>(member(1))}, 1);
    classroom().updateMemberPolicyType({fnd::Ref<MemberInfo>(member(2))}, 2);
    runUntilIdle();

    PolicyThumbView* first = row(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nameLabel()->text(), "Student 2");
    EXPECT_EQ(first->policyTypeLabel()->text(), "White list");
    EXPECT_EQ(row(2)->policyTypeLabel()->text(), "Black list");
    EXPECT_EQ(row(0)->policyTypeLabel()->text(), "Open");
    EXPECT_EQ(
        first->openApplicationsLabel()->text(),
        "Running (3): \u2068Notes\u2069, \u2068Calculator\u2069, \u2068Paint <b>&amp;</b>\u2069");
    EXPECT_FALSE(first->currentAppLabel()->isHidden());
    EXPECT_EQ(first->currentAppLabel()->text(), "In front: \u2068Calculator\u2069");
    UIFont* captionFont = first->currentAppLabel()->font();
    EXPECT_LE(StringSize::sizeForStringWithFontFontSize(
                  "In front: Calculator", fnd::Ref<UIFont>(captionFont), captionFont->pointSize())
                  .width,
              first->currentAppLabel()->bounds().size.width)
        << "the caption fits on one line";
    EXPECT_NE(first->currentAppImage()->image(), nullptr);
    // Not logged in: offline head, no application, no foreground caption.
    PolicyThumbView* absent = row(8);
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(absent->openApplicationsLabel()->text(), "");
    EXPECT_TRUE(absent->currentAppLabel()->isHidden());
    EXPECT_TRUE(absent->currentAppImage()->isHidden());
    expectSnapshot("policy-list-ten-students", m_listArea.get());

    // Entries without a name are left out, their commas not.
    member(3)->setArrApplications({app(1, ""), app(2, "Maps"), app(3, ""), app(4, "Mail")});
    EXPECT_EQ(row(3)->openApplicationsLabel()->text(),
              "Running (4): , \u2068Maps\u2069, \u2068Mail\u2069");
    member(3)->setArrApplications({});
    EXPECT_EQ(row(3)->openApplicationsLabel()->text(), "");

    // A foreground application whose icon comes later; a rebound row stops waiting for it.
    auto late = app(77, "Browser");
    member(4)->setCurrentApp(late);
    PolicyThumbView* waiting = row(4);
    EXPECT_EQ(waiting->currentAppImage()->image(), nullptr);
    EXPECT_TRUE(waiting->observesIcon());
    late->setAppIcon(UIImage::imageNamed("appIcon.png"));
    EXPECT_NE(waiting->currentAppImage()->image(), nullptr);
    EXPECT_FALSE(waiting->observesIcon());
    auto later = app(78, "Viewer");
    member(4)->setCurrentApp(later);
    EXPECT_TRUE(waiting->observesIcon());
    waiting->setMemberInfo(member(5));
    EXPECT_EQ(waiting->appData(), member(5)->currentApp().get());
    EXPECT_FALSE(waiting->observesIcon());
    later->setAppIcon(UIImage::imageNamed("setting.png"));  // reaches no row now
    EXPECT_EQ(waiting->currentAppImage()->image(), member(5)->currentApp()->appIcon().get());
    member(4)->setCurrentApp(nullptr);  // the old member no longer reaches the row
    EXPECT_FALSE(waiting->currentAppLabel()->isHidden());
}

TEST_F(PolicyViewTest, ThePolicyBarChangesOnlyMembersWhoseTypeDiffers) {
    startClass(3);
    listArea(ThumbListCtrlView::kPolicy);
    classroom().updateMemberPolicyType({fnd::Ref<MemberInfo>(member(2))}, 1);
    ASSERT_EQ(sequenceOf(2), 1u);

    tap(policy().optionButton(PolicyView::kWhiteList));
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(member(k)->ePolicyType(), 1u) << k;
        EXPECT_EQ(sequenceOf(k), 1u) << k;  // student 3 was white already: no new request
        EXPECT_EQ(row(k)->policyTypeLabel()->text(), "White list");
    }
    tap(policy().optionButton(PolicyView::kOpen));
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(sequenceOf(k), 2u) << k;
    EXPECT_EQ(row(0)->policyTypeLabel()->text(), "Open");

    // Swiping with no panel open does nothing; the panels slide in once each and out again.
    closePanel(policy().scrollView());
    openPanel(PolicyView::kAdvanced);
    fnd::Ref<PolicyAdvancedView> editor(policy().advancedView());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->superview()->frame().origin.x, PolicyView::kPanelMargin);
    openPanel(PolicyView::kAdvanced);
    EXPECT_EQ(policy().advancedView(), editor.get());
    closePanel(editor->whiteListScrollView());
    EXPECT_EQ(policy().advancedView(), nullptr);
    EXPECT_EQ(editor->window(), nullptr);

    // A tap on the option while its panel slides out builds no second one.
    uik::setAnimationMode(uik::AnimationMode::Timed);
    openPanel(PolicyView::kAdvanced);
    editor = policy().advancedView();
    swipe(editor->whiteListScrollView(), UISwipeGestureRecognizerDirectionRight);
    advance(PolicyView::kSlideSeconds / 2);
    tap(policy().optionButton(PolicyView::kAdvanced));
    EXPECT_EQ(policy().advancedView(), editor.get());
    EXPECT_NE(editor->window(), nullptr);
    advance(PolicyView::kSlideSeconds);
    EXPECT_EQ(policy().advancedView(), nullptr);
    size_t editors = 0;
    for (const auto& child : policy().subviews())
        if (auto* holder = dynamic_cast<SidePanelHolder*>(child.get()))
            editors += dynamic_cast<PolicyAdvancedView*>(holder->panel()) != nullptr;
    EXPECT_EQ(editors, 0u);
    openPanel(PolicyView::kAdvanced);
    EXPECT_NE(policy().advancedView(), nullptr);
    EXPECT_NE(policy().advancedView(), editor.get());
}

// The rules and the running applications show their way back: the Back on the panel's bar or
// Escape slides the panel out.
TEST_F(PolicyViewTest, EachPanelClosesByItsBackOrEscape) {
    startClass(1);
    listArea(ThumbListCtrlView::kPolicy);
    for (const PolicyView::Option option : {PolicyView::kAdvanced, PolicyView::kRunningApps}) {
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(std::to_string(option) + (escape ? " escape" : " back"));
            openPanel(option);
            UIView* panel = option == PolicyView::kAdvanced
                                ? static_cast<UIView*>(policy().advancedView())
                                : static_cast<UIView*>(policy().runningAppsView());
            ASSERT_NE(panel, nullptr);
            auto* holder = dynamic_cast<SidePanelHolder*>(panel->superview());
            ASSERT_NE(holder, nullptr);
            EXPECT_TRUE(isVisible(holder->backButton()));
            if (escape)
                pressEscape();
            else
                tap(holder->backButton());
            advance(PolicyView::kSlideSeconds);
            runUntilIdle();
            EXPECT_EQ(policy().advancedView(), nullptr);
            EXPECT_EQ(policy().runningAppsView(), nullptr);
        }
    }
    EXPECT_FALSE(uik::performEscape(window())) << "nothing left to close";
}

TEST_F(PolicyViewTest, TheManagerSendsOneRequestPerPressAndLeavesOptionsOfAGoneApplication) {
    startClass(2);
    ASSERT_TRUE(logInStudents(1));
    auto notes = app(11, "Notes", "appIcon.png");
    auto late = app(12, "Calculator");
    member(0)->setArrApplications({notes, late});
    classroom().updateMemberPolicyType({fnd::Ref<MemberInfo>(member(0))}, 2);
    listArea(ThumbListCtrlView::kPolicy);

    tap(row(0));
    PolicyManageView* manager = policy().manageView();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->isHidden());
    EXPECT_EQ(manager->titleLabel()->text(), "Applications of \u2068Student 1\u2069");
    EXPECT_TRUE(manager->policyButton(2)->isSelected());
    EXPECT_FALSE(manager->policyButton(2)->isEnabled());
    EXPECT_EQ(sequenceOf(0), 1u);  // opening sent nothing

    tap(manager->policyButton(1));
    EXPECT_EQ(member(0)->ePolicyType(), 1u);
    EXPECT_EQ(sequenceOf(0), 2u);
    tap(manager->policyButton(1));  // chosen already: disabled
    EXPECT_EQ(sequenceOf(0), 2u);
    EXPECT_EQ(member(1)->ePolicyType(), 0u);

    // The late icon fills in; then the option page of one application.
    auto* cell = find<PolicyManageAppCell>(
        [&](PolicyManageAppCell* c) { return c->applicationData() == late.get(); }, manager);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->appIconView()->image(), nullptr);
    late->setAppIcon(UIImage::imageNamed("setting.png"));
    EXPECT_NE(cell->appIconView()->image(), nullptr);
    snapshot("policy-manager-list", manager);
    tap(cell);
    ASSERT_TRUE(manager->showsOptions());
    EXPECT_EQ(manager->currentApp(), late.get());
    EXPECT_EQ(manager->optionBackButton()->titleForState(UIControlStateNormal),
              "\u2039 Calculator");
    EXPECT_EQ(manager->optionBackButton()->imageForState(UIControlStateNormal), nullptr)
        << "no picture of another screen's key";
    EXPECT_TRUE(manager->listScrollView()->isHidden());
    snapshot("policy-manager-options", manager);
    tap(manager->optionButton(PolicyManageView::kAddToBlackList));
    EXPECT_EQ(rules(false), std::vector<std::string>{"Calculator"});
    tap(manager->optionButton(PolicyManageView::kAddToBlackList));  // one rule still
    EXPECT_EQ(rules(false), std::vector<std::string>{"Calculator"});
    EXPECT_TRUE(manager->showsOptions());

    // Another application exits: the page stays; the shown one exits: back to the list.
    member(0)->setArrApplications({late});
    EXPECT_TRUE(manager->showsOptions());
    member(0)->setArrApplications({notes});
    EXPECT_FALSE(manager->showsOptions());
    EXPECT_FALSE(manager->listScrollView()->isHidden());
    EXPECT_TRUE(manager->optionBackButton()->isHidden());
    runUntilIdle();
    tap(manager->listScrollView()->viewAtIndex(0));
    EXPECT_TRUE(manager->showsOptions());
    tap(manager->optionBackButton());
    EXPECT_FALSE(manager->showsOptions());
    manager->dismiss();
}

// The manager's Cancel lies inside the window with the popup's controls at each of the
// console's window sizes, and closes the popup as a touch outside does: the policy stays.
TEST_F(PolicyViewTest, TheManagersCancelClosesItAndKeepsThePolicy) {
    startClass(1);
    ASSERT_TRUE(logInStudents(1));
    member(0)->setArrApplications({app(11, "Notes")});
    classroom().updateMemberPolicyType({fnd::Ref<MemberInfo>(member(0))}, 1);
    listArea(ThumbListCtrlView::kPolicy);
    const uint32_t sent = sequenceOf(0);

    tap(row(0));
    fnd::Ref<PolicyManageView> manager(policy().manageView());
    ASSERT_TRUE(manager && isVisible(manager.get()));
    ASSERT_EQ(manager->items().size(), 1u);
    UIButton* cancel = manager->items()[0].get();
    EXPECT_EQ(cancel->titleForState(UIControlStateNormal), "Cancel");
    expectInsideWindowAtEachSize([&] {
        std::vector<UIView*> controls{manager.get(), cancel, manager->listScrollView()};
        for (size_t k = 0; k < 3; ++k) controls.push_back(manager->policyButton(k));
        return controls;
    });
    tap(cancel);
    runUntilIdle();
    EXPECT_FALSE(isVisible(manager.get()));
    EXPECT_EQ(member(0)->ePolicyType(), 1u);
    EXPECT_EQ(sequenceOf(0), sent) << "no request sent";
}

TEST_F(PolicyViewTest, TheRuleEditorStoresNamesAsTypedAndShowsWhatTheFileHolds) {
    startClass(1);
    listArea(ThumbListCtrlView::kPolicy);
    ASSERT_EQ(classroom().addAppPolicyForRuleName(true, "Notes"), 1);
    openPanel(PolicyView::kAdvanced);
    PolicyAdvancedView* editor = policy().advancedView();
    ASSERT_NE(editor, nullptr);
    UIExtScrollView* white = editor->whiteListScrollView();
    auto addRow = [&](UIExtScrollView* list) {
        return dynamic_cast<PolicyAdvancedViewCell*>(list->viewAtIndex(
            static_cast<uint64_t>(classroom().getAppPolicyRuleCount(list == white ? 1 : 0))));
    };
    auto add = [&](UIExtScrollView* list, const std::string& typed) {
        PolicyAdvancedViewCell* footer = addRow(list);
        ASSERT_NE(footer, nullptr);
        ASSERT_TRUE(footer->isFooter());
        tap(footer);
        auto* popup = find<AppPolicyEditView>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->isWhitePolicy(), list == white);
        // The focused field lifts the popup out of the keyboard's way, and back.
        advance(AppPolicyEditView::kRiseSeconds);
        const CGFloat lifted = popup->frame().origin.y;
        popup->appNameTextField()->resignFirstResponder();
        advance(AppPolicyEditView::kRiseSeconds);
        EXPECT_EQ(popup->frame().origin.y, lifted + AppPolicyEditView::kRise);
        typeInto(popup->appNameTextField(), typed);
        tap(popup->items()[AppPolicyEditView::kOk].get());
        runUntilIdle();
    };

    add(white, "  Paint Studio ");
    EXPECT_EQ(rules(true), (std::vector<std::string>{"Notes", "  Paint Studio "}));
    auto* item = dynamic_cast<PolicyAdvancedViewCell*>(white->viewAtIndex(1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->nameLabel()->text(), "  Paint Studio ");
    add(white, "notes");  // the same name in other letters: listed once
    EXPECT_EQ(rules(true).size(), 2u);
    add(white, "");
    EXPECT_EQ(takeAlert(), "The application name cannot be empty.");
    EXPECT_EQ(find<AppPolicyEditView>(), nullptr);
    EXPECT_EQ(rules(true).size(), 2u);
    expectSnapshot("policy-rule-editor", m_listArea.get());

    // The delete button acts on the list shown.
    tap(editor->blackListButtonView());
    ASSERT_TRUE(white->isHidden());
    UIExtScrollView* black = editor->blackListScrollView();
    EXPECT_FALSE(black->isHidden());
    EXPECT_TRUE(editor->blackListButtonView()->isSelected());
    add(black, "Notes");
    EXPECT_EQ(rules(false), std::vector<std::string>{"Notes"});
    auto* blackItem = dynamic_cast<PolicyAdvancedViewCell*>(black->viewAtIndex(0));
    ASSERT_NE(blackItem, nullptr);
    tap(blackItem->deleteButton());
    EXPECT_TRUE(rules(false).empty());
    EXPECT_EQ(rules(true).size(), 2u);
    ASSERT_NE(addRow(black), nullptr);
    EXPECT_TRUE(addRow(black)->isFooter());  // only the add row is left

    // A list that cannot be read shows no row, and a write to it is told.
    const std::string path =
        CGlobalConfig::GetTeacherUserFilePath("AppPolicy", false) + "/BlackList.dat";
    ASSERT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    tap(editor->whiteListButtonView());
    tap(editor->blackListButtonView());
    EXPECT_EQ(classroom().getAppPolicyRuleCount(0), -1);
    EXPECT_EQ(black->onScreenCount(), 0u);
    member(0)->setArrApplications({app(5, "Games")});
    closePanel(black);
    tap(row(0));
    PolicyManageView* manager = policy().manageView();
    tap(manager->listScrollView()->viewAtIndex(0));
    tap(manager->optionButton(PolicyManageView::kAddToBlackList));
    EXPECT_EQ(takeAlert(), "The rule list could not be saved; it shows what the file holds.");
    manager->dismiss();
}

// Only a failed write alerts: a name gone from the file since the rows were drawn just leaves
// the list; a list that cannot be written is told on delete and on add, and shows what the
// file holds.
TEST_F(PolicyViewTest, TheRuleEditorAlertsOnlyWhenAWriteFails) {
    startClass(1);
    listArea(ThumbListCtrlView::kPolicy);
    ASSERT_EQ(classroom().addAppPolicyForRuleName(false, "Notes"), 1);
    ASSERT_EQ(classroom().addAppPolicyForRuleName(false, "Mail"), 1);
    ASSERT_EQ(classroom().addAppPolicyForRuleName(true, "Maps"), 1);
    openPanel(PolicyView::kAdvanced);
    PolicyAdvancedView* editor = policy().advancedView();
    ASSERT_NE(editor, nullptr);
    auto item = [](UIExtScrollView* list, uint64_t k) {
        return dynamic_cast<PolicyAdvancedViewCell*>(list->viewAtIndex(k));
    };
    auto unwritable = [](const char* file) {
        const std::string path =
            CGlobalConfig::GetTeacherUserFilePath("AppPolicy", false) + "/" + file;
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    };
    const std::string failed = "The rule list could not be saved; it shows what the file holds.";

    tap(editor->blackListButtonView());
    UIExtScrollView* black = editor->blackListScrollView();
    ASSERT_NE(item(black, 0), nullptr);
    EXPECT_EQ(item(black, 0)->nameLabel()->text(), "Notes");
    ASSERT_EQ(classroom().removeAppPolicyForRuleName(false, "Notes"), 1);
    tap(item(black, 0)->deleteButton());
    EXPECT_EQ(takeAlert(), "");
    EXPECT_EQ(rules(false), std::vector<std::string>{"Mail"});
    ASSERT_NE(item(black, 1), nullptr);
    EXPECT_EQ(item(black, 0)->nameLabel()->text(), "Mail");
    EXPECT_TRUE(item(black, 1)->isFooter());

    unwritable("BlackList.dat");
    tap(item(black, 0)->deleteButton());
    EXPECT_EQ(takeAlert(), failed);
    EXPECT_EQ(black->onScreenCount(), 0u);

    tap(editor->whiteListButtonView());
    UIExtScrollView* white = editor->whiteListScrollView();
    ASSERT_NE(item(white, 1), nullptr);
    ASSERT_TRUE(item(white, 1)->isFooter());
    unwritable("WhiteList.dat");
    tap(item(white, 1));
    auto* popup = find<AppPolicyEditView>();
    ASSERT_NE(popup, nullptr);
    typeInto(popup->appNameTextField(), "Games");
    tap(popup->items()[AppPolicyEditView::kOk].get());
    runUntilIdle();
    EXPECT_EQ(takeAlert(), failed);
    EXPECT_EQ(white->onScreenCount(), 0u);
}

TEST_F(PolicyViewTest, AppStatisticsMergeByExactNameAndFollowTheMembers) {
    startClass(3);
    listArea(ThumbListCtrlView::kPolicy);
    struct Case {
        const char* name;
        std::vector<Apps> lists;  // of students 1, 2, 3
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"nothing runs", {{}, {}, {}}, {}},
        {"two students, one row",
         {{app(1, "Notes")}, {app(2, "Notes")}, {}},
         {"Notes×2: Student 1 Student 2"}},
        {"two instances name their student once",
         {{app(1, "Notes"), app(2, "Notes")}, {}, {app(3, "Mail")}},
         {"Notes×2: Student 1", "Mail×1: Student 3"}},
        {"letter case makes another row",
         {{app(1, "notes")}, {app(2, "Notes")}, {app(3, "NOTES ")}},
         {"notes×1: Student 1", "Notes×1: Student 2", "NOTES ×1: Student 3"}},
        {"first-seen order of names and members",
         {{app(1, "B"), app(2, "A")}, {app(3, "A"), app(4, "B"), app(5, "A")}, {app(6, "B")}},
         {"B×3: Student 1 Student 2 Student 3", "A×3: Student 1 Student 2"}},
    };
    openPanel(PolicyView::kRunningApps);
    PolicyRunningAppsView* panel = policy().runningAppsView();
    ASSERT_NE(panel, nullptr);
    for (const auto& c : cases) {
        for (size_t k = 0; k < 3; ++k) member(k)->setArrApplications(c.lists[k]);
        EXPECT_EQ(rowTexts(*panel), c.rows) << c.name;
        EXPECT_EQ(panel->scrollView()->isHidden(), c.rows.empty()) << c.name;
        EXPECT_EQ(panel->noRunningAppsLabel()->isHidden(), !c.rows.empty()) << c.name;
    }
    EXPECT_EQ(PolicyRunningAppsView::statusText(*panel->appStatList()[0]),
              "Students (3): \u2068Student 1\u2069, \u2068Student 2\u2069, \u2068Student 3\u2069");

    // A student leaving takes its rows and counts; an exit takes one instance.
    auto everyone = classroom().members();
    m_listArea->setMembers(Classroom::Members{everyone[1], everyone[2]});
    EXPECT_EQ(rowTexts(*panel),
              (std::vector<std::string>{"A×2: Student 2", "B×2: Student 2 Student 3"}));
    member(1)->setArrApplications({app(3, "A"), app(4, "B")});
    EXPECT_EQ(rowTexts(*panel),
              (std::vector<std::string>{"A×1: Student 2", "B×2: Student 2 Student 3"}));
    member(0)->setArrApplications({app(9, "Ghost")});  // no longer listed: no row
    EXPECT_EQ(rowTexts(*panel).size(), 2u);
}

// At every width of the page a row spans the list, its applications' text to the row's end;
// the Rules and Apps panels cover the policy bar down to the page's foot.
TEST_F(PolicyViewTest, RowsSpanTheListAtEverySizeAndPanelsCoverTheBar) {
    startClass(2);
    ASSERT_TRUE(logInStudents(2));
    listArea(ThumbListCtrlView::kPolicy);
    Apps apps;
    for (uint32_t i = 0; i < 12; ++i)
        apps.push_back(app(100 + i, "Application " + std::to_string(i)));
    member(0)->setArrApplications(apps);
    runUntilIdle();
    for (const CGFloat width : {808.0, 1704.0, 808.0}) {
        SCOPED_TRACE(width);
        m_listArea->setFrame({{216, 70}, {width, 698}});
        m_listArea->resizeViewFrame();
        runUntilIdle();
        PolicyThumbView* first = row(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->frame().size.width, width);
        const CGRect text = first->openApplicationsLabel()->frame();
        EXPECT_EQ(CGRectGetMaxX(text), width - 10);
    }
    for (const PolicyView::Option option : {PolicyView::kAdvanced, PolicyView::kRunningApps}) {
        SCOPED_TRACE(option);
        openPanel(option);
        UIView* panel = option == PolicyView::kAdvanced
                            ? static_cast<UIView*>(policy().advancedView())
                            : static_cast<UIView*>(policy().runningAppsView());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(CGRectGetMaxY(panel->superview()->frame()), policy().bounds().size.height);
        closePanel(panel);
    }
}

TEST_F(PolicyViewTest, TheControlPopupListsTheRunnersAndGoesWhenTheApplicationDoes) {
    startClass(4);
    listArea(ThumbListCtrlView::kPolicy);
    const char* names[] = {"Notes", "Calculator", "Paint", "Browser"};
    const char* icons[] = {"appIcon.png", "setting.png", "policy_runningApps.png",
                           "policy_open.png"};
    for (size_t k = 0; k < 4; ++k) {
        Apps apps;
        for (size_t a = 0; a <= k; ++a) apps.push_back(app(10 * k + a, names[a], icons[a]));
        member(k)->setArrApplications(apps);
    }
    openPanel(PolicyView::kRunningApps);
    fnd::Ref<PolicyRunningAppsView> panel(policy().runningAppsView());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->appStatList().size(), 4u);
    auto* paintRow = dynamic_cast<PolicyRunningAppsViewCell*>(panel->scrollView()->viewAtIndex(2));
    ASSERT_NE(paintRow, nullptr);
    EXPECT_EQ(paintRow->appNameLabel()->text(), "Paint");
    EXPECT_EQ(paintRow->appStatusLabel()->text(),
              "Students (2): \u2068Student 3\u2069, \u2068Student 4\u2069");
    EXPECT_NE(paintRow->appIconView()->image(), nullptr);
    expectSnapshot("policy-running-apps", m_listArea.get());

    tap(paintRow);
    AppPolicyControlView* popup = panel->controlView();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isHidden());
    EXPECT_EQ(popup->titleLabel()->text(), "Paint");
    EXPECT_EQ(popup->listScrollView()->onScreenCount(), 2u);
    snapshot("policy-app-control", popup);
    tap(popup->optionButton(AppPolicyControlView::kAddToWhiteList));
    tap(popup->optionButton(AppPolicyControlView::kAddToBlackList));
    EXPECT_EQ(rules(true), std::vector<std::string>{"Paint"});
    EXPECT_EQ(rules(false), std::vector<std::string>{"Paint"});
    EXPECT_EQ(takeAlert(), "");

    // One runner closes it: the popup stays; the last one: it goes.
    member(2)->setArrApplications({app(20, "Notes"), app(21, "Calculator")});
    EXPECT_FALSE(popup->isHidden());
    member(3)->setArrApplications({});
    EXPECT_TRUE(popup->isHidden());
    EXPECT_EQ(panel->appStatList().size(), 2u);

    // The same popup serves the next tap; with nothing running it goes too.
    runUntilIdle();
    tap(panel->scrollView()->viewAtIndex(0));
    EXPECT_EQ(panel->controlView(), popup);
    EXPECT_FALSE(popup->isHidden());
    for (size_t k = 0; k < 4; ++k) member(k)->setArrApplications({});
    EXPECT_TRUE(popup->isHidden());
    EXPECT_FALSE(panel->noRunningAppsLabel()->isHidden());

    // The member list changing while the panel is open reaches it at once.
    m_listArea->setMembers(Classroom::Members{classroom().members()[0]});
    EXPECT_EQ(panel->members().size(), 1u);
    closePanel(panel.get());
    EXPECT_EQ(policy().runningAppsView(), nullptr);
    openPanel(PolicyView::kRunningApps);
    EXPECT_NE(policy().runningAppsView(), panel.get());
}

}  // namespace
