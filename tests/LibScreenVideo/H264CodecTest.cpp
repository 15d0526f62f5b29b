// The encoder and decoder together: parameter sets once as avcC, pictures that survive the
// round trip, key frames on request, the red/blue order of the stream, and the decoder's
// set-up rules.
#include <gtest/gtest.h>

#include "Library/LibScreenVideo/H264Encoder.h"
#include "Platform/Media/ScreenGrabber.h"
#include "tests/LibScreenVideo/VideoTestSupport.h"

namespace {

using namespace videotest;

constexpr int kWidth = 768;
constexpr int kHeight = 576;

struct EncodedStream {
    std::vector<std::vector<uint8_t>> params;
    std::vector<std::vector<uint8_t>> accessUnits;  // Annex B
    std::vector<int> lastNalTypes;
};

class EncoderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        encoder = QZAVEncoder::encoderWithWidthHeight(kWidth, kHeight);
        encoder->setBitrate(2048);
        encoder->setFrameRate(30);
        encoder->encodeWithFrameReceiverParamsReceiver(
            [this](const std::vector<std::span<const uint8_t>>& nalus, double time) {
                EXPECT_EQ(time, 0.0);
                stream.accessUnits.push_back(AccessUnit(nalus));
                stream.lastNalTypes.push_back(nalus.back()[0] & 0x1F);
            },
            [this](std::span<const uint8_t> avcC) {
                stream.params.emplace_back(avcC.begin(), avcC.end());
            });
    }
    // A frame of the moving picture in the screen source's order (red first).
    std::vector<uint8_t> Frame(uint64_t index) {
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        media::SyntheticScreen::Draw(kWidth, kHeight, index, rgba.data(), 0, 2);
        return rgba;
    }
    std::unique_ptr<QZAVEncoder> encoder;
    EncodedStream stream;
};

TEST_F(EncoderFixture, ParametersOnceThenPicturesAboveThirtyDecibels) {
    std::vector<std::vector<uint8_t>> sources;
    for (uint64_t i = 0; i < 12; ++i) {
        sources.push_back(Frame(i));
        ASSERT_TRUE(encoder->encodeFrameLengthForceKeyFrame(sources.back().data(),
                                                            sources.back().size(), false));
    }
    ASSERT_EQ(stream.params.size(), 1u);
    avcCHeader header(stream.params[0].data(), int(stream.params[0].size()));
    EXPECT_EQ(header.lengthSize(), 4);
    SeqParamSet sps;
    ASSERT_TRUE(sps.Parse(header.sps()));
    EXPECT_EQ(sps.m_cx, kWidth);
    EXPECT_EQ(sps.m_cy, kHeight);
    ASSERT_EQ(stream.accessUnits.size(), sources.size()) << "one access unit per image, at once";
    EXPECT_EQ(stream.lastNalTypes[0], 5);

    // Decoded in the stream's own order the pictures match the source taken as blue-first.
    QZVideoDecoder decoder(QZVideoDecoder::kDecoderTypeFFmpeg);
    PictureCollector collector(AV_PIX_FMT_BGRA);
    decoder.setDelegate(&collector);
    GiveParameters(decoder, stream.params[0]);
    for (const auto& au : stream.accessUnits) decoder.setFrameLength(au.data(), int(au.size()));
    ASSERT_TRUE(collector.failures.empty());
    ASSERT_EQ(collector.pictures.size(), sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_GT(Psnr(collector.pictures[i].pixels, sources[i]), 30.0) << "frame " << i;
        EXPECT_EQ(media::SyntheticScreen::ReadIndex(collector.pictures[i].pixels.data(), kWidth,
                                                    kHeight, kWidth * 4),
                  i);
    }
}

TEST_F(EncoderFixture, RequestedKeyFrameIsThatVeryImage) {
    for (uint64_t i = 0; i < 8; ++i) {
        const auto f = Frame(i);
        encoder->encodeFrameLengthForceKeyFrame(f.data(), f.size(), i == 5);
    }
    ASSERT_EQ(stream.lastNalTypes.size(), 8u);
    const std::vector<int> expected = {5, 1, 1, 1, 1, 5, 1, 1};
    EXPECT_EQ(stream.lastNalTypes, expected);
}

