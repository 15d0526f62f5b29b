// The audio codecs and their modules: the ADPCM block format, tone round trips through each
// codec, the frame figures the voice formats read, and input from the wire that must be
// dropped rather than trusted.
#include <gtest/gtest.h>

#include <vector>

#include "Library/LibVoIP2/ADPCMCodec.h"
#include "Library/LibVoIP2/MP3Decoder.h"
#include "Library/LibVoIP2/Modules/AudioCodecModules.h"
#include "tests/LibVoIP2/ToneAnalysis.h"

using namespace VoIP2;

namespace {

// Collects what a module pushes.
class PcmSink : public IVoIPSink {
public:
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        frames.emplace_back(frame, frame + length);
        infos.emplace_back(info, info + infoLength);
        const auto* samples = reinterpret_cast<const int16_t*>(frame);
        pcm.insert(pcm.end(), samples, samples + length / 2);
    }
    std::vector<std::vector<uint8_t>> frames, infos;
    std::vector<int16_t> pcm;
};

void Push(IVoIPSink* sink, const std::vector<int16_t>& pcm, uint32_t timestamp) {
    const AUDIO_FRAME_INFO info{timestamp};
    sink->PutFrame(reinterpret_cast<const uint8_t*>(pcm.data()),
                   static_cast<int32_t>(pcm.size() * 2), InfoBytes(info), sizeof info);
}

void Push(IVoIPSink* sink, const std::vector<uint8_t>& bytes) {
    sink->PutFrame(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, 0);
}

// Encodes frames of a 1 kHz tone with encoder, decodes with decoder, and checks the decoded
// tone's frequency and level against the source (after the codec's start-up frames).
void RoundTrip(IAudioEncoderModule* encoder, IAudioDecoderModule* decoder, int rate, int channels,
               int frames) {
    PcmSink decoded;
    encoder->SetSink(decoder->GetSink());
    decoder->SetSink(&decoded);
    const int n = encoder->GetSamplesPerFrame();
    for (int f = 0; f < frames; ++f)
        Push(encoder->GetSink(), tone::Make(1000, 8000, rate, channels, n, int64_t{f} * n), f);
    ASSERT_GE(decoded.frames.size(), static_cast<size_t>(frames / 2));
    const auto left = tone::Channel(decoded.pcm, channels, 0);
    const std::span<const double> settled(left.begin() + static_cast<long>(left.size() / 2),
                                          left.end());
    EXPECT_NEAR(tone::DominantHz(settled, rate), 1000, 10);
    EXPECT_NEAR(tone::Rms(settled), 8000 / std::sqrt(2.0), 8000 * 0.06);
    encoder->Destroy();
    decoder->Destroy();
}

}  // namespace

struct ADPCMBlockCase {
    const char* name;
    std::vector<int16_t> samples;
    std::vector<uint8_t> block;
};

TEST(ADPCMCodec, BlocksHoldTheFirstSampleIndexFlagAndCodes) {
    const ADPCMBlockCase cases[] = {
        {"two samples: one code alone, flag 1", {100, 100}, {100, 0, 0, 1, 0x00}},
        {"three samples: two codes in one byte", {0, 0, 0}, {0, 0, 0, 0, 0x00}},
        {"a step of 20 picks index 11 (step 21)", {0, 20}, {0, 0, 11, 1, 0x03}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CADPCMEncoder encoder;
        ASSERT_TRUE(encoder.Create(1));
        std::vector<uint8_t> out(16, 0xEE);
        const int n = static_cast<int>(c.samples.size());
        ASSERT_EQ(encoder.EncodeFrame(c.samples.data(), n, out.data()), 4 + n / 2);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4 + n / 2), c.block);
        CADPCMDecoder decoder;
        ASSERT_TRUE(decoder.Create(1));
        std::vector<int16_t> back(8);
        EXPECT_EQ(
            decoder.DecodeFrame(c.block.data(), static_cast<int>(c.block.size()), back.data(), 8),
            n);
        EXPECT_EQ(back[0], c.samples[0]);
    }
}

TEST(ADPCMCodec, DecoderRefusesMalformedFrames) {
    CADPCMDecoder stereo;
    ASSERT_TRUE(stereo.Create(2));
    std::vector<int16_t> out(2 * 10, 0x1234);
    std::vector<uint8_t> odd(11, 0);        // not a multiple of the channel count
    std::vector<uint8_t> tiny(8, 0);        // 4-byte blocks: no code at all
    std::vector<uint8_t> large(2 * 20, 0);  // 32 samples a channel, room for 10
    std::vector<uint8_t> mixed(10, 0);
    mixed[3] = 1;  // left says one code alone, right says two
    for (const std::vector<uint8_t>* frame : {&odd, &tiny, &large, &mixed}) {
        EXPECT_EQ(
            0, stereo.DecodeFrame(frame->data(), static_cast<int>(frame->size()), out.data(), 10));
    }
    EXPECT_EQ(out, std::vector<int16_t>(20, 0x1234));
}

