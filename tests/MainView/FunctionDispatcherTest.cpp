// The dispatcher's decision table: menu type × start or stop × class state → the facade's
// calls, the console's alerts, toasts and view-type items, and the answer. The facade and the
// console are recording stand-ins; each row names its case.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibFrameServices/SessionServices.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/MainView/FunctionDispatcher.h"

namespace {

using Members = ConsoleClassFunctions::Members;

std::string names(const Members& members) {
    std::string out = "[";
    for (const auto& m : members) out += (out.size() > 1 ? "," : "") + m->defaultName();
    return out + "]";
}

// Every call becomes one line of the shared journal.
class RecordingFunctions : public ConsoleClassFunctions {
public:
    explicit RecordingFunctions(std::vector<std::string>& j) : m_j(j) {}
    Members all, selected;
    bool multiple = false;
    bool collecting = false;
    bool rollCallOut = false;
    int status = -1;

    Members members() override { return all; }
    Members selectedMembers() override { return selected; }
    bool bMonitorMultiple() override { return multiple; }
    void setBMonitorMultiple(bool on) override {
        multiple = on;
        if (!on) selected.clear();
        m_j.push_back(std::string("multiple ") + (on ? "on" : "off"));
    }
    bool isFileCollectRunning() override { return collecting; }
    bool broadcastStarts = true;  // false: its start fails and withdraws, as on a held port
    int function = SessionState::kFunctionNone;
    void setMembersBroadcast(const Members& m, bool on) override {
        call("broadcast", m, on);
        // A start that fails leaves what ran before.
        if (on && broadcastStarts)
            function = kFunctionBroadcast;
        else if (!on)
            function = SessionState::kFunctionNone;
    }
    int runningFunction() override { return function; }
    // false: the class refuses the starts of every function but the broadcast.
    bool othersStart = true;
    void setMembersMonitor(const Members& m, bool on) override {
        call("monitor", m, on);
        follow(kFunctionMonitor, on);
    }
    void setMembersDemoFromMember(const Members& m, bool on, MemberInfo* from) override {
        call("demo", m, on);
        m_j.back() += " from " + (from ? from->defaultName() : std::string("none"));
        follow(kFunctionDemo, on);
    }
    void setMembersFilecast(const Members& m, bool on) override {
        call("filecast", m, on);
        follow(kFunctionFileCast, on);
    }
    void setMembersFilecollect(const Members& m, bool on) override {
        call("filecollect", m, on);
        follow(kFunctionFileCollect, on);
    }
    void setMembersSilence(const Members& m, bool on) override { call("silence", m, on); }
    void stopRegisterMembers() override { m_j.push_back("rollcall stop"); }
    bool rollCallRunning() override { return rollCallOut; }
    void setWhiteboard(bool on) override {
        m_j.push_back(on ? "whiteboard on" : "whiteboard off");
        follow(kFunctionWhiteboard, on);
    }
    int mirroringStatus() override { return status; }
    uint64_t requests = 0;
    uint64_t screenRequests() override { return requests; }

private:
    // A start runs unless refused; a stop ends only its own function.
    void follow(int number, bool on) {
        if (on && othersStart)
            function = number;
        else if (!on && function == number)
            function = SessionState::kFunctionNone;
    }
    void call(const char* what, const Members& m, bool on) {
        m_j.push_back(std::string(what) + (on ? " on " : " off ") + names(m));
    }
    std::vector<std::string>& m_j;
};

class RecordingConsole : public FunctionDispatcherHost {
public:
    explicit RecordingConsole(std::vector<std::string>& j) : m_j(j) {}
    int64_t menuType = 0;
    bool submitting = false;
    bool fileSendView = false;