// The multicast sender paces at the encoder's rate, so a frame far above the average (a key
// frame most of all) holds up the frames behind it.
TEST_F(EncoderFixture, NoFrameBurstsFarAboveTheAverage) {
    const size_t average = 2048 * 1000 / 8 / 30;
    for (uint64_t i = 0; i < 60; ++i) {
        const auto f = Frame(i);
        encoder->encodeFrameLengthForceKeyFrame(f.data(), f.size(), i % 20 == 10);
    }
    ASSERT_EQ(stream.accessUnits.size(), 60u);
    size_t total = 0;
    for (size_t i = 0; i < stream.accessUnits.size(); ++i) {
        const size_t bytes = stream.accessUnits[i].size();
        total += bytes;
        EXPECT_LE(bytes, (QZAVEncoder::kRateBufferFrames + 1) * average) << "frame " << i;
    }
    EXPECT_LE(total / 60, average * 11 / 10);
}

// The rate is a ceiling: a small picture of a quiet screen (the quarter-scale broadcast) needs a
// fraction of a frame's share, and sending no more keeps its wait at the sender's pace short.
TEST(EncoderRateTest, SmallPicturesTakeOnlyTheBitsTheyNeed) {
    constexpr int kSmallWidth = 256, kSmallHeight = 192, kFrames = 40;
    auto encoder = QZAVEncoder::encoderWithWidthHeight(kSmallWidth, kSmallHeight);
    encoder->setBitrate(2048);
    encoder->setFrameRate(30);
    size_t predicted = 0, frames = 0;
    encoder->encodeWithFrameReceiverParamsReceiver(
        [&](const std::vector<std::span<const uint8_t>>& nalus, double) {
            if ((nalus.back()[0] & 0x1F) == 5) return;
            for (auto nal : nalus) predicted += nal.size();
            ++frames;
        },
        [](std::span<const uint8_t>) {});
    std::vector<uint8_t> rgba(size_t(kSmallWidth) * kSmallHeight * 4);
    for (uint64_t i = 0; i < kFrames; ++i) {
        media::SyntheticScreen::Draw(kSmallWidth, kSmallHeight, i, rgba.data(), 0, 2);
        ASSERT_TRUE(encoder->encodeFrameLengthForceKeyFrame(rgba.data(), rgba.size(), false));
    }
    ASSERT_GT(frames, 0u);
    const size_t share = 2048 * 1000 / 8 / 30;
    EXPECT_LE(predicted / frames, share / 3);
}

