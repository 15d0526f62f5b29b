// Discovery against simulated boxes, each announcing from its own sandbox host: boxes appear,
// change, fall silent and go; discovery stops and restarts while boxes keep announcing.
// Ageing runs on the main loop's virtual clock, so five silent seconds pass at once.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibCloud/APDiscover.h"
#include "Platform/Foundation/Dispatch.h"
#include "tests/LibCloud/CloudTestSupport.h"
#include "tests/support/NetSandbox.h"

namespace {

using namespace cloudtest;

constexpr double kWaitSeconds = 10;  // real-time bound on each wait for the network

class EventLog : public NSObject, public CloudMulticastDelegate {
public:
    void onReceiveAPWithTypeDevice(int64_t type, ApInfo* device) override {
        events.push_back(std::to_string(type) + " " + (device ? device->m_strHWID() : "-"));
    }
    void onReceiveSMBStatus(const std::string& status) override { events.push_back("4 " + status); }
    void onReceiveAPChanged() override { events.push_back("5"); }
    void onReceiveReqAPInfo(ApInfo* device) override {
        events.push_back("6 " + (device ? device->m_strHWID() : "-"));
    }
    std::vector<std::string> events;
};

// One clock for the whole program, reset per test: the loop still reads it after a test ends.
fnd::VirtualClock& ProgramClock() {
    static auto* clock = new fnd::VirtualClock;
    return *clock;
}

// The sandbox first (before any thread), then a main loop on a virtual clock.
struct Sandbox {
    sandbox::SandboxNetwork network;
    fnd::VirtualClock& clock = ProgramClock();
    TempFolder folder;
    Sandbox() {
        clock.reset();
        fnd::MainLoop::initialize(&clock);
        CloudProcess::ResetLoginTextsForTesting();
    }
    ~Sandbox() { CloudProcess::ResetLoginTextsForTesting(); }

    std::unique_ptr<CloudBoxAnnouncer> AddBox(const std::string& hwid) {
        const sandbox::SandboxHost& host = network.AddHost();
        CloudBoxState state = MakeBox(hwid, host.address);
        auto box = std::make_unique<CloudBoxAnnouncer>(state);
        sandbox::ScopedHostNetns inside(host);
        EXPECT_TRUE(box->Open());
        return box;
    }
};

bool WaitForEvents(const EventLog& log, size_t count) {
    return fnd::MainLoop::runUntil([&] { return log.events.size() >= count; }, kWaitSeconds);
}

std::vector<std::string> Take(EventLog& log) { return std::exchange(log.events, {}); }

class CloudDiscoverySandbox : public sandbox::NetTest {};

TEST_F(CloudDiscoverySandbox, BoxesAppearChangeFallSilentAndGo) {
    Sandbox sandbox;
    auto boxA = sandbox.AddBox("BOXA");
    auto boxB = sandbox.AddBox("BOXB");
    auto boxC = sandbox.AddBox("BOXC");
    {
        RecordingNetwork ignored;  // remembered logins for A and B
        CloudProcess seed(&ignored, sandbox.folder.path(), sandbox.folder.path());
        seed.LoginSucc("teacher1", "BOXA", "pw", LoginMemory::WithPassword);
        seed.LoginSucc("teacher1", "BOXB", "pw", LoginMemory::WithPassword);
        CloudProcess::ResetLoginTextsForTesting();
    }
    auto front = fnd::make<APDiscover>();
    auto log = fnd::make<EventLog>();
    front->setDelegate(log.get());
    front->setStoreFoldersForTesting(sandbox.folder.path(), sandbox.folder.path());
    ASSERT_TRUE(front->joinCloudMulticast());
    CloudProcess* process = CloudMulticast::getProcessObject();
    ASSERT_NE(process, nullptr);

    for (auto* box : {boxA.get(), boxB.get(), boxC.get()}) {
        const size_t before = log->events.size();
        ASSERT_TRUE(box->AnnounceNow());
        ASSERT_TRUE(WaitForEvents(*log, before + 1));
    }
    EXPECT_EQ(Take(*log), (std::vector<std::string>{"3 BOXA", "1 BOXB", "2 BOXC"}));
    const std::vector<fnd::Ref<ApInfo>> listed = front->getApList();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0]->m_strIp(), "10.200.0.1");
    EXPECT_EQ(listed[0]->m_strAccountName(), "teacher1");

    CloudBoxState changed = boxA->State();
    changed.description = "moved to room 2";
    boxA->SetState(changed);
    ASSERT_TRUE(boxA->AnnounceNow());
    ASSERT_TRUE(WaitForEvents(*log, 1));
    EXPECT_EQ(Take(*log), std::vector<std::string>{"7 BOXA"});

    // A datagram claiming more text than it carries is counted and dropped.
    std::vector<uint8_t> bad = WriteAnnouncementDatagram(Json(boxC->State()));
    bad[7] = static_cast<uint8_t>(bad[7] + 1);
    ASSERT_TRUE(boxC->SendRaw(bad));
    ASSERT_TRUE(fnd::MainLoop::runUntil(
        [&] { return process->DropCount(AnnouncementDrop::LengthTooLarge) == 1; }, kWaitSeconds));

    // All fall silent: five ageing ticks ask for one probe each.
    for (int second = 1; second <= 5; ++second) {
        fnd::MainLoop::advance(1.0);
        ASSERT_TRUE(fnd::MainLoop::runUntil(
            [&] { return process->AgeingPasses() >= static_cast<uint64_t>(second); },
            kWaitSeconds));
    }
    ASSERT_TRUE(WaitForEvents(*log, 3));
    EXPECT_EQ(Take(*log), (std::vector<std::string>{"6 BOXA", "6 BOXB", "6 BOXC"}));

    // B answers its probe; the failed probe then removes only A and C.
    front->setBoxInfo(Json(boxB->State()).c_str());
    front->setBoxInfo(nullptr);
    fnd::MainLoop::runUntilIdle();
    EXPECT_EQ(Take(*log), (std::vector<std::string>{"0 BOXA", "0 BOXC"}));
    ASSERT_EQ(front->getApList().size(), 1u);
    EXPECT_EQ(front->getApList()[0]->m_strHWID(), "BOXB");

    EXPECT_TRUE(front->leaveCloudMulticast());
    EXPECT_EQ(CloudMulticast::getProcessObject(), nullptr);
}