    int64_t selectedMenuType() override { return menuType; }
    void cancelMenuSelection() override { m_j.push_back("menu cancel"); }
    void selectMenuEntry(int64_t t) override { add("menu select", t); }
    void pressMenuEntry(int64_t t) override { add("menu press", t); }
    void addViewTypeItem(int64_t t) override { add("item add", t); }
    void selectViewType(int64_t t) override { add("item select", t); }
    void deleteViewTypeItem(int64_t t) override { add("item delete", t); }
    void showAlertMessage(const std::string& text) override { m_j.push_back("alert " + text); }
    void showCornerToast(const std::string& text) override { m_j.push_back("toast " + text); }
    void askConfirmation(int tag, const std::string& message, int64_t param) override {
        m_j.push_back("ask " + std::to_string(tag) + " " + message + " " + std::to_string(param));
    }
    bool contentFileCollectRunning() override { return submitting; }
    void startFileCollect(bool on) override { m_j.push_back(on ? "collect on" : "collect off"); }
    void stopAllSubmitting() override { m_j.push_back("submitting stop"); }
    void createFileSendView() override { m_j.push_back("filesend create"); }
    void restoreFileSendView() override { m_j.push_back("filesend restore"); }
    bool hasFileSendView() override { return fileSendView; }
    void dropFileSendView() override { m_j.push_back("filesend drop"); }
    void dropStudentScreen() override { m_j.push_back("screen drop"); }
    void showDemoChooser(MemberInfo* m) override { m_j.push_back("chooser " + m->defaultName()); }
    void holdOtherMenuEntries(bool held) override { m_j.push_back(held ? "hold" : "free"); }

private:
    void add(const char* what, int64_t t) { m_j.push_back(what + (" " + std::to_string(t))); }
    std::vector<std::string>& m_j;
};

// Class states: A, B and C are members, the logged-in ones are in `in`.
enum class State {
    NobodyIn,     // A, B, C, none logged in
    AllIn,        // A, B, C logged in, nothing selected
    OneSelected,  // all in, B selected (no multi-selection)
    OneOffline,   // A, B in, C offline and selected
    TwoSelected,  // all in, B and C selected
    MultiTwo,     // multi-selection on, A and C selected
    MultiNobody,  // multi-selection on, nobody selected
    Collecting,   // all in, students submitting files
    Mirroring,    // all in, the screen source connected
};

const char* const kRefusal = "alert No student has logged in yet, so ";

struct Row {
    const char* name;
    int64_t type;
    bool start;
    State state;
    bool answer;
    std::vector<std::string> journal;  // "<refusal>X" stands for the no-student refusal of X
};

class FunctionDispatcherTest : public uik::test::UITestCase {
protected:
    FunctionDispatcherTest() : functions(journal), console(journal) {
        for (const char* n : {"A", "B", "C"}) {
            auto m = fnd::make<MemberInfo>();
            m->setDefaultName(n);
            m->setBLoggedIn(true);
            member[n] = m;
            functions.all.push_back(m);
        }
    }
    void enter(State s) {
        switch (s) {
            case State::NobodyIn:
                for (auto& m : functions.all) m->setBLoggedIn(false);
                break;
            case State::AllIn:
                break;
            case State::OneSelected:
                functions.selected = {member["B"]};
                break;
            case State::OneOffline:
                member["C"]->setBLoggedIn(false);
                functions.selected = {member["C"]};
                break;
            case State::TwoSelected:
                functions.selected = {member["B"], member["C"]};
                break;
            case State::MultiTwo:
                functions.multiple = true;
                functions.selected = {member["A"], member["C"]};
                break;
            case State::MultiNobody:
                functions.multiple = true;
                break;
            case State::Collecting:
                functions.collecting = true;
                console.submitting = true;
                break;
            case State::Mirroring:
                functions.status = 4;
                break;
        }
    }
    // "<refusal>X": the no-student refusal naming X; "{key}": the text of key.
    static std::vector<std::string> expand(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (std::string line : lines) {
            const std::string tag = "<refusal>";
            if (line.rfind(tag, 0) == 0)
                line = kRefusal + oc::localizedText(line.substr(tag.size())) + " cannot start.";
            const size_t open = line.find('{'), close = line.find('}');
            if (open != std::string::npos && close != std::string::npos)
                line = line.substr(0, open) +
                       oc::localizedText(line.substr(open + 1, close - open - 1)) +
                       line.substr(close + 1);
            out.push_back(line);
        }
        return out;
    }

