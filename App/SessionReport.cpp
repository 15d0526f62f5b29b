#include "App/SessionReport.h"

#include <arpa/inet.h>

#include <cstdio>
#include <string>

#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"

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

SessionReport::SessionReport(CTeacherMainWork& work, bool acceptRequests)
    : m_work(work), m_accept(acceptRequests) {
    for (const char* name : {"MemberLogin", "MemberRelogin", "MemberLogout", "MemberAdd",
                             "MemberRemoved", "MemberNameChanged", "handUp", "handDown",
                             "batteryChanged"})
        Watch(name, &SessionReport::Member);
    Watch("ReqConnect", &SessionReport::Request);
    Watch("receiveMessage", &SessionReport::Message);
    Watch("functionExecStart", &SessionReport::Function);
    Watch("functionExecStop", &SessionReport::Function);
    Watch("lowBattery", &SessionReport::Plain);
    Watch(CTeacherMainWork::kOtherTeacherNotification, &SessionReport::Plain);
}

void SessionReport::Watch(const char* name, void (SessionReport::*print)(NSNotification*)) {
    m_tokens.push_back(NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        name, nullptr, nullptr, [this, print](NSNotification* n) { (this->*print)(n); }));
}

void SessionReport::Member(NSNotification* n) {
    MemberInfo* member = Param<MemberInfo>(n, "MemberInfo");
    if (member == nullptr) return;
    const std::string who = member->defaultName() + " (" + AddressText(member->ipAddress()) + ")";
    const std::string& what = n->name();
    if (what == "MemberLogin") std::printf("joined:        %s\n", who.c_str());
    else if (what == "MemberRelogin") std::printf("rejoined:      %s\n", who.c_str());
    else if (what == "MemberLogout") std::printf("left:          %s\n", who.c_str());
    else if (what == "MemberAdd") std::printf("added:         %s\n", who.c_str());
    else if (what == "MemberRemoved") std::printf("removed:       %s\n", who.c_str());
    else if (what == "MemberNameChanged") std::printf("renamed:       %s\n", who.c_str());
    else if (what == "handUp") std::printf("hand up:       %s\n", who.c_str());
    else if (what == "handDown") std::printf("hand down:     %s\n", who.c_str());
    else if (what == "batteryChanged" && member->battery() != 0)
        std::printf("battery:       %s at %u%%\n", who.c_str(), member->battery() >> 16);
    std::fflush(stdout);
}

void SessionReport::Request(NSNotification* n) {
    MemberInfo* member = Param<MemberInfo>(n, "MemberInfo");
    if (member == nullptr || m_work.Members().FindMember(member->macAddress()) != nullptr) return;
    std::printf("asks to join:  %s (%s)%s\n", member->defaultName().c_str(),
                AddressText(member->ipAddress()).c_str(), m_accept ? ", accepted" : "");
    std::fflush(stdout);
    if (!m_accept) return;
    tagMEMBERINFO request;
    request.ipAddress = member->ipAddress();
    StoreMemberName(request.defaultName, member->defaultName());
    std::copy_n(member->macAddress(), kMacAddressSize, request.macAddress.begin());
    m_work.Actions().AcceptClientConnect(request);
}

void SessionReport::Message(NSNotification* n) {
    StudentMessageParam* message = Param<StudentMessageParam>(n, "StudentMessageParam");
    if (message == nullptr) return;
    std::printf("message:       %s: %s\n", message->studentName().c_str(),
                message->message().c_str());
    std::fflush(stdout);
}

void SessionReport::Function(NSNotification* n) {
    std::printf("%s\n", n->name() == "functionExecStart" ? "function started" : "function stopped");
    std::fflush(stdout);
}

void SessionReport::Plain(NSNotification* n) {
    if (n->name() == "lowBattery")
        std::printf("low battery reported\n");
    else
        std::printf("another teacher claimed the channel; claiming another\n");
    std::fflush(stdout);
}
