#include "View/MainView/FunctionDispatcher.h"

#include <algorithm>
#include <utility>

#include "Library/LibComm/Log.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibFrameServices/SessionServices.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"

namespace {

constexpr unsigned kLogLevel = 3, kLogModule = 10;

// The core's numbers of the functions that can stop by themselves.
enum CoreFunction : int64_t {
    kCoreBroadcast = 0,
    kCoreMonitor = 2,
    kCoreDemo = 3,
    kCoreFileSend = 9,
    kCoreFileCollect = 21,
    kCoreRollCall = 25,
    kCoreWhiteboard = 27,
};

const char* functionNameKey(int64_t type) {
    switch (type) {
        case FunctionDispatcher::kBroadcast:
            return "frm_option_screen_broadcast";
        case FunctionDispatcher::kDemo:
            return "frm_function_demo";
        case FunctionDispatcher::kMonitor:
            return "frm_function_monitor";
        case FunctionDispatcher::kFileSend:
            return "frm_function_filesend";
        case FunctionDispatcher::kFileCollect:
            return "frm_function_filecollect";
        case FunctionDispatcher::kRollCall:
            return "frm_function_registerstudent";
        case FunctionDispatcher::kWhiteboard:
            return "frm_function_whiteboard";
        default:
            return "";
    }
}

bool anyLoggedIn(const FunctionDispatcher::Members& members) {
    return std::any_of(members.begin(), members.end(),
                       [](const auto& m) { return m && m->bLoggedIn(); });
}

void log(const char* line) {
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(kLogLevel, kLogModule, __FILE__, __func__,
                                                       __LINE__, "%s", line);
}

// The notice of a broadcast that did not start sends the teacher to the log: the reason is
// written there as the notice goes up.
void logBroadcastRefused(int running) {
    if (running == SessionState::kFunctionNone)
        fnd::diag(fnd::DiagLevel::Info, "console",
                  "screen broadcast did not start: the class took its start back (the lines "
                  "before this one say why)");
    else
        fnd::diag(fnd::DiagLevel::Info, "console",
                  "screen broadcast did not start: the class runs function %d, which holds it "
                  "until it is stopped",
                  running);
}

}  // namespace

FunctionDispatcher::FunctionDispatcher(ConsoleClassFunctions& functions,
                                       FunctionDispatcherHost& host, bool checkMirroring)
    : m_functions(functions), m_host(host), m_checkMirroring(checkMirroring) {}

// The source connects a moment after the start, later on a busy machine: a fixed wait warned
// about broadcasts that were only slow. The students' own reports decide instead.
void FunctionDispatcher::watchScreenReports() {
    m_screenRequestsAtStart = m_functions.screenRequests();
    checkScreenReportsLater(0);
}

void FunctionDispatcher::checkScreenReportsLater(double watchedSeconds) {
    std::weak_ptr<FunctionDispatcher*> alive = m_alive;
    const uint64_t generation = m_broadcastGeneration;
    DispatchQueue::main().asyncAfter(kScreenCheckSeconds, [alive, generation, watchedSeconds] {
        const auto self = alive.lock();
        if (!self || (*self)->m_broadcastGeneration != generation) return;
        FunctionDispatcher& d = **self;
        if (d.m_functions.mirroringStatus() == ConsoleClassFunctions::kMirroringConnected) return;
        const double watched = watchedSeconds + kScreenCheckSeconds;
        if (d.studentsShowNoScreen(watched))
            d.m_host.showCornerToast(oc::localizedText("toast_select_airplay_mirror"));
        else
            d.checkScreenReportsLater(watched);
    });
}

// They keep asking for a whole picture, or none of a connected class has the broadcast
// running long after the start.
bool FunctionDispatcher::studentsShowNoScreen(double watchedSeconds) {
    if (m_functions.screenRequests() - m_screenRequestsAtStart >= kUnansweredScreenRequests)
        return true;
    if (watchedSeconds < kSilentClassSeconds) return false;
    const Members members = m_functions.members();
    const bool connected = anyLoggedIn(members);
    const bool running = std::any_of(members.begin(), members.end(), [](const auto& m) {
        return m && m->bLoggedIn() && m->hasState(fncode::kBroadcast);
    });
    return connected && !running;
}

bool FunctionDispatcher::shouldMenuWillSelectedWithType(bool, int64_t type) {
    if (!m_host.contentFileCollectRunning()) return true;
    if (type == kFileCollect || type == kRollCall || type == 10) return true;
    m_host.askConfirmation(kLeaveSubmittingAlert, oc::localizedText("dlg_exit_text_on_submit"),
                           type);
    return false;
}