    std::vector<std::string> journal;
    RecordingFunctions functions;
    RecordingConsole console;
    std::map<std::string, fnd::Ref<MemberInfo>> member;
};

const char* const kMirrorHint = "toast {toast_select_airplay_mirror}";
const char* const kDemoHint = "alert {toast_no_student_demo}";

class FunctionDispatcherTable : public FunctionDispatcherTest,
                                public ::testing::WithParamInterface<Row> {};

TEST_P(FunctionDispatcherTable, DecidesAsTheTableSays) {
    const Row& row = GetParam();
    enter(row.state);
    FunctionDispatcher dispatcher(functions, console, /*checkMirroring=*/true);
    EXPECT_EQ(dispatcher.shouldMenuSelectedWithType(row.start, row.type), row.answer);
    EXPECT_EQ(journal, expand(row.journal));
}

const Row kRows[] = {
    // Screen broadcast.
    {"BroadcastToAll", 0, true, State::AllIn, true, {"multiple off", "broadcast on [A,B,C]"}},
    {"BroadcastWhileMirroringHasNoHint",
     0,
     true,
     State::Mirroring,
     true,
     {"multiple off", "broadcast on [A,B,C]"}},
    {"BroadcastToTheTwoOfTheMultiSelection",
     0,
     true,
     State::MultiTwo,
     true,
     {"multiple off", "broadcast on [A,C]"}},
    {"BroadcastWithEmptyMultiSelectionGoesToAll",
     0,
     true,
     State::MultiNobody,
     true,
     {"multiple off", "broadcast on [A,B,C]"}},
    {"BroadcastRefusedWithNobodyIn",
     0,
     true,
     State::NobodyIn,
     false,
     {"<refusal>frm_option_screen_broadcast"}},
    {"BroadcastStop", 0, false, State::AllIn, true, {"broadcast off []"}},
    // Demonstration.
    {"DemoOpensTheChooserForTheOneSelected", 1, true, State::OneSelected, false, {"chooser B"}},
    {"DemoWithNobodySelected", 1, true, State::AllIn, false, {kDemoHint}},
    {"DemoWithTwoSelected", 1, true, State::TwoSelected, false, {kDemoHint}},
    {"DemoOfAnOfflineStudent", 1, true, State::OneOffline, false, {"<refusal>frm_function_demo"}},
    {"DemoStop", 1, false, State::AllIn, true, {"demo off [] from none"}},
    // Monitoring.
    {"MonitorPutsTheOneSelectedFirst",
     2,
     true,
     State::OneSelected,
     true,
     {"multiple off", "monitor on [B,A,C]"}},
    {"MonitorTheMultiSelection",
     2,
     true,
     State::MultiTwo,
     true,
     {"multiple off", "monitor on [A,C]"}},
    {"MonitorRefusedWithNobodyIn",
     2,
     true,
     State::NobodyIn,
     false,
     {"<refusal>frm_function_monitor"}},
    {"MonitorStop", 2, false, State::AllIn, true, {"monitor off []"}},
    // File distribution.
    {"FileSendShowsItsViewAndItem",
     5,
     true,
     State::AllIn,
     true,
     {"multiple off", "filesend create", "item add 7", "item select 7", "filesend restore",
      "filecast on [A,B,C]"}},
    {"FileSendRefusedWithNobodyIn",
     5,
     true,
     State::NobodyIn,
     false,
     {"<refusal>frm_function_filesend"}},
    {"FileSendStop", 5, false, State::AllIn, true, {"item delete 7", "filecast off []"}},
    // File collection.
    {"FileCollectShowsReceivedFiles",
     6,
     true,
     State::MultiTwo,
     true,
     {"multiple off", "item select 3", "filecollect on [A,C]", "collect on"}},
    {"FileCollectRefusedWithNobodyIn",
     6,
     true,
     State::NobodyIn,
     false,
     {"<refusal>frm_function_filecollect"}},
    {"FileCollectStop", 6, false, State::AllIn, true, {"filecollect off []", "collect off"}},
    {"FileCollectStopWhileSubmittingAsksFirst",
     6,
     false,
     State::Collecting,
     false,
     {"ask 0 {file_collect_submit_warning} 6"}},
    // Roll call.
    {"RollCallOnlyAddsItsView",
     7,
     true,
     State::MultiTwo,
     true,
     {"item add 5", "item select 5", "multiple off"}},
    {"RollCallRefusedWithNobodyIn",
     7,
     true,
     State::NobodyIn,
     false,
     {"<refusal>frm_function_registerstudent"}},
    {"RollCallStop", 7, false, State::AllIn, true, {"rollcall stop", "item delete 5"}},
    // Whiteboard, even with nobody in.
    {"WhiteboardStart",
     9,
     true,
     State::NobodyIn,
     true,
     {"item add 8", "item select 8", "whiteboard on"}},
    {"WhiteboardStop", 9, false, State::AllIn, true, {"item delete 8", "whiteboard off"}},
    // Types without a function.
    {"Type12Start", 12, true, State::AllIn, false, {}},
    {"Type12Stop", 12, false, State::AllIn, false, {}},
    {"Type3Start", 3, true, State::AllIn, false, {}},
    {"Type4Stop", 4, false, State::AllIn, false, {}},
    {"Type8Start", 8, true, State::AllIn, false, {}},
    {"Type10Start", 10, true, State::AllIn, false, {}},
    {"Type11Start", 11, true, State::AllIn, false, {}},
    {"Type13Start", 13, true, State::AllIn, false, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, FunctionDispatcherTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen source connects late on a busy machine, and students report on their own clock:
// the hint comes when the students show they get no picture, never after a fixed wait.
TEST_F(FunctionDispatcherTest, TheMirroringHintFollowsWhatTheStudentsReport) {
    enter(State::AllIn);
    const auto report = [&](const char* name) { member[name]->setNState(fncode::kBroadcast); };
    const auto allReport = [&] {
        for (const char* n : {"A", "B", "C"}) report(n);
    };
    using Step = std::function<void(FunctionDispatcher&, int second)>;
    struct Case {
        const char* name;
        Step at;
        int hintAt;  // the second the hint shows; 0: never
    };
    const Case cases[] = {
        {"slow class reports late",
         [&](FunctionDispatcher&, int s) {
             if (s == 15) allReport();
         },
         0},
        {"slow source",
         [&](FunctionDispatcher&, int s) {
             if (s == 3) report("B");
             if (s == 8) functions.status = ConsoleClassFunctions::kMirroringConnected;
         },
         0},
        {"one request as the viewers join",
         [&](FunctionDispatcher&, int s) {
             if (s == 2) {
                 allReport();
                 ++functions.requests;
             }
         },
         0},
        {"students keep asking for a picture",
         [&](FunctionDispatcher&, int s) {
             if (s == 2) allReport();
             if (s >= 2 && s <= 4) ++functions.requests;
         },
         5},
        {"nobody of a connected class runs it", [](FunctionDispatcher&, int) {},
         static_cast<int>(FunctionDispatcher::kSilentClassSeconds)},
        {"stopped by the teacher",
         [&](FunctionDispatcher& d, int s) {
             if (s == 1) d.shouldMenuSelectedWithType(false, 0);
             ++functions.requests;
         },
         0},
        {"stopped by the core",
         [&](FunctionDispatcher& d, int s) {
             if (s == 1) d.functionExecStop(0);
             ++functions.requests;
         },
         0},
        {"another function started",
         [&](FunctionDispatcher& d, int s) {
             if (s == 1) d.shouldMenuSelectedWithType(true, 2);
             ++functions.requests;
         },
         0},
    };
    const std::string hint = expand({kMirrorHint})[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        functions.status = -1;
        for (auto& m : functions.all) m->setNState(0);
        journal.clear();
        FunctionDispatcher dispatcher(functions, console, /*checkMirroring=*/true);
        ASSERT_TRUE(dispatcher.shouldMenuSelectedWithType(true, 0));
        int hintAt = 0;
        for (int second = 0; second < 60; ++second) {
            c.at(dispatcher, second);
            advance(FunctionDispatcher::kScreenCheckSeconds);
            if (hintAt == 0 && std::count(journal.begin(), journal.end(), hint) != 0)
                hintAt = second + 1;
        }
        EXPECT_EQ(hintAt, c.hintAt);
        EXPECT_LE(std::count(journal.begin(), journal.end(), hint), 1);
    }
    {
        FunctionDispatcher gone(functions, console, true);
        gone.shouldMenuSelectedWithType(true, 0);
    }
    journal.clear();
    functions.requests += 10;
    advance(FunctionDispatcher::kSilentClassSeconds);
    EXPECT_TRUE(journal.empty()) << "a dispatcher that went checks nothing";
}

TEST_F(FunctionDispatcherTest, OldSystemsGetNoMirroringHint) {
    FunctionDispatcher dispatcher(functions, console, /*checkMirroring=*/false);
    EXPECT_TRUE(dispatcher.shouldMenuSelectedWithType(true, 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"multiple off", "broadcast on [A,B,C]"}));
}

TEST_F(FunctionDispatcherTest, ABroadcastThatCannotStartSaysSoAndKeepsItsEntryOff) {
    functions.broadcastStarts = false;
    FunctionDispatcher dispatcher(functions, console, /*checkMirroring=*/true);
    EXPECT_FALSE(dispatcher.shouldMenuSelectedWithType(true, 0));
    const std::string notice = oc::localizedFormat(
        "toast_function_not_started", oc::localizedText("frm_option_screen_broadcast"));
    EXPECT_EQ(journal, (std::vector<std::string>{"multiple off", "broadcast on [A,B,C]",
                                                 "toast " + notice}));
    EXPECT_EQ(notice.find("%@"), std::string::npos) << notice;
    // The notice sends the teacher to the log: the reason is there.
    EXPECT_TRUE(diagnostics().contains("console",
                                       "screen broadcast did not start: the class "
                                       "took its start back"));
    // Another function holding the class is named in the log.
    functions.function = 3;
    EXPECT_FALSE(dispatcher.shouldMenuSelectedWithType(true, 0));
    EXPECT_TRUE(diagnostics().contains("console", "the class runs function 3"));
}

// The menu reads what runs from the class: each running function lights its own entry.
TEST_F(FunctionDispatcherTest, TheRunningFunctionLightsItsEntry) {
    FunctionDispatcher dispatcher(functions, console, true);
    const std::pair<int, int64_t> rows[] = {
        {kFunctionBroadcast, 0},  {kFunctionMonitor, 2},     {kFunctionDemo, 1},
        {kFunctionFileCast, 5},   {kFunctionFileCollect, 6}, {kFunctionRegister, 7},
        {kFunctionWhiteboard, 9},
    };
    for (const auto& [function, entry] : rows) {
        journal.clear();
        functions.function = function;
        dispatcher.showRunningFunction();
        EXPECT_EQ(journal, std::vector<std::string>{"menu select " + std::to_string(entry)})
            << function;
    }
    journal.clear();
    functions.function = SessionState::kFunctionNone;
    dispatcher.showRunningFunction();
    EXPECT_TRUE(journal.empty()) << "nothing runs: nothing lit";
}

TEST_F(FunctionDispatcherTest, TheGuardAsksBeforeLeavingStudentsWhoSubmit) {
    FunctionDispatcher dispatcher(functions, console, true);
    EXPECT_TRUE(dispatcher.shouldMenuWillSelectedWithType(true, 0)) << "nobody submits";
    console.submitting = true;
    for (int64_t type : {6, 7, 10})
        EXPECT_TRUE(dispatcher.shouldMenuWillSelectedWithType(true, type));
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(dispatcher.shouldMenuWillSelectedWithType(false, 2));
    const std::string ask = "ask 1 " + oc::localizedText("dlg_exit_text_on_submit") + " 2";
    EXPECT_EQ(journal, (std::vector<std::string>{ask}));

    journal.clear();
    dispatcher.confirmationAnswered(FunctionDispatcher::kLeaveSubmittingAlert, 2, 0);
    EXPECT_TRUE(journal.empty()) << "Cancel does nothing";
    dispatcher.confirmationAnswered(FunctionDispatcher::kLeaveSubmittingAlert, 2, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"submitting stop", "menu press 2"}));

