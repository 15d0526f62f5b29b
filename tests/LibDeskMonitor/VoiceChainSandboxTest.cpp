// The voice chain end to end in the sandbox: a simulated student streams a 1 kHz tone as
// ADPCM, AAC or MP3 on media channel 35 of its own media server; the teacher's chain receives,
// demultiplexes, assembles, decodes, jitter-buffers and mixes it into a memory sink, and the
// result must carry the tone's frequency and level, also when the student drops 5% of the
// packets and swaps some neighbours.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "Library/LibDeskMonitor/RTPUDPVoiceRender.h"
#include "Platform/Media/AudioSink.h"
#include "tests/LibVoIP2/ToneAnalysis.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/VoiceModule.h"

namespace {

struct VoiceCase {
    const char* name;
    int formatIndex;
    int frames;  // sent; no more than the jitter buffer holds
    double dropShare;
    int reorderEvery;
};

void PrintTo(const VoiceCase& c, std::ostream* os) { *os << c.name; }

class VoiceChainSandboxTest : public sandbox::NetTest,
                              public ::testing::WithParamInterface<VoiceCase> {
protected:
    static void SetUpTestSuite() {
        if (sandbox::InsidePrivateNetns()) {
            s_network = new sandbox::SandboxNetwork();
            s_network->AddHost();
        }
    }
    static void TearDownTestSuite() {
        delete s_network;
        s_network = nullptr;
    }
    static sandbox::SandboxNetwork* s_network;
};

sandbox::SandboxNetwork* VoiceChainSandboxTest::s_network = nullptr;

// Median of the per-frame RMS of the left channel: the level of the tone, unmoved by the few
// frames a codec's start or a concealment touches.
double MedianFrameRms(const std::vector<double>& left, size_t frameSamples) {
    std::vector<double> levels;
    for (size_t start = 0; start + frameSamples <= left.size(); start += frameSamples) {
        levels.push_back(tone::Rms(std::span(left).subspan(start, frameSamples)));
    }
    if (levels.empty()) return 0;
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2),
                     levels.end());
    return levels[levels.size() / 2];
}

// The teacher's side of a student's voice on the given port, in the given format.
int CreateRender(CRTPUDPVoiceRender& render, const sandbox::SandboxHost& student, uint16_t port,
                 int formatIndex) {
    const uint32_t teacher = inet_addr(sandbox::SandboxNetwork::kBridgeAddress);
    return render.Create(0, student.addressNetOrder, port, teacher, port, _GUID{}, formatIndex, 0,
                         0);
}

}  // namespace

TEST_P(VoiceChainSandboxTest, TheTeacherHearsTheStudentsTone) {
    const VoiceCase& c = GetParam();
    const sandbox::SandboxHost& student = s_network->Host(0);
    CVoiceModule voice(student);
    ASSERT_TRUE(voice.Start(0));

    media::CMemoryAudioSink speaker;
    CRTPUDPVoiceRender render(&speaker);
    ASSERT_EQ(1, CreateRender(render, student, voice.Port(), c.formatIndex));
    ASSERT_EQ(1, render.Run());

    VoiceStreamOptions options;
    options.formatIndex = c.formatIndex;
    options.frames = c.frames;
    options.dropShare = c.dropShare;
    options.reorderEvery = c.reorderEvery;
    VoiceStreamReport report;
    ASSERT_TRUE(voice.Stream(options, report));
    if (c.dropShare > 0) {
        EXPECT_GT(report.packetsDropped, 0);
    }
    ASSERT_TRUE(
        render.WaitForPackets(static_cast<uint64_t>(report.packetsSent), std::chrono::seconds(10)));
    EXPECT_EQ(render.StreamCount(), 1u);

    const auto& format = render.Format();
    const int pulls = std::min<int>(c.frames, static_cast<int>(2 * format.jitterDepth));
    speaker.Pump(pulls);
    render.Destroy();

    const auto left = tone::Channel(speaker.Samples(), format.channels, 0);
    ASSERT_EQ(left.size(), static_cast<size_t>(pulls) * format.samplesPerFrame);
    EXPECT_NEAR(tone::DominantHz(left, static_cast<int>(format.sampleRate)), 1000, 10);
    const double expected = options.amplitude / std::sqrt(2.0);
    EXPECT_NEAR(MedianFrameRms(left, format.samplesPerFrame), expected, expected * 0.12);
}

TEST_F(VoiceChainSandboxTest, AConnectionThatFailsIsReported) {
    const sandbox::SandboxHost& student = s_network->Host(0);
    media::CMemoryAudioSink speaker;
    CRTPUDPVoiceRender render(&speaker);
    constexpr uint16_t kNobodyListens = 5399;
    ASSERT_EQ(1, CreateRender(render, student, kNobodyListens, kVoiceFormatInUse));
    EXPECT_EQ(
        render.Receiver()->WaitForChange(SoundReceiver::Link::kPending, std::chrono::seconds(5)),
        SoundReceiver::Link::kFailed);
}

TEST_F(VoiceChainSandboxTest, AStudentLeavingIsReportedAndTheChainStopsCleanly) {
    const sandbox::SandboxHost& student = s_network->Host(0);
    CVoiceModule voice(student);
    ASSERT_TRUE(voice.Start(0));
    media::CMemoryAudioSink speaker;
    CRTPUDPVoiceRender render(&speaker);
    ASSERT_EQ(1, CreateRender(render, student, voice.Port(), kVoiceFormatInUse));
    SoundReceiver* receiver = render.Receiver();
    ASSERT_EQ(receiver->WaitForChange(SoundReceiver::Link::kPending, std::chrono::seconds(5)),
              SoundReceiver::Link::kConnected);
    voice.Stop();
    // The client hears the end on its own thread and is let go later, from here.
    EXPECT_EQ(receiver->WaitForChange(SoundReceiver::Link::kConnected, std::chrono::seconds(5)),
              SoundReceiver::Link::kDisconnected);
    EXPECT_EQ(receiver->Disconnections(), 1u);
    render.Destroy();
    EXPECT_EQ(render.Receiver(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, VoiceChainSandboxTest,
                         ::testing::Values(VoiceCase{"ADPCM", 1, 22, 0, 0},
                                           VoiceCase{"ADPCMWithLossAndReorder", 1, 22, 0.05, 6},
                                           VoiceCase{"AAC", 5, 18, 0, 0},
                                           VoiceCase{"AACWithLossAndReorder", 5, 18, 0.05, 6},
                                           VoiceCase{"MP3", 3, 12, 0, 0},
                                           VoiceCase{"MP3WithLossAndReorder", 3, 12, 0.05, 6}),
                         [](const ::testing::TestParamInfo<VoiceCase>& info) {
                             return std::string(info.param.name);
                         });