TEST_F(CloudDiscoverySandbox, StopsAndRestartsWhileBoxesAnnounce) {
    Sandbox sandbox;
    std::vector<std::unique_ptr<CloudBoxAnnouncer>> boxes;
    for (int i = 0; i < 2; ++i) boxes.push_back(sandbox.AddBox("LOAD" + std::to_string(i)));

    std::atomic<bool> stop{false};
    std::thread flood([&] {
        for (int n = 0; n < 200000 && !stop.load(); ++n) {
            CloudBoxAnnouncer& box = *boxes[n % boxes.size()];
            CloudBoxState state = box.State();
            state.description = "d" + std::to_string(n % 5);  // known-box changes too
            box.SetState(state);
            box.AnnounceNow();
            if (n % 64 == 0) std::this_thread::yield();
        }
    });

    auto front = fnd::make<APDiscover>();
    auto log = fnd::make<EventLog>();
    front->setDelegate(log.get());
    front->setStoreFoldersForTesting(sandbox.folder.path(), sandbox.folder.path());
    for (int cycle = 0; cycle < 6; ++cycle) {
        ASSERT_TRUE(front->joinCloudMulticast()) << cycle;
        CloudProcess* process = CloudMulticast::getProcessObject();
        ASSERT_TRUE(fnd::MainLoop::runUntil([&] { return process->AnnouncementsSeen() >= 10; },
                                            kWaitSeconds))
            << cycle;
        fnd::MainLoop::advance(1.0);  // the ageing thread works meanwhile
        EXPECT_TRUE(front->leaveCloudMulticast()) << cycle;
        EXPECT_EQ(CloudMulticast::getProcessObject(), nullptr);
    }
    ASSERT_TRUE(front->joinCloudMulticast());
    front.reset();  // a front that goes away while joined stops its threads first
    EXPECT_EQ(CloudMulticast::getProcessObject(), nullptr);
    stop = true;
    flood.join();
    fnd::MainLoop::runUntilIdle();  // events queued before the stops still arrive safely
    EXPECT_FALSE(log->events.empty());
}

TEST_F(CloudDiscoverySandbox, ReceiverJoinsOnlyAClassDGroupAndOnlyOnce) {
    CloudMulticast cast;
    EXPECT_FALSE(cast.JoinMulticastGroup("10.0.0.1", cloud::kAnnouncePort));
    EXPECT_FALSE(cast.JoinMulticastGroup(nullptr, cloud::kAnnouncePort));
    ASSERT_TRUE(cast.JoinMulticastGroup(cloud::kAnnounceGroup, cloud::kAnnouncePort));
    EXPECT_FALSE(cast.JoinMulticastGroup(cloud::kAnnounceGroup, cloud::kAnnouncePort));
    EXPECT_FALSE(cast.LeaveMulticastGroup());  // the second join already left
    ASSERT_TRUE(cast.JoinMulticastGroup(cloud::kAnnounceGroup, cloud::kAnnouncePort));
    EXPECT_TRUE(cast.LeaveMulticastGroup());
}

}  // namespace