    journal.clear();
    functions.multiple = true;
    dispatcher.confirmationAnswered(FunctionDispatcher::kStopFileCollectAlert, 6, 1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"filecollect off []", "menu cancel", "multiple off"}));
}

TEST_F(FunctionDispatcherTest, TheChoosersOkStartsTheDemoAndSelectsItsEntry) {
    FunctionDispatcher dispatcher(functions, console, true);
    dispatcher.demoChosen(member["B"].get(), {member["A"]}, false);
    EXPECT_TRUE(journal.empty()) << "Cancel starts nothing";
    functions.multiple = true;
    dispatcher.demoChosen(member["B"].get(), {member["A"], member["C"]}, true);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"demo on [A,C] from B", "menu select 1", "multiple off"}));
}

TEST_F(FunctionDispatcherTest, AFunctionThatStopsByItselfDeselectsOnlyItsOwnEntry) {
    struct StopRow {
        int64_t function, selected;
        bool fileSendView;
        std::vector<std::string> journal;
    };
    const StopRow rows[] = {
        {0, 0, false, {"menu cancel"}},
        {0, 2, false, {}},
        {2, 2, false, {"menu cancel", "screen drop"}},
        {3, 1, false, {"menu cancel", "screen drop"}},
        {3, 2, false, {}},  // a demonstration's end while monitoring runs
        {9, 5, true, {"menu cancel", "filesend drop", "item delete 7"}},
        {9, 5, false, {}},
        {9, 0, true, {}},  // stopped from the menu: the entry is already deselected
        {25, 7, false, {"menu cancel", "item delete 5"}},
        {21, 6, false, {"collect off", "menu cancel"}},
        {21, 0, false, {"collect off"}},
        {27, 9, false, {"menu cancel", "item delete 8"}},
        {27, 0, false, {}},
        {1, 1, false, {}},
    };
    FunctionDispatcher dispatcher(functions, console, true);
    for (const auto& row : rows) {
        journal.clear();
        console.menuType = row.selected;
        console.fileSendView = row.fileSendView;
        dispatcher.functionExecStop(row.function);
        EXPECT_EQ(journal, row.journal)
            << "function " << row.function << " selected " << row.selected;
    }
}

