// An event whose handling stops the network, met by the core's event loop: the claim of the class
// channel ends in a group session that cannot open (the start fails and stops what it began), or
// in a start whose end the facade answers with a stop. Either way the loop goes on with its own
// hold on what it was draining: the start ends once, said as it happened, and nothing crashes.
#include <gtest/gtest.h>

#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "tests/LibTeacherFrame/session/RecordingGroupTransport.h"
#include "tests/LibTeacherFrame/session/SessionSandbox.h"

namespace {

struct LoopStop {
    const char* name;
    bool groupOpens;      // else the group session's port cannot be had
    bool stopAtItsEnd;    // the start's end stops the network at once
    const char* failure;  // the start's failure, its start; "" for a start that worked
};
void PrintTo(const LoopStop& c, std::ostream* out) { *out << c.name; }

const LoopStop kStops[] = {
    {"GroupSessionCannotOpen", false, false, "the group session's port "},
    {"StoppedAsItStarts", true, true, ""},
};

class StopInEventLoopTest : public session_e2e::SessionSandboxTest,
                            public ::testing::WithParamInterface<LoopStop> {
protected:
    std::vector<SentDatagram> sent;  // outlives the core, which the fixture stops last
};

TEST_P(StopInEventLoopTest, EndsTheStartOnceAndLeavesTheCoreStopped) {
    const LoopStop& c = GetParam();
    MakeHosts(0);
    work = std::make_unique<CTeacherMainWork>([this, opens = c.groupOpens] {
        return std::make_unique<RecordingGroupTransport>(sent, opens);
    });
    ASSERT_EQ(work->Init(tempRoot(), "teacher", "class", 0x00010000), 1);
    work->SetMediaServerPort(0);
    int ends = 0;
    bool startedAtEnd = false;
    work->SetStartEndedHook([&] {
        ++ends;
        startedAtEnd = work->State().started;
        // Runs inside the event loop's turn that handled the claim.
        if (c.stopAtItsEnd) {
            sandbox::ScopedHostNetns inside(TeacherHost());
            work->StopNetWork();
        }
    });
    sandbox::ShortenChannelClaims();
    {
        sandbox::ScopedHostNetns inside(TeacherHost());
        ASSERT_EQ(work->BeginNetWork(TeacherHost().addressNetOrder, 0), 1);
    }
    ASSERT_TRUE(work->Claiming());
    ASSERT_TRUE(waitFor([&] { return ends > 0; }, session_e2e::kPatienceSeconds));
    runUntilIdle();

    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(work->State().started);
    EXPECT_FALSE(work->Claiming());
    EXPECT_EQ(startedAtEnd, *c.failure == '\0');
    EXPECT_EQ(work->StartFailure().rfind(c.failure, 0), 0u) << work->StartFailure();
    if (!c.groupOpens) return;
    // A later start on the same core works: nothing of the stopped one is left held.
    work->SetStartEndedHook({});
    {
        sandbox::ScopedHostNetns inside(TeacherHost());
        ASSERT_EQ(work->BeginNetWork(TeacherHost().addressNetOrder, 0), 1);
    }
    EXPECT_TRUE(waitFor([&] { return work->State().started; }, session_e2e::kPatienceSeconds));
}

INSTANTIATE_TEST_SUITE_P(Stops, StopInEventLoopTest, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
