#include "View/MainView/ConsoleClassFunctions.h"

#include "Library/LibFrameServices/SessionServices.h"
#include "Library/LibMachinery/ConsoleMachinery.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "View/Thumb/ThumbListView/RegisterView.h"

using Members = ConsoleClassFunctions::Members;

Members ClassroomClassFunctions::members() {
    Classroom* c = m_classroom();
    return c ? c->members() : Members{};
}

Members ClassroomClassFunctions::selectedMembers() {
    Classroom* c = m_classroom();
    return c ? c->selectedMembers() : Members{};
}

bool ClassroomClassFunctions::bMonitorMultiple() {
    Classroom* c = m_classroom();
    return c && c->bMonitorMultiple();
}

void ClassroomClassFunctions::setBMonitorMultiple(bool on) {
    if (Classroom* c = m_classroom()) c->setBMonitorMultiple(on);
}

bool ClassroomClassFunctions::isFileCollectRunning() {
    Classroom* c = m_classroom();
    return c && c->isFileCollectRunning();
}

void ClassroomClassFunctions::setMembersBroadcast(const Members& members, bool on) {
    if (Classroom* c = m_classroom()) c->setMembersBroadcast(members, on);
}

int ClassroomClassFunctions::runningFunction() {
    Classroom* c = m_classroom();
    return c ? c->function() : SessionState::kFunctionNone;
}

void ClassroomClassFunctions::setMembersMonitor(const Members& members, bool on) {
    if (Classroom* c = m_classroom()) c->setMembersMonitor(members, on);
}

void ClassroomClassFunctions::setMembersDemoFromMember(const Members& members, bool on,
                                                       MemberInfo* demonstrator) {
    if (Classroom* c = m_classroom()) c->setMembersDemoFromMember(members, on, demonstrator);
}

void ClassroomClassFunctions::setMembersFilecast(const Members& members, bool on) {
    if (Classroom* c = m_classroom()) c->setMembersFilecast(members, on);
}

void ClassroomClassFunctions::setMembersFilecollect(const Members& members, bool on) {
    if (Classroom* c = m_classroom()) c->setMembersFilecollect(members, on);
}

void ClassroomClassFunctions::setMembersSilence(const Members& members, bool on) {
    if (Classroom* c = m_classroom()) c->setMembersSilence(members, on);
}

void ClassroomClassFunctions::stopRegisterMembers() {
    if (Classroom* c = m_classroom()) c->stopRegisterMembers({});
}

bool ClassroomClassFunctions::rollCallRunning() {
    Classroom* c = m_classroom();
    return c && c->bHasFunction(RegisterView::kRollCallFunction);
}

void ClassroomClassFunctions::setWhiteboard(bool on) {
    if (Classroom* c = m_classroom()) c->setWhiteboard(on);
}

uint64_t ClassroomClassFunctions::screenRequests() {
    Classroom* c = m_classroom();
    return c ? c->screenRequests() : 0;
}

// The source plugged into this class, never the process-wide one, which the console does not
// start.
int ClassroomClassFunctions::mirroringStatus() {
    Classroom* c = m_classroom();
    CConsoleMachinery* machinery = c ? c->screenMachinery() : nullptr;
    return machinery ? machinery->Source().CurrentStatus() : -1;
}