// A start the class takes back (a port held, a screen it cannot receive) leaves the entry off
// and takes back the page the start put up.
TEST_F(FunctionDispatcherTest, AStartTheClassRefusesLightsNothingAndLeavesNoPage) {
    struct RefusedRow {
        int64_t type;
        std::vector<std::string> journal;
    };
    const RefusedRow rows[] = {
        {FunctionDispatcher::kMonitor, {"multiple off", "monitor on [A,B,C]", "screen drop"}},
        {FunctionDispatcher::kFileSend,
         {"multiple off", "filesend create", "item add 7", "item select 7", "filesend restore",
          "filecast on [A,B,C]", "item delete 7", "filesend drop"}},
        {FunctionDispatcher::kFileCollect,
         {"multiple off", "item select 3", "filecollect on [A,B,C]"}},
        {FunctionDispatcher::kWhiteboard,
         {"item add 8", "item select 8", "whiteboard on", "item delete 8"}},
    };
    functions.othersStart = false;
    FunctionDispatcher dispatcher(functions, console, true);
    for (const auto& row : rows) {
        journal.clear();
        EXPECT_FALSE(dispatcher.shouldMenuSelectedWithType(true, row.type)) << row.type;
        EXPECT_EQ(journal, row.journal) << row.type;
    }
    journal.clear();
    dispatcher.demoChosen(member["B"].get(), {member["A"]}, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"demo on [A] from B"})) << "no entry lit";
}