bool FunctionDispatcher::shouldMenuSelectedWithType(bool willSelect, int64_t type) {
    return willSelect ? start(type) : stop(type);
}

void FunctionDispatcher::refuseNoStudent(const char* functionNameKey) {
    m_host.showAlertMessage(
        oc::localizedFormat("toast_no_student_login", oc::localizedText(functionNameKey)));
}

FunctionDispatcher::Members FunctionDispatcher::targets(int64_t type) {
    const bool multiple = m_functions.bMonitorMultiple();
    Members list = multiple ? m_functions.selectedMembers() : Members{};
    if (type == kMonitor && !multiple) {
        list = m_functions.members();
        const Members selected = m_functions.selectedMembers();
        if (selected.size() == 1) {
            auto it = std::find(list.begin(), list.end(), selected.front());
            if (it != list.end()) std::rotate(list.begin(), it, it + 1);
        }
    }
    if (list.empty()) list = m_functions.members();
    if (!anyLoggedIn(list)) {
        refuseNoStudent(functionNameKey(type));
        return {};
    }
    m_functions.setBMonitorMultiple(false);
    return list;
}

bool FunctionDispatcher::start(int64_t type) {
    ++m_broadcastGeneration;  // any start ends a broadcast's pending check
    switch (type) {
        case kBroadcast: {
            const Members list = targets(type);
            if (list.empty()) return false;
            m_functions.setMembersBroadcast(list, true);
            // A start that failed (its port held, no capture) has withdrawn already.
            if (const int running = m_functions.runningFunction(); running != kCoreBroadcast) {
                logBroadcastRefused(running);
                m_host.showCornerToast(oc::localizedFormat(
                    "toast_function_not_started", oc::localizedText(functionNameKey(type))));
                return false;
            }
            if (m_checkMirroring) watchScreenReports();
            return true;
        }
        case kDemo:
            return startDemo();
        case kMonitor: {
            const Members list = targets(type);
            if (list.empty()) return false;
            m_functions.setMembersMonitor(list, true);
            if (runs(kCoreMonitor)) return true;
            // Its first student's screen was shown before the start was taken back.
            m_host.dropStudentScreen();
            return false;
        }
        case kFileSend: {
            const Members list = targets(type);
            if (list.empty()) return false;
            m_host.createFileSendView();
            m_host.addViewTypeItem(kFileSendView);
            m_host.selectViewType(kFileSendView);
            m_host.restoreFileSendView();
            m_functions.setMembersFilecast(list, true);
            if (runs(kCoreFileSend)) return true;
            m_host.deleteViewTypeItem(kFileSendView);
            m_host.dropFileSendView();
            return false;
        }
        case kFileCollect: {
            const Members list = targets(type);
            if (list.empty()) return false;
            m_host.selectViewType(kReceivedFilesView);
            m_functions.setMembersFilecollect(list, true);
            if (!runs(kCoreFileCollect)) return false;
            m_host.startFileCollect(true);
            return true;
        }
        case kRollCall:
            if (!anyLoggedIn(m_functions.members())) {
                log("you must connect to at least one student before starting a Register "
                    "Students");
                refuseNoStudent(functionNameKey(type));
                return false;
            }
            m_host.addViewTypeItem(kRollCallView);
            m_host.selectViewType(kRollCallView);
            m_functions.setBMonitorMultiple(false);
            return true;
        case kWhiteboard:
            m_host.addViewTypeItem(kWhiteboardView);
            m_host.selectViewType(kWhiteboardView);
            m_functions.setWhiteboard(true);
            if (runs(kCoreWhiteboard)) return true;
            m_host.deleteViewTypeItem(kWhiteboardView);
            return false;
        default:
            return false;
    }
}

bool FunctionDispatcher::runs(int64_t function) {
    return m_functions.runningFunction() == function;
}

bool FunctionDispatcher::startDemo() {
    const Members selected = m_functions.selectedMembers();
    if (selected.size() != 1) {
        log("you can only select one member");
        m_host.showAlertMessage(oc::localizedText("toast_no_student_demo"));
        return false;
    }
    if (!selected.front()->bLoggedIn()) {
        refuseNoStudent(functionNameKey(kDemo));
        return false;
    }
    // The entry is selected once the teacher has chosen the audience.
    m_host.showDemoChooser(selected.front().get());
    return false;
}

