#include "App/SessionReport.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "View/Classroom/Classroom.h"

namespace {
std::string AddressText(uint32_t address) {
    in_addr a{};
    a.s_addr = address;
    return inet_ntoa(a);
}
template <class T>
T* Param(NSNotification* n, const char* key) {
    auto it = n->userInfo().find(key);
    return it == n->userInfo().end() ? nullptr : it->second.object<T>();
}
}  // namespace

SessionReport::SessionReport(Classroom& classroom) : m_classroom(classroom) {
    for (const char* name : {notification_name::kMemberLogin, notification_name::kMemberRelogin,
                             notification_name::kMemberLogout, notification_name::kMemberAdd,
                             notification_name::kMemberRemoved,
                             notification_name::kMemberNameChanged, notification_name::kHandUp,
                             notification_name::kHandDown, notification_name::kBatteryChanged})
        Watch(name, &SessionReport::Member);
    Watch(notification_name::kReqConnect, &SessionReport::Request);
    Watch(notification_name::kReceiveMessage, &SessionReport::Message);
    Watch(notification_name::kFunctionExecStart, &SessionReport::Function);
    Watch(notification_name::kFunctionExecStop, &SessionReport::Function);
    Watch(notification_name::kLowBattery, &SessionReport::Plain);
    Watch(notification_name::kOtherTeacherOnChannel, &SessionReport::Channel);
    Watch(Classroom::kWarningNotification, &SessionReport::Warning);
}

void SessionReport::Watch(const char* name, void (SessionReport::*print)(NSNotification*)) {
    m_tokens.push_back(
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            name, nullptr, nullptr, [this, print](NSNotification* n) { (this->*print)(n); }));
}

void SessionReport::Member(NSNotification* n) {
    MemberInfo* member = Param<MemberInfo>(n, "MemberInfo");
    if (member == nullptr) return;
    const std::string who = member->defaultName() + " (" + AddressText(member->ipAddress()) + ")";
    const std::string& what = n->name();
    if (what == notification_name::kMemberLogin)
        std::printf("joined:        %s\n", who.c_str());
    else if (what == notification_name::kMemberRelogin)
        std::printf("rejoined:      %s\n", who.c_str());
    else if (what == notification_name::kMemberLogout)
        std::printf("left:          %s\n", who.c_str());
    else if (what == notification_name::kMemberAdd)
        std::printf("added:         %s\n", who.c_str());
    else if (what == notification_name::kMemberRemoved)
        std::printf("removed:       %s\n", who.c_str());
    else if (what == notification_name::kMemberNameChanged)
        std::printf("renamed:       %s\n", who.c_str());
    else if (what == notification_name::kHandUp)
        std::printf("hand up:       %s\n", who.c_str());
    else if (what == notification_name::kHandDown)
        std::printf("hand down:     %s\n", who.c_str());
    else if (what == notification_name::kBatteryChanged && member->battery() != 0)
        std::printf("%s\n", BatteryLine(who, member->battery()).c_str());
    std::fflush(stdout);
}

void SessionReport::Request(NSNotification* n) {
    MemberInfo* member = Param<MemberInfo>(n, "MemberInfo");
    if (member == nullptr || Listed(member)) return;
    std::printf("asks to join:  %s (%s)%s\n", member->defaultName().c_str(),
                AddressText(member->ipAddress()).c_str(),
                m_classroom.acceptsRequests() ? ", accepted" : "");
    std::fflush(stdout);
}

bool SessionReport::Listed(MemberInfo* member) const {
    for (const auto& listed : m_classroom.members())
        if (std::memcmp(listed->macAddress(), member->macAddress(), kMacAddressSize) == 0)
            return true;
    return false;
}

void SessionReport::Message(NSNotification* n) {
    StudentMessageParam* message = Param<StudentMessageParam>(n, "StudentMessageParam");
    if (message == nullptr) return;
    // The message's lines stay apart in the window; here they would pass for other events.
    std::printf("message:       %s: %s\n", message->studentName().c_str(),
                textmarks::OnOneLine(message->message()).c_str());
    std::fflush(stdout);
}

void SessionReport::Function(NSNotification* n) {
    std::printf("%s\n", n->name() == notification_name::kFunctionExecStart ? "function started"
                                                                           : "function stopped");
    std::fflush(stdout);
}

void SessionReport::Plain(NSNotification*) {
    std::printf("low battery reported\n");
    std::fflush(stdout);
}

void SessionReport::Channel(NSNotification* n) {
    IntObject* holds = Param<IntObject>(n, "IntObject");
    if (holds == nullptr) return;
    std::printf("%s\n", ChannelLine(holds->value() != 0).c_str());
    std::fflush(stdout);
}

void SessionReport::Warning(NSNotification* n) {
    const auto text = n->userInfo().find(Classroom::kWarningText);
    if (text == n->userInfo().end()) return;
    std::fprintf(stderr, "classroom-teacher: %s\n", text->second.toString().c_str());
    std::fflush(stderr);
}

void SessionReport::PrintUndelivered() const {
    for (const auto& message : m_classroom.undeliveredMessages())
        std::printf("%s\n", UndeliveredLine(message.text, message.students).c_str());
    std::fflush(stdout);
}

std::string SessionReport::UndeliveredLine(const std::string& text,
                                           const std::vector<std::string>& students) {
    std::string line = "not delivered: \"";
    for (const char c : text) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    line += students.empty() ? "\" to no one" : "\" to ";
    for (size_t i = 0; i < students.size(); ++i) line += (i ? ", " : "") + students[i];
    return line;
}

std::string SessionReport::BatteryLine(const std::string& who, uint32_t battery) {
    const auto percent = MemberInfo::batteryPercent(battery);
    if (!percent) return "battery:       " + who + " unknown";
    return "battery:       " + who + " at " + std::to_string(*percent) + "%";
}

std::string SessionReport::ChannelLine(bool otherTeacherHolds) {
    return otherTeacherHolds
               ? "another teacher is using this class channel; the class waits until it leaves"
               : "the other teacher has left; the class channel is ours again";
}
