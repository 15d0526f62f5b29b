// FunctionDispatcher: the console's decisions on the function menu. A press passes the guard
// (students still submitting files are asked about first), then the decision, which picks the
// target members, refuses when none is connected, or starts or stops the class function and
// the view-type items that go with it; a start the class refuses lights nothing. It also
// finishes what the demonstration chooser and the confirmation alerts answer, and follows every
// function the class ends by itself (its last student gone, another in its place). While a
// broadcast runs without the screen source it watches what the students report and hints at the
// source once they show they get no picture. It keeps no state but that watch; the console
// (FunctionDispatcherHost) owns the menu, the view-type bar and the views.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "View/MainView/ConsoleClassFunctions.h"

// What the dispatcher asks of the console.
class FunctionDispatcherHost {
public:
    virtual ~FunctionDispatcherHost() = default;
    // The running function's menu type; 0 when no entry is selected.
    virtual int64_t selectedMenuType() = 0;
    virtual void cancelMenuSelection() = 0;
    virtual void selectMenuEntry(int64_t type) = 0;
    // Presses the entry again, through the guard and the decision.
    virtual void pressMenuEntry(int64_t type) = 0;
    virtual void addViewTypeItem(int64_t viewType) = 0;
    virtual void selectViewType(int64_t viewType) = 0;
    virtual void deleteViewTypeItem(int64_t viewType) = 0;
    virtual void showAlertMessage(const std::string& text) = 0;
    virtual void showCornerToast(const std::string& text) = 0;
    // An OK/Cancel question; the answer comes back through confirmationAnswered.
    virtual void askConfirmation(int tag, const std::string& message, int64_t param) = 0;
    // The content view's file collection: students submitting right now.
    virtual bool contentFileCollectRunning() = 0;
    virtual void startFileCollect(bool on) = 0;
    virtual void stopAllSubmitting() = 0;
    // Makes the file-distribution view when missing.
    virtual void createFileSendView() = 0;
    // Brings the file-distribution view back to its first page.
    virtual void restoreFileSendView() = 0;
    virtual bool hasFileSendView() = 0;
    virtual void dropFileSendView() = 0;
    // Drops the student-screen view and its view-type item, when there is one.
    virtual void dropStudentScreen() = 0;
    virtual void showDemoChooser(MemberInfo* member) = 0;
    // With an entry selected: disables (held) or frees the other entries.
    virtual void holdOtherMenuEntries(bool held) = 0;
};

class FunctionDispatcher {
public:
    using Members = ConsoleClassFunctions::Members;
    enum MenuType : int64_t {
        kBroadcast = 0,
        kDemo = 1,
        kMonitor = 2,
        kFileSend = 5,
        kFileCollect = 6,
        kRollCall = 7,
        kWhiteboard = 9,
        kNoFunction = 12,
    };
    enum ViewType : int64_t {
        kReceivedFilesView = 3,
        kRollCallView = 5,
        kFileSendView = 7,
        kWhiteboardView = 8,
    };
    // The confirmation alerts.
    enum AlertTag : int { kStopFileCollectAlert = 0, kLeaveSubmittingAlert = 1 };
    static constexpr int kOkButton = 1;

    // How often a broadcast without its screen source looks at the students' reports.
    static constexpr double kScreenCheckSeconds = 1;
    // Requests for a whole picture since the start by which the students show they have none:
    // a viewer asks once when it joins, and the source honours one a second.
    static constexpr uint64_t kUnansweredScreenRequests = 3;
    // How long a connected class may go without any student reporting the broadcast running.
    static constexpr double kSilentClassSeconds = 20;

    // `checkMirroring`: the system is recent enough for the mirroring hint on broadcasts.
    FunctionDispatcher(ConsoleClassFunctions& functions, FunctionDispatcherHost& host,
                       bool checkMirroring);
    FunctionDispatcher(const FunctionDispatcher&) = delete;
    FunctionDispatcher& operator=(const FunctionDispatcher&) = delete;

    bool shouldMenuWillSelectedWithType(bool willSelect, int64_t type);
    bool shouldMenuSelectedWithType(bool willSelect, int64_t type);
    // The demonstration chooser's answer.
    void demoChosen(MemberInfo* demonstrator, const Members& chosen, bool ok);
    void confirmationAnswered(int tag, int64_t param, int64_t buttonIndex);
    // "functionExecStop": `function` is the core's function number.
    void functionExecStop(int64_t function);
    // Whether the running function of menu `type` keeps the other entries off: a roll call only
    // while a round is out.
    bool holdsOtherEntries(int64_t type);
    // A held entry was pressed: says which function holds the menu and how to end it.
    void entryRefused(int64_t type);
    // The roll call's round went out or ended (by itself, or by Stop).
    void rollCallRoundChanged(bool running);
    // The menu shows what the class runs: a console made while a function runs lights its
    // entry and holds the others, as the press that started it did.
    void showRunningFunction();

private:
    bool start(int64_t type);
    bool stop(int64_t type);
    bool startDemo();
    // Whether the core runs `function` (its number): a start it refused lights nothing.
    bool runs(int64_t function);
    // The members a start goes to; empty (after the refusal) when none is connected.
    Members targets(int64_t type);
    void refuseNoStudent(const char* functionNameKey);
    // Watches the broadcast just started until its source connects or the students show it
    // does not reach them (then the hint).
    void watchScreenReports();
    void checkScreenReportsLater(double watchedSeconds);
    bool studentsShowNoScreen(double watchedSeconds);

    ConsoleClassFunctions& m_functions;
    FunctionDispatcherHost& m_host;
    bool m_checkMirroring;
    // A start or end of the broadcast outdates a pending check; the token dies with this object.
    uint64_t m_broadcastGeneration = 0;
    uint64_t m_screenRequestsAtStart = 0;
    std::shared_ptr<FunctionDispatcher*> m_alive = std::make_shared<FunctionDispatcher*>(this);
};