bool FunctionDispatcher::stop(int64_t type) {
    switch (type) {
        case kBroadcast:
            ++m_broadcastGeneration;
            m_functions.setMembersBroadcast({}, false);
            return true;
        case kDemo:
            m_functions.setMembersDemoFromMember({}, false, nullptr);
            return true;
        case kMonitor:
            m_functions.setMembersMonitor({}, false);
            return true;
        case kFileSend:
            m_host.deleteViewTypeItem(kFileSendView);
            m_functions.setMembersFilecast({}, false);
            return true;
        case kFileCollect:
            if (m_functions.isFileCollectRunning()) {
                m_host.askConfirmation(kStopFileCollectAlert,
                                       oc::localizedText("file_collect_submit_warning"), type);
                return false;
            }
            m_functions.setMembersFilecollect({}, false);
            m_host.startFileCollect(false);
            return true;
        case kRollCall:
            m_functions.stopRegisterMembers();
            m_host.deleteViewTypeItem(kRollCallView);
            return true;
        case kWhiteboard:
            m_host.deleteViewTypeItem(kWhiteboardView);
            m_functions.setWhiteboard(false);
            return true;
        default:
            return false;
    }
}

void FunctionDispatcher::demoChosen(MemberInfo* demonstrator, const Members& chosen, bool ok) {
    if (!ok) return;
    m_functions.setMembersDemoFromMember(chosen, true, demonstrator);
    if (runs(kCoreDemo)) m_host.selectMenuEntry(kDemo);
    if (m_functions.bMonitorMultiple()) m_functions.setBMonitorMultiple(false);
}

void FunctionDispatcher::confirmationAnswered(int tag, int64_t param, int64_t buttonIndex) {
    if (buttonIndex != kOkButton) return;
    if (tag == kStopFileCollectAlert) {
        m_functions.setMembersFilecollect({}, false);
        m_host.cancelMenuSelection();
        if (m_functions.bMonitorMultiple()) m_functions.setBMonitorMultiple(false);
    } else if (tag == kLeaveSubmittingAlert) {
        m_host.stopAllSubmitting();
        m_host.pressMenuEntry(param);
    }
}

void FunctionDispatcher::functionExecStop(int64_t function) {
    const int64_t selected = m_host.selectedMenuType();
    switch (function) {
        case kCoreBroadcast:
            ++m_broadcastGeneration;
            if (selected == kBroadcast) m_host.cancelMenuSelection();
            break;
        case kCoreMonitor:
        case kCoreDemo:
            if (selected != (function == kCoreMonitor ? kMonitor : kDemo)) break;
            m_host.cancelMenuSelection();
            m_host.dropStudentScreen();
            break;
        case kCoreFileSend:
            if (selected != kFileSend || !m_host.hasFileSendView()) break;
            m_host.cancelMenuSelection();
            m_host.dropFileSendView();
            m_host.deleteViewTypeItem(kFileSendView);
            break;
        case kCoreFileCollect:
            // However it ended (a confirmed stop, its last student gone), the list knows no
            // one submits to it any more.
            m_host.startFileCollect(false);
            if (selected == kFileCollect) m_host.cancelMenuSelection();
            break;
        case kCoreRollCall:
            if (selected != kRollCall) break;
            m_host.cancelMenuSelection();
            m_host.deleteViewTypeItem(kRollCallView);
            break;
        case kCoreWhiteboard:
            if (selected != kWhiteboard) break;
            m_host.cancelMenuSelection();
            m_host.deleteViewTypeItem(kWhiteboardView);
            break;
        default:
            break;
    }
}

void FunctionDispatcher::showRunningFunction() {
    static constexpr std::pair<int, MenuType> kEntryOf[] = {
        {kFunctionBroadcast, kBroadcast},
        {kFunctionMonitor, kMonitor},
        {kFunctionDemo, kDemo},
        {kFunctionFileCast, kFileSend},
        {kFunctionFileCollect, kFileCollect},
        {kFunctionRegister, kRollCall},
        {kFunctionWhiteboard, kWhiteboard},
    };
    const int running = m_functions.runningFunction();
    for (const auto& [function, entry] : kEntryOf)
        if (function == running) m_host.selectMenuEntry(entry);
}

bool FunctionDispatcher::holdsOtherEntries(int64_t type) {
    return type != kRollCall || m_functions.rollCallRunning();
}

void FunctionDispatcher::entryRefused(int64_t type) {
    const int64_t selected = m_host.selectedMenuType();
    const std::string running = oc::localizedText(functionNameKey(selected));
    const std::string wanted = oc::localizedText(functionNameKey(type));
    if (running.empty() || wanted.empty()) return;
    m_host.showAlertMessage(selected == kRollCall
                                ? oc::localizedFormat("toast_menu_held_rollcall", wanted)
                                : oc::localizedFormat("toast_menu_held", running, wanted));
}

void FunctionDispatcher::rollCallRoundChanged(bool running) {
    if (m_host.selectedMenuType() == kRollCall) m_host.holdOtherMenuEntries(running);
}
