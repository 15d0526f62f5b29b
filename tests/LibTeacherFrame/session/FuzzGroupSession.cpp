// Fuzz target: arbitrary datagrams into the class group session engine, and the actions it
// raises into the teacher's member logic (logins, reports, messages), with recording fakes.
// The first byte picks the sender among a few addresses; the rest is the datagram.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>

#include "Library/LibTeacherFrame/CommandSender.h"
#include "Library/LibTeacherFrame/MemberActions.h"
#include "tests/LibTeacherFrame/session/RecordingGroupTransport.h"
#include "tests/LibTeacherFrame/session/RecordingServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<SentDatagram> sent;
    CQueuedGroupMember group(std::make_unique<RecordingGroupTransport>(sent));
    group.SetSessionId(1);
    group.JoinSession("10.200.0.254", "225.2.1.1", 5000);
    group.Present();
    MemberList members;
    SessionState state;
    state.warmUp = SessionState::kWarmUpTicks;
    state.started = true;
    RecordingServices services;
    CommandSender commands(group, members, state, services);
    MemberActions actions(members, commands, state, services);
    for (int host = 1; host <= 3; ++host) {
        auto member = std::make_unique<tagMEMBERINFO>();
        member->macAddress = {2, 0, 0, 0, 0, static_cast<uint8_t>(host)};
        member->ipAddress = inet_addr(("10.200.0." + std::to_string(host)).c_str());
        member->bLoggedIn = host == 1;
        members.Append(std::move(member));
    }
    members.loggedIn = 1;
    const uint32_t source = inet_addr(("10.200.0." + std::to_string(data[0] % 4)).c_str());
    group.ProcessPacket(source, {data + 1, size - 1}, 1000);
    group.ProcessTimeout(70000);
    while (auto item = group.GetItem()) actions.ProcessMemberAction(*item);
    return 0;
}