TEST_F(EncoderFixture, PureRedTravelsAsBlueAndSwapsBack) {
    std::vector<uint8_t> red(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;  // R G B A
    ASSERT_TRUE(encoder->encodeFrameLengthForceKeyFrame(red.data(), red.size(), false));
    QZVideoDecoder decoder(QZVideoDecoder::kDecoderTypeFFmpeg);
    PictureCollector inStream(AV_PIX_FMT_RGBA);
    decoder.setDelegate(&inStream);
    GiveParameters(decoder, stream.params.at(0));
    decoder.setFrameLength(stream.accessUnits.at(0).data(), int(stream.accessUnits[0].size()));
    ASSERT_EQ(inStream.pictures.size(), 1u);
    const uint8_t* px = inStream.pictures[0].pixels.data() + (kWidth * 100 + 100) * 4;
    EXPECT_LT(px[0], 20) << "red is carried in the blue channel";
    EXPECT_GT(px[2], 235);
}

TEST_F(EncoderFixture, RefusesShortImagesAndStopsForGood) {
    auto f = Frame(0);
    EXPECT_FALSE(encoder->encodeFrameLengthForceKeyFrame(f.data(), f.size() - 1, false));
    EXPECT_TRUE(stream.params.empty()) << "nothing opened for a refused image";
    EXPECT_TRUE(encoder->encodeFrameLengthForceKeyFrame(f.data(), f.size(), false));
    encoder->stop();
    EXPECT_FALSE(encoder->encodeFrameLengthForceKeyFrame(f.data(), f.size(), false));
    EXPECT_EQ(stream.accessUnits.size(), 1u);
    encoder->stop();  // twice is harmless
}

TEST(DecoderTest, RebuildsOnlyForDifferentParameterSets) {
    auto encoder = QZAVEncoder::encoderWithWidthHeight(320, 240);
    std::vector<uint8_t> avcC;
    std::vector<uint8_t> au;
    encoder->encodeWithFrameReceiverParamsReceiver(
        [&](const std::vector<std::span<const uint8_t>>& nalus, double) { au = AccessUnit(nalus); },
        [&](std::span<const uint8_t> record) { avcC.assign(record.begin(), record.end()); });
    std::vector<uint8_t> image(320 * 240 * 4, 90);
    ASSERT_TRUE(encoder->encodeFrameLengthForceKeyFrame(image.data(), image.size(), false));

    QZVideoDecoder decoder(QZVideoDecoder::kDecoderTypeFFmpeg);
    PictureCollector collector;
    decoder.setDelegate(&collector);
    decoder.setFrameLength(au.data(), int(au.size()));
    EXPECT_EQ(collector.failures, std::vector<int32_t>{-1}) << "before any parameter set";

    GiveParameters(decoder, avcC);
    GiveParameters(decoder, avcC);
    EXPECT_EQ(decoder.configurations(), 1u);
    avcCHeader header(avcC.data(), int(avcC.size()));
    std::vector<uint8_t> sps, pps;
    AppendWithStartCode(sps, header.sps()->Bytes());
    AppendWithStartCode(pps, header.pps()->Bytes());
    pps.push_back(0x80);  // one byte more
    decoder.setSpsDataSPSLengthPpsDataPpsLength(sps.data(), int(sps.size()), pps.data(),
                                                int(pps.size()));
    EXPECT_EQ(decoder.configurations(), 2u);
    decoder.setSpsDataSPSLengthPpsDataPpsLength(nullptr, 4, pps.data(), int(pps.size()));
    EXPECT_EQ(decoder.configurations(), 2u);

    GiveParameters(decoder, avcC);
    decoder.setFrameLength(au.data(), int(au.size()));
    EXPECT_EQ(collector.pictures.size(), 1u);

    decoder.setDelegate(nullptr);
    decoder.setFrameLength(au.data(), int(au.size()));  // no delegate: nothing decoded
    EXPECT_EQ(collector.pictures.size(), 1u);
}

TEST(DecoderTest, HardwareTypeIsNotAvailable) {
    QZVideoDecoder decoder(QZVideoDecoder::kDecoderTypeHardware);
    PictureCollector collector;
    decoder.setDelegate(&collector);
    const uint8_t sps[] = {0, 0, 0, 1, 0x67, 66, 0, 30};
    const uint8_t pps[] = {0, 0, 0, 1, 0x68, 0xCE};
    decoder.setSpsDataSPSLengthPpsDataPpsLength(sps, 8, pps, 6);
    decoder.setFrameLength(sps, 8);
    EXPECT_EQ(decoder.configurations(), 0u);
    EXPECT_EQ(collector.failures, std::vector<int32_t>{QZVideoDecoder::kStatusNoFormat});
}

TEST(DecoderTest, GarbageAccessUnitsAreReportedNotFatal) {
    auto encoder = QZAVEncoder::encoderWithWidthHeight(320, 240);
    std::vector<uint8_t> avcC;
    encoder->encodeWithFrameReceiverParamsReceiver(
        [](const std::vector<std::span<const uint8_t>>&, double) {},
        [&](std::span<const uint8_t> record) { avcC.assign(record.begin(), record.end()); });
    std::vector<uint8_t> image(320 * 240 * 4, 30);
    encoder->encodeFrameLengthForceKeyFrame(image.data(), image.size(), false);
    QZVideoDecoder decoder(QZVideoDecoder::kDecoderTypeFFmpeg);
    PictureCollector collector;
    decoder.setDelegate(&collector);
    GiveParameters(decoder, avcC);
    std::vector<uint8_t> junk = {0, 0, 0, 1, 0x65};
    for (int i = 0; i < 200; ++i) junk.push_back(uint8_t(i * 37));
    decoder.setFrameLength(junk.data(), int(junk.size()));
    decoder.setFrameLength(junk.data(), 1);
    EXPECT_TRUE(collector.pictures.empty() || collector.pictures.size() == 1u);
    EXPECT_FALSE(collector.failures.empty());
}

}  // namespace
