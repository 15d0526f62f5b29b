// The console brought up on a sandbox host for tests that drive the facade over the network,
// and students admitted to it the way discovery would.
#pragma once

#include <algorithm>
#include <string>

#include "Platform/Foundation/Dispatch.h"
#include "View/Classroom/Classroom.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/NetSandbox.h"
#include "tests/support/SandboxClaim.h"

namespace classroom_test {

// Bound on the wait for a start's claim of its channel, never a measurement.
constexpr double kStartPatienceSeconds = 60;

// Serves the main queue until the start of `classroom` has ended, at most the patience: the
// rest of the start follows the channel's claim on the main queue. Inside the teacher host's
// namespace, which the rest of its sockets must be made in.
inline void AwaitStartEnded(Classroom& classroom) {
    fnd::MainLoop::runUntil([&] { return !classroom.starting(); }, kStartPatienceSeconds);
}

// Teacher "teacher" of the class, the media server on any free port; the sockets are the
// teacher host's. The caller checks that the core reports started.
inline void StartOnHost(Classroom& classroom, const sandbox::SandboxHost& teacher,
                        const std::string& className = "7A") {
    sandbox::ShortenChannelClaims();
    fnd::Ref<Account> account(new Account());
    account->setName("teacher");
    account->setSelectedClassName(className);
    classroom.setCurrentAccount(account);
    classroom.setLocalAddressForStart(teacher.addressNetOrder);
    CoreOf(classroom).SetMediaServerPort(0);
    sandbox::ScopedHostNetns inside(teacher);
    classroom.start();
    AwaitStartEnded(classroom);
}

// The student on that host under that name, as the member list learns of a found computer.
inline void AdmitStudent(Classroom& classroom, const sandbox::SandboxHost& host,
                         const std::string& name) {
    tagMEMBERINFO known;
    known.ipAddress = host.addressNetOrder;
    std::copy(host.mac.begin(), host.mac.end(), known.macAddress.begin());
    StoreMemberName(known.defaultName, name);
    classroom.AcceptClientConnect(known);
}

}  // namespace classroom_test