TEST(ADPCMModules, FrameFiguresAndAToneRoundTrip) {
    IAudioEncoderModule* encoder = nullptr;
    IAudioDecoderModule* decoder = nullptr;
    ASSERT_EQ(0, IADPCMEncoderModule::Create(44100, 2, 240, &encoder));
    ASSERT_EQ(0, IADPCMDecoderModule::Create(44100, 2, 240, &decoder));
    EXPECT_EQ(encoder->GetSamplesPerFrame(), 240);
    EXPECT_EQ(encoder->GetFrameSize(), 2 * (120 + 4));
    EXPECT_EQ(decoder->GetFrameSize(), 248);
    EXPECT_EQ(encoder->GetExtraData(nullptr), 0);
    IAudioDecoderModule* fiftieth = nullptr;
    ASSERT_EQ(0, IADPCMDecoderModule::Create(44100, 1, 0, &fiftieth));
    EXPECT_EQ(fiftieth->GetSamplesPerFrame(), 882);
    fiftieth->Destroy();
    RoundTrip(encoder, decoder, 44100, 2, 40);
}

TEST(ADPCMModules, DecoderPassesTheInformationAndDropsShortFrames) {
    IAudioDecoderModule* decoder = nullptr;
    ASSERT_EQ(0, IADPCMDecoderModule::Create(11025, 1, 60, &decoder));
    PcmSink sink;
    decoder->SetSink(&sink);
    std::vector<uint8_t> frame(4 + 30, 0);  // 60 samples, flag 1
    frame[3] = 1;
    const AUDIO_FRAME_INFO info{42};
    decoder->GetSink()->PutFrame(frame.data(), static_cast<int32_t>(frame.size()), InfoBytes(info),
                                 4);
    std::vector<uint8_t> shorter(4 + 10, 0);  // decodes to 21 samples, not 60
    Push(decoder->GetSink(), shorter);
    ASSERT_EQ(sink.frames.size(), 1u);
    EXPECT_EQ(sink.frames[0].size(), 120u);
    EXPECT_EQ(sink.infos[0], (std::vector<uint8_t>{42, 0, 0, 0}));
    EXPECT_EQ(decoder->Stats().dropped, 1u);
    decoder->Destroy();
}

TEST(AACModules, FrameFiguresRawFramesAndAToneRoundTrip) {
    IAudioEncoderModule* raw = nullptr;
    IAudioEncoderModule* adts = nullptr;
    ASSERT_EQ(0, IAACEncoderModule::Create(44100, 2, 128000, 0, &raw));
    ASSERT_EQ(0, IAACEncoderModule::Create(44100, 2, 128000, 1, &adts));
    EXPECT_EQ(raw->GetSamplesPerFrame(), 1024);
    EXPECT_EQ(raw->GetFrameSize(), 1536);
    const uint8_t* extra = nullptr;
    ASSERT_GE(raw->GetExtraData(&extra), 2);  // AudioSpecificConfig: LC, 44100 Hz, stereo
    EXPECT_EQ(extra[0], 0x12);
    EXPECT_EQ(extra[1], 0x10);
    PcmSink rawFrames, adtsFrames;
    raw->SetSink(&rawFrames);
    adts->SetSink(&adtsFrames);
    for (int f = 0; f < 6; ++f) {
        const auto pcm = tone::Make(1000, 8000, 44100, 2, 1024, f * 1024);
        Push(raw->GetSink(), pcm, f);
        Push(adts->GetSink(), pcm, f);
    }
    ASSERT_FALSE(rawFrames.frames.empty());
    ASSERT_EQ(rawFrames.frames.size(), adtsFrames.frames.size());
    EXPECT_EQ(rawFrames.frames[0].size() + 7, adtsFrames.frames[0].size());
    EXPECT_EQ(adtsFrames.frames[0][0], 0xFF);
    raw->Destroy();
    adts->Destroy();

    IAudioEncoderModule* encoder = nullptr;
    IAudioDecoderModule* decoder = nullptr;
    ASSERT_EQ(0, IAACEncoderModule::Create(44100, 2, 128000, 0, &encoder));
    ASSERT_EQ(0, IAACDecoderModule::Create(44100, 2, &decoder));
    EXPECT_EQ(decoder->GetSamplesPerFrame(), 1024);
    EXPECT_EQ(decoder->GetFrameSize(), 4096);
    RoundTrip(encoder, decoder, 44100, 2, 30);
}

