// The monitoring cycle against simulated students on their own sandbox hosts, on the virtual
// clock: the start and stop commands reach the right student byte-exact, remote mouse
// datagrams arrive at the shown student's control port byte-exact, the switch timer moves to
// the next student, and listening to the shown student's voice builds one chain (however often
// it is asked for within the start delay) that plays the student's tone.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Library/LibDeskMonitor/MonitorControl.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "Platform/Media/AudioSink.h"
#include "tests/LibDeskMonitor/MonitorFakeCore.h"
#include "tests/LibVoIP2/ToneAnalysis.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/MonitorPeerModule.h"
#include "tools/student-sim/VoiceModule.h"

using namespace monitor;

namespace {

constexpr uint16_t kDeskPort = 5036;
constexpr uint16_t kVoicePort = 5335;
constexpr size_t kStudents = 3;

class MonitorSandboxTest : public fnd::test::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        if (!sandbox::InsidePrivateNetns()) return;
        s_network = new sandbox::SandboxNetwork();
        for (size_t i = 0; i < kStudents; ++i) s_network->AddHost();
    }
    static void TearDownTestSuite() {
        delete s_network;
        s_network = nullptr;
    }

    void SetUp() override {
        MainLoopTest::SetUp();
        ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
        for (size_t i = 0; i < kStudents; ++i) {
            const auto& host = s_network->Host(i);
            addresses.push_back(host.addressNetOrder);
            peers.push_back(std::make_unique<CMonitorPeerModule>(host));
            ASSERT_TRUE(peers.back()->Start(kDeskPort));
        }
        core.deliver = [this](uint32_t address, std::span<const uint8_t> command) {
            for (size_t i = 0; i < kStudents; ++i) {
                if (addresses[i] == address) peers[i]->TakeCommand(command);
            }
        };
        record.assign(kMonitorParamsSize, 0);
        record[14] = kVoicePort & 0xFF;  // the voice port the student serves
        record[15] = kVoicePort >> 8;
        monitor.SetMonitorJNIBinderSendCallback(&core);
        monitor.SetVoiceFactory([this] {
            ++chainsMade;
            return std::make_unique<CRTPUDPVoiceRender>(&speaker);
        });
    }
    void TearDown() override {
        monitor.StopMonitor();
        peers.clear();
        MainLoopTest::TearDown();
    }

    static sandbox::SandboxNetwork* s_network;
    std::vector<uint32_t> addresses;
    std::vector<std::unique_ptr<CMonitorPeerModule>> peers;
    std::vector<uint8_t> record;
    FakeMonitorCore core;
    media::CMemoryAudioSink speaker;
    int chainsMade = 0;
    CMonitorControl monitor;
};

sandbox::SandboxNetwork* MonitorSandboxTest::s_network = nullptr;

}  // namespace

TEST_F(MonitorSandboxTest, CommandsMouseAndTheSwitchTimerReachTheStudents) {
    const uint32_t teacher = inet_addr(sandbox::SandboxNetwork::kBridgeAddress);
    monitor.StartMonitor(false, teacher, 4806, record, addresses, 0, kDeskPort);
    const auto start = CommandPacket(kStartMonitorWord, record);
    ASSERT_EQ(peers[0]->Commands().size(), 1u);
    EXPECT_EQ(peers[0]->Commands()[0], start);

    monitor.OnMouseStatus(0, 32768, 16384);
    monitor.OnMouseStatus(1, 65535, 0);
    monitor.OnMouseStatus(2, 1, 2);
    ASSERT_TRUE(peers[0]->WaitForDatagrams(3, std::chrono::seconds(5)));
    const auto datagrams = peers[0]->Datagrams();
    const auto press = MouseDatagram(kMouseDown, 32768, 16384);
    const auto move = MouseDatagram(kMouseMove, 65535, 0);
    const auto release = MouseDatagram(kMouseUp, 1, 2);
    EXPECT_EQ(datagrams[0], std::vector<uint8_t>(press.begin(), press.end()));
    EXPECT_EQ(datagrams[1], std::vector<uint8_t>(move.begin(), move.end()));
    EXPECT_EQ(datagrams[2], std::vector<uint8_t>(release.begin(), release.end()));

    monitor.MonitorPlay();
    advance(CMonitorControl::kDefaultSwitchSeconds);
    EXPECT_EQ(monitor.GetMonitorMemberIp(), addresses[1]);
    // The student left hears "stop voice" and "stop"; the next one the start command.
    const auto left = peers[0]->Commands();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[1],
              CommandPacket(kDeskWord, VoiceCommand(addresses[0], kDeskPort, false, 0, 0, 0)));
    EXPECT_EQ(left[2], CommandPacket(0, {}));
    ASSERT_EQ(peers[1]->Commands().size(), 1u);
    EXPECT_EQ(peers[1]->Commands()[0], start);

    monitor.OnMouseStatus(1, 10, 20);
    ASSERT_TRUE(peers[1]->WaitForDatagrams(1, std::chrono::seconds(5)));
    EXPECT_EQ(peers[0]->Datagrams().size(), 3u);

    advance(2 * CMonitorControl::kDefaultSwitchSeconds);
    EXPECT_EQ(monitor.GetMonitorMemberIp(), addresses[0]);  // round the class and back
    monitor.StopMonitor();
    EXPECT_FALSE(monitor.MouseSocketOpen());
}

TEST_F(MonitorSandboxTest, ListeningToTheShownStudentPlaysItsVoiceThroughOneChain) {
    CVoiceModule voice(s_network->Host(0));
    ASSERT_TRUE(voice.Start(kVoicePort));
    VoiceStreamOptions options;  // AAC, the format monitoring asks for
    options.frames = 18;
    peers[0]->AnswerVoiceWith(&voice, options);
    const uint32_t teacher = inet_addr(sandbox::SandboxNetwork::kBridgeAddress);
    monitor.StartMonitor(false, teacher, 4806, record, addresses, 0, kDeskPort);
    monitor.OnRecVoice();
    advance(1);
    monitor.OnRecVoice();  // asked again before the first chain started
    EXPECT_TRUE(peers[0]->VoiceRequested());
    EXPECT_EQ(peers[0]->Commands().back(),
              CommandPacket(kDeskWord, VoiceCommand(addresses[0], kDeskPort, true, 0, kVoicePort,
                                                    kVoiceFormat)));
    EXPECT_FALSE(monitor.HasVoice());
    advance(CMonitorControl::kVoiceStartDelaySeconds);
    ASSERT_TRUE(monitor.HasVoice());
    EXPECT_EQ(chainsMade, 1);

    // The student answered the request by streaming as soon as the chain subscribed.
    VoiceStreamReport report;
    ASSERT_TRUE(peers[0]->WaitForVoiceSent(report));
    ASSERT_TRUE(monitor.Voice()->WaitForPackets(static_cast<uint64_t>(report.packetsSent),
                                                std::chrono::seconds(10)));
    speaker.Pump(options.frames);
    const auto left = tone::Channel(speaker.Samples(), 2, 0);
    EXPECT_NEAR(tone::DominantHz(left, 44100), options.toneHz, 10);

    monitor.EndRecVoice();
    EXPECT_FALSE(monitor.HasVoice());
    EXPECT_FALSE(peers[0]->VoiceRequested());
}
