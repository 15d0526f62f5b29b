// The voice format table, the sound output's pulls, and the stream manager that builds a
// branch per voice stream, fed straight through a demultiplexer on a virtual clock (no
// sockets).
#include <gtest/gtest.h>

#include <vector>

#include "Library/LibDeskMonitor/RTPStreamManager.h"
#include "Library/LibDeskMonitor/SoundRender.h"
#include "Library/LibDeskMonitor/VoiceFormats.h"
#include "Library/LibVoIP2/VoIPPacketHeader.h"
#include "Platform/Media/AudioSink.h"

using namespace VoIP2;

struct FormatCase {
    int index;
    uint32_t codec, rate;
    uint16_t channels;
    uint32_t samples, frameBytes, jitter;
};

TEST(VoiceFormats, TableRowsAndTheirFrameFigures) {
    const FormatCase cases[] = {
        {0, kVoicePCM, 44100, 2, 256, 1024, 10},  {1, kVoiceADPCM, 44100, 2, 240, 248, 12},
        {2, kVoiceADPCM, 11025, 1, 60, 34, 12},   {3, kVoiceMP3, 44100, 2, 1152, 418, 2},
        {5, kVoiceAAC, 44100, 2, 1024, 1536, 10}, {9, kVoiceAAC, 44100, 2, 1024, 1536, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        tagVOICE_FORMAT_INFO info;
        ASSERT_EQ(1, IVoiceFormatInfo::GetVoiceFormatInfo(c.index, &info));
        EXPECT_EQ(info.codec, c.codec);
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.samplesPerFrame, c.samples);
        EXPECT_EQ(info.frameBytes, c.frameBytes);
        EXPECT_EQ(info.jitterDepth, c.jitter);
        EXPECT_EQ(info.bitRate, 128000u);
    }
    tagVOICE_FORMAT_INFO none;
    EXPECT_EQ(0, IVoiceFormatInfo::GetVoiceFormatInfo(4, &none));
}

namespace {

class StreamManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, IVoiceFormatInfo::GetVoiceFormatInfo(2, &format));  // ADPCM 11025 mono
        IPassiveWaveMixerModule* mixer = nullptr;
        ASSERT_EQ(0, IPassiveWaveMixerModule::Create(1, 60, &mixer));
        manager.Configure(format, 0, mixer);
        ASSERT_EQ(0,
                  IRTPDemultiplexerModule::Create(5000, &manager, &demux, [this] { return now; }));
    }
    void TearDown() override {
        demux->Destroy();
        manager.TearDown();
    }
    // One ADPCM frame of constant value in one packet.
    void Send(uint32_t stream, uint32_t frame, int16_t value) {
        std::vector<uint8_t> block(4 + 30, 0);
        block[0] = static_cast<uint8_t>(value);
        block[1] = static_cast<uint8_t>(value >> 8);
        block[3] = 1;  // 60 samples: the first one and 59 codes, the last alone
        std::vector<uint8_t> packet(kVoIPPacketHeaderSize + block.size());
        WriteVoIPPacket({stream, frame, kVoiceStreamType, static_cast<uint16_t>(frame),
                         kVoIPFlagFirst | kVoIPFlagLast},
                        block, packet);
        demux->GetSink()->PutFrame(packet.data(), static_cast<int32_t>(packet.size()), nullptr, 0);
    }
    int16_t Pull() {
        int16_t pcm[60];
        int32_t length = 0;
        manager.Mixer()->GetSource()->GetFrame(reinterpret_cast<uint8_t*>(pcm), &length, nullptr,
                                               nullptr);
        EXPECT_EQ(length, 120);
        return pcm[0];
    }

    tagVOICE_FORMAT_INFO format;
    CRTPStreamManager manager;
    IRTPDemultiplexerModule* demux = nullptr;
    uint32_t now = 0;
};

}  // namespace

TEST_F(StreamManagerTest, EachStreamGetsABranchAndTheMixerSumsThem) {
    for (uint32_t f = 0; f < 14; ++f) {
        Send(7, f, 1000);
        Send(8, f, 500);
    }
    EXPECT_EQ(manager.StreamCount(), 2u);
    EXPECT_EQ(Pull(), 1500);  // frame 1 of each (the opening packet only opens the stream)
}

TEST_F(StreamManagerTest, TheExcludedStreamIsNeverPlayed) {
    Send(0, 0, 1000);
    Send(0, 1, 1000);
    EXPECT_EQ(manager.StreamCount(), 0u);
    EXPECT_EQ(Pull(), 0);
}

TEST_F(StreamManagerTest, ASilentStreamLosesItsBranch) {
    Send(7, 0, 1000);
    Send(7, 1, 1000);
    now = 5000;
    demux->ScanForDeadStreams();
    EXPECT_EQ(manager.StreamCount(), 0u);
    EXPECT_EQ(Pull(), 0);
    Send(7, 2, 1000);  // it may come back later as a new stream
    EXPECT_EQ(manager.StreamCount(), 1u);
}

TEST(SoundRender, PullsWholeFramesSizedFromTheFormat) {
    // An MP3 stereo frame is 4608 bytes: more than a fixed 4200-byte staging area would hold.
    class CountingSource : public IVoIPSource {
    public:
        void GetFrame(uint8_t* frame, int32_t* length, uint8_t*, int32_t* infoLength) override {
            std::fill(frame, frame + bytes, static_cast<uint8_t>(++pulls));
            *length = bytes;
            if (infoLength != nullptr) *infoLength = 0;
        }
        int pulls = 0;
        int bytes = 4608;
    } source;
    media::CMemoryAudioSink speaker;
    CSoundRender render(&speaker);
    ASSERT_TRUE(render.InitPCMParam(44100, 2, 1152));
    render.SetInputSource(&source);
    ASSERT_TRUE(render.Run());
    EXPECT_EQ(speaker.Pump(3), 3);
    ASSERT_EQ(speaker.Samples().size(), 3u * 2304);
    EXPECT_EQ(speaker.Samples().back(), 0x0303);
    render.Stop();
    EXPECT_EQ(speaker.Pump(1), 0);  // stopped: nothing is pulled any more
    EXPECT_FALSE(render.InitPCMParam(44100, 3, 1152));
}