TEST(AACModules, AStreamWithMoreChannelsThanTheDecoderIsDropped) {
    IAudioEncoderModule* stereo = nullptr;
    IAudioDecoderModule* mono = nullptr;
    ASSERT_EQ(0, IAACEncoderModule::Create(44100, 2, 128000, 1, &stereo));
    ASSERT_EQ(0, IAACDecoderModule::Create(44100, 1, &mono));
    PcmSink out;
    stereo->SetSink(mono->GetSink());
    mono->SetSink(&out);
    for (int f = 0; f < 8; ++f) {
        Push(stereo->GetSink(), tone::Make(500, 8000, 44100, 2, 1024, f * 1024), f);
    }
    EXPECT_TRUE(out.frames.empty());  // 2048 samples would not fit the 1024 of a mono frame
    EXPECT_GT(mono->Stats().dropped, 0u);
    stereo->Destroy();
    mono->Destroy();
}

TEST(MP3Modules, FrameFiguresAndAToneRoundTrip) {
    IAudioDecoderModule* low = nullptr;
    ASSERT_EQ(0, IMP3DecoderModule::Create(22050, 1, &low));
    EXPECT_EQ(low->GetSamplesPerFrame(), 576);
    low->Destroy();
    IAudioEncoderModule* encoder = nullptr;
    IAudioDecoderModule* decoder = nullptr;
    ASSERT_EQ(0, IMP3EncoderModule::Create(44100, 2, 128000, &encoder));
    ASSERT_EQ(0, IMP3DecoderModule::Create(44100, 2, &decoder));
    EXPECT_EQ(encoder->GetSamplesPerFrame(), 1152);
    EXPECT_EQ(encoder->GetFrameSize(), 418);  // 417 and the padding byte
    EXPECT_EQ(decoder->GetFrameSize(), 4608);
    EXPECT_EQ(encoder->GetExtraData(nullptr), 12);
    RoundTrip(encoder, decoder, 44100, 2, 30);
}

TEST(MP3Decoder, AFrameSplitOverTwoCallsDecodesOnceItsEndIsHere) {
    IAudioEncoderModule* encoder = nullptr;
    ASSERT_EQ(0, IMP3EncoderModule::Create(44100, 2, 128000, &encoder));
    PcmSink frames;
    encoder->SetSink(&frames);
    for (int f = 0; f < 6; ++f) {
        Push(encoder->GetSink(), tone::Make(1000, 8000, 44100, 2, 1152, f * 1152), f);
    }
    encoder->Destroy();
    ASSERT_GE(frames.frames.size(), 2u);
    CMP3Decoder decoder;
    ASSERT_TRUE(decoder.Create(44100, 2));
    std::vector<int16_t> pcm(1152 * 2);
    // libmad decodes a frame once the next one's first bytes follow it.
    std::vector<uint8_t> stream = frames.frames[0];
    stream.insert(stream.end(), frames.frames[1].begin(), frames.frames[1].end());
    const int half = static_cast<int>(frames.frames[0].size() / 2);
    EXPECT_EQ(0, decoder.DecodeFrame(stream.data(), half, pcm.data(), 1152));
    EXPECT_EQ(1152, decoder.DecodeFrame(stream.data() + half,
                                        static_cast<int>(stream.size()) - half, pcm.data(), 1152));
}

TEST(MP3Decoder, InputBeyondTheBufferAndForeignFormatsAreDropped) {
    CMP3Decoder decoder;
    ASSERT_TRUE(decoder.Create(44100, 2));
    std::vector<int16_t> pcm(1152 * 2, 0x2222);
    const std::vector<uint8_t> junk(2000, 0x11);
    EXPECT_EQ(0, decoder.DecodeFrame(junk.data(), 2000, pcm.data(), 1152));
    EXPECT_EQ(0, decoder.DecodeFrame(junk.data(), 2000, pcm.data(), 1152));
    const std::vector<uint8_t> huge(4000, 0xFF);
    EXPECT_EQ(0, decoder.DecodeFrame(huge.data(), 4000, pcm.data(), 1152));
    EXPECT_GE(decoder.Stats().overflows, 1u);

    // A mono stream to a stereo decoder: decoded but not passed on.
    IAudioEncoderModule* mono = nullptr;
    ASSERT_EQ(0, IMP3EncoderModule::Create(44100, 1, 64000, &mono));
    PcmSink frames;
    mono->SetSink(&frames);
    for (int f = 0; f < 6; ++f)
        Push(mono->GetSink(), tone::Make(1000, 8000, 44100, 1, 1152, f * 1152), f);
    mono->Destroy();
    CMP3Decoder stereo;
    ASSERT_TRUE(stereo.Create(44100, 2));
    for (const auto& frame : frames.frames) {
        EXPECT_EQ(
            0, stereo.DecodeFrame(frame.data(), static_cast<int>(frame.size()), pcm.data(), 1152));
    }
    EXPECT_GT(stereo.Stats().wrongFormat, 0u);
    EXPECT_EQ(pcm, std::vector<int16_t>(1152 * 2, 0x2222));
}
