// The hardware encoder where no device exists (as on the test machines): the session is
// refused cleanly and nothing reaches the delegate; and the samples it hands out, built from
// an Annex B access unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Library/LibScreenVideo/H264Encoder.h"
#include "Library/LibScreenVideo/H264HardwareEncoder.h"
#include "Platform/Foundation/Error.h"

namespace {

class RecordingEncoderDelegate final : public QZVideoEncoderDelegate {
public:
    void QZVideoEncoderEncoderSucceed(QZVideoEncoder*, const media::VideoSampleBuffer&) override {
        ++succeeded;
    }
    void QZVideoEncoderEncoderFailed(QZVideoEncoder*, int32_t) override { ++failed; }
    int succeeded = 0;
    int failed = 0;
};

struct NoDeviceCase {
    const char* name;
    const char* devicePath;
    int width, height, framerate, bitrate;
};

class NoDeviceTest : public ::testing::TestWithParam<NoDeviceCase> {};

TEST_P(NoDeviceTest, StartIsRefusedAndNothingReachesTheDelegate) {
    const NoDeviceCase& c = GetParam();
    QZVideoEncoder encoder(c.devicePath);
    RecordingEncoderDelegate delegate;
    encoder.setDelegate(&delegate);
    auto log = fnd::Diag::capture();

    EXPECT_EQ(encoder.startEncodeSessionWithWidthHeightFramerateBitrate(c.width, c.height,
                                                                        c.framerate, c.bitrate),
              -1);
    EXPECT_TRUE(log.contains("video", "VTCompressionSessionCreate failed. ret=-"));
    EXPECT_FALSE(encoder.hasSession());

    std::vector<uint8_t> pixels(size_t(64) * 48 * 4, 0x80);
    const media::VideoImageBuffer image{64, 48, 64 * 4, pixels};
    EXPECT_LT(encoder.encodeFrameForceKeyFrame(image, true), 0);
    EXPECT_EQ(encoder.frameCount(), 0);
    encoder.stopEncodeSession();
    encoder.stopEncodeSession();  // stopping twice, and after a refused start, is harmless
    EXPECT_EQ(delegate.succeeded + delegate.failed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    HardwareEncoder, NoDeviceTest,
    ::testing::Values(NoDeviceCase{"MissingDevice", "/nonexistent/renderD128", 64, 48, 30, 1000000},
                      NoDeviceCase{"NotADevice", "/dev/null", 64, 48, 30, 1000000},
                      NoDeviceCase{"ZeroSize", "/nonexistent/renderD128", 0, 48, 30, 1000000},
                      NoDeviceCase{"ZeroRate", "/nonexistent/renderD128", 64, 48, 0, 1000000}),
    [](const auto& info) { return std::string(info.param.name); });

// The machine's own default device: on machines without one, as here, the same clean refusal.
TEST(HardwareEncoder, DefaultDeviceAbsentIsRefused) {
    if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "this machine has a DRM device";
    QZVideoEncoder encoder;
    auto log = fnd::Diag::capture();
    EXPECT_EQ(encoder.startEncodeSessionWithWidthHeightFramerateBitrate(1280, 720, 20, 2000000),
              -1);
    EXPECT_FALSE(encoder.hasSession());
}

TEST(HardwareEncoder, OutputReachesTheDelegateByItsStatus) {
    QZVideoEncoder encoder("/nonexistent/renderD128");
    const media::VideoSampleBuffer sample;
    encoder.onCompressionOutputStatus(&sample, 0);  // no delegate: nothing to call
    RecordingEncoderDelegate delegate;
    encoder.setDelegate(&delegate);
    encoder.onCompressionOutputStatus(&sample, 0);
    encoder.onCompressionOutputStatus(&sample, -12902);
    encoder.onCompressionOutputStatus(nullptr, 0);
    EXPECT_EQ(delegate.succeeded, 1);
    EXPECT_EQ(delegate.failed, 2);
}

TEST(HardwareEncoder, SampleCarriesLengthPrefixedUnitsAndTheFormat) {
    // SPS behind a 4-byte start code, an IDR slice behind a 3-byte one.
    const std::vector<uint8_t> accessUnit = {0,    0, 0, 1, 0x67, 0x42, 0xC0,
                                             0x1E, 0, 0, 1, 0x65, 0x88, 0x84};
    const std::vector<uint8_t> avcC = {1, 0x42, 0xC0, 0x1E, 0xFF};
    const media::VideoSampleBuffer sample = h264::SampleFromAnnexB(accessUnit, avcC, 2, 1000, true);
    const std::vector<uint8_t> expected = {0, 0, 0, 4, 0x67, 0x42, 0xC0, 0x1E,
                                           0, 0, 0, 3, 0x65, 0x88, 0x84};
    EXPECT_EQ(sample.data, expected);
    EXPECT_EQ(sample.formatDescription, avcC);
    EXPECT_EQ(sample.presentationTimeValue, 2);
    EXPECT_EQ(sample.presentationTimeScale, 1000);
    EXPECT_TRUE(sample.keyFrame);
    EXPECT_TRUE(h264::SampleFromAnnexB({}, avcC, 0, 1000, false).data.empty());
}

TEST(HardwareEncoder, FormatDescriptionNeedsBothParameterSets) {
    const std::vector<uint8_t> spsOnly = {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x1E};
    const std::vector<uint8_t> both = {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x1E, 0, 0, 0, 1, 0x68, 0xCE};
    EXPECT_TRUE(h264::AvcCFromAnnexB(spsOnly).empty());
    const std::vector<uint8_t> avcC = h264::AvcCFromAnnexB(both);
    ASSERT_FALSE(avcC.empty());
    EXPECT_EQ(avcC, h264::BuildAvcC(std::vector<uint8_t>{0x67, 0x42, 0xC0, 0x1E},
                                    std::vector<uint8_t>{0x68, 0xCE}));
}

}  // namespace
