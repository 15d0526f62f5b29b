// The facade on a sandbox teacher host with simulated students on hosts of their own; the
// suites differ in what a student speaks, so the fixture takes their type.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Platform/Foundation/testing/MainLoopTest.h"
#include "View/Classroom/Classroom.h"
#include "tests/support/ClassroomStart.h"
#include "tests/support/NetSandbox.h"
#include "tests/support/ProcessWorkers.h"

namespace classroom_test {

template <class Pupil>
class ClassroomNetFixture : public fnd::test::MainLoopTest {
protected:
    static constexpr double kPatienceSeconds = 30;  // bound on waiting, never a measurement

    void SetUp() override {
        MainLoopTest::SetUp();
        if (!sandbox::InsidePrivateNetns()) GTEST_FAIL() << "run under tools/netns";
        StartProcessWideWorkers();  // outside this test's namespace
        network = std::make_unique<sandbox::SandboxNetwork>();
        teacherHost = &network->AddHost();
    }
    void TearDown() override {
        EndClass();
        MainLoopTest::TearDown();
    }
    // The class goes off the network before its students and the console go away.
    void EndClass() {
        if (classroom) {
            sandbox::ScopedHostNetns inside(*teacherHost);
            classroom->noNetworkConnected();
        }
        pupils.clear();
        classroom.reset();
        runUntilIdle();
    }

    bool Await(const std::function<bool()>& done) { return waitFor(done, kPatienceSeconds); }
    // The console's one-second timer ends its warm-up, as it does on a console that has run a
    // few seconds; until then it answers no student's report, and only a login ends it early.
    // Past it, a student whose login datagram was lost is asked to log in again.
    void PassWarmUp() { advance(SessionState::kWarmUpTicks); }
    fnd::Ref<MemberInfo> Info(const Pupil& pupil) {
        return fnd::Ref<MemberInfo>(classroom->FinderMemberByIp(pupil.host.addressNetOrder));
    }

    std::unique_ptr<sandbox::SandboxNetwork> network;
    const sandbox::SandboxHost* teacherHost = nullptr;
    std::vector<std::unique_ptr<Pupil>> pupils;
    fnd::Ref<Classroom> classroom;
};

}  // namespace classroom_test
