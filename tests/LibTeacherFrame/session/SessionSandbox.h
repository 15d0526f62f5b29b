// Fixture of the end-to-end tests: the headless teacher session on its own sandbox host and
// simulated students on theirs, each speaking the class group session (SimGroupStudent) and,
// where a test needs it, the command channel (SimStudent) and the media server
// (SimSubmitUploader). The session's group transport runs on a virtual clock, the wall clock
// plus an offset the test moves, so a member's time-out needs no sleep; the core's timers run
// on the main loop's virtual clock. Notifications are kept by name with their parameter
// objects. Everything here runs on the test's main thread.
#pragma once

#include <arpa/inet.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibGroupSession/GroupSocketTransport.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/support/NetSandbox.h"
#include "tests/support/SandboxClaim.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"

namespace session_e2e {

constexpr double kPatienceSeconds = 30;  // bound on waiting, never a measurement

class SessionSandboxTest : public fnd::test::MainLoopTest {
protected:
    // Hosts: 0 is the teacher's, 1.. the students'.
    void MakeHosts(size_t students) {
        if (!sandbox::InsidePrivateNetns()) GTEST_FAIL() << "run under tools/netns";
        network = std::make_unique<sandbox::SandboxNetwork>();
        network->AddHosts(students + 1);
    }
    void SetUp() override { MainLoopTest::SetUp(); }
    void TearDown() override {
        channelStudents.clear();
        groupStudents.clear();
        if (work) {
            sandbox::ScopedHostNetns inside(TeacherHost());
            work->StopNetWork();
        }
        runUntilIdle();
        work.reset();
        tokens.clear();
        MainLoopTest::TearDown();
    }

    const sandbox::SandboxHost& TeacherHost() const { return network->Host(0); }
    const sandbox::SandboxHost& StudentHost(size_t i) const { return network->Host(i + 1); }

    void StartTeacher(const std::string& className) {
        work = std::make_unique<CTeacherMainWork>([this] {
            return std::make_unique<CGroupSocketTransport>(
                [this] { return CGroupSocketTransport::NowMs() + clockOffsetMs.load(); });
        });
        ASSERT_EQ(work->Init(tempRoot(), "teacher", className, 0x00010000), 1);
        work->SetMediaServerPort(0);
        StartNetwork();
    }
    void StartNetwork() {
        sandbox::ShortenChannelClaims();
        {
            sandbox::ScopedHostNetns inside(TeacherHost());
            work->StartNetWork(TeacherHost().addressNetOrder, 0);
        }
        ASSERT_TRUE(work->State().started);
        work->UpdateAnnoucement();
    }
    void StopNetwork() {
        sandbox::ScopedHostNetns inside(TeacherHost());
        work->StopNetWork();
    }

    // A student of the class model (accepted earlier) or a stranger on host i.
    SimGroupStudent& AddGroupStudent(size_t i, const std::string& name, bool known = true) {
        if (known) {
            tagMEMBERINFO record;
            record.ipAddress = StudentHost(i).addressNetOrder;
            std::copy(StudentHost(i).mac.begin(), StudentHost(i).mac.end(),
                      record.macAddress.begin());
            StoreMemberName(record.defaultName, name);
            work->Actions().AcceptClientConnect(record);
        }
        groupStudents.push_back(
            std::make_unique<SimGroupStudent>(StudentHost(i), work->State().channel, name));
        EXPECT_TRUE(groupStudents.back()->Joined());
        return *groupStudents.back();
    }
    // The same student's end of the command channel, talking to the teacher's address.
    SimStudent& AddChannelStudent(size_t i) {
        channelStudents.push_back(
            std::make_unique<SimStudent>(StudentHost(i), TeacherHost().addressNetOrder));
        EXPECT_TRUE(channelStudents.back()->Started());
        return *channelStudents.back();
    }

    void Observe(std::initializer_list<const char*> names,
                 NSNotificationCenter& center = NSNotificationCenter::defaultCenter()) {
        for (const char* name : names)
            tokens.push_back(center.addObserverForNameObjectQueueUsingBlock(
                name, nullptr, nullptr, [this](NSNotification* n) {
                    seen[n->name()].push_back(fnd::Ref<NSNotification>(n));
                }));
    }
    size_t Count(const std::string& name) { return seen[name].size(); }
    bool Await(const std::string& name, size_t count) {
        return waitFor([&] { return Count(name) >= count; }, kPatienceSeconds);
    }
    // The parameter object of the index-th notification of that name.
    template <class Param>
    Param* ParamOf(const std::string& name, size_t index, const char* className) {
        if (index >= seen[name].size()) return nullptr;
        const auto& info = seen[name][index]->userInfo();
        auto it = info.find(className);
        return it == info.end() ? nullptr : it->second.template object<Param>();
    }

    std::unique_ptr<sandbox::SandboxNetwork> network;
    std::atomic<uint32_t> clockOffsetMs{0};
    std::unique_ptr<CTeacherMainWork> work;
    std::vector<std::unique_ptr<SimGroupStudent>> groupStudents;
    std::vector<std::unique_ptr<SimStudent>> channelStudents;
    std::map<std::string, std::vector<fnd::Ref<NSNotification>>> seen;
    std::vector<fnd::ObserverToken> tokens;
};

}  // namespace session_e2e