// A roll call holds the menu only while its round is out; a press on a held entry is answered
// with what holds the menu and how to end it.
TEST_F(FunctionDispatcherTest, ARollCallHoldsTheMenuOnlyWhileItsRoundIsOutAndAHeldEntrySaysWhy) {
    FunctionDispatcher dispatcher(functions, console, true);
    EXPECT_TRUE(dispatcher.holdsOtherEntries(FunctionDispatcher::kBroadcast));
    EXPECT_TRUE(dispatcher.holdsOtherEntries(FunctionDispatcher::kWhiteboard));
    EXPECT_FALSE(dispatcher.holdsOtherEntries(FunctionDispatcher::kRollCall)) << "between rounds";
    functions.rollCallOut = true;
    EXPECT_TRUE(dispatcher.holdsOtherEntries(FunctionDispatcher::kRollCall));

    console.menuType = FunctionDispatcher::kRollCall;
    dispatcher.rollCallRoundChanged(true);
    dispatcher.rollCallRoundChanged(false);
    console.menuType = FunctionDispatcher::kFileSend;
    dispatcher.rollCallRoundChanged(false);  // not the roll call's menu any more
    EXPECT_EQ(journal, (std::vector<std::string>{"hold", "free"}));

    journal.clear();
    console.menuType = FunctionDispatcher::kBroadcast;
    dispatcher.entryRefused(FunctionDispatcher::kFileSend);
    console.menuType = FunctionDispatcher::kRollCall;
    dispatcher.entryRefused(FunctionDispatcher::kMonitor);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "alert Screen broadcast is on. Press it in the menu to stop it, then "
                           "choose File distribution.",
                           "alert A roll call is out to the students. Press Stop below the list, "
                           "or wait until all have answered, then choose Monitoring."}));
}

}  // namespace
