// The preview view showing what the software H.264 encoder makes of a two-colour picture: the
// picture kept whole and centred in the view, nothing painted beside it, and samples that cannot
// be decoded dropped without losing the picture shown.
#include <QColor>
#include <QImage>
#include <cstring>
#include <vector>

#include "Library/LibScreenVideo/H264Encoder.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/VideoPreview/QZVideoPreviewView.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Left half red, right half blue, as packed blue-green-red-alpha pixels.
std::vector<uint8_t> TwoColourImage() {
    std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &image[(size_t(y) * kWidth + x) * 4];
            const bool left = x < kWidth / 2;
            p[0] = left ? 0 : 255;  // blue
            p[1] = 0;
            p[2] = left ? 255 : 0;  // red
            p[3] = 255;
        }
    }
    return image;
}

// The software encoder's access units as the samples a hardware session hands out.
std::vector<media::VideoSampleBuffer> EncodedSamples(int count) {
    std::vector<media::VideoSampleBuffer> samples;
    std::vector<uint8_t> avcC;
    QZAVEncoder encoder(kWidth, kHeight);
    encoder.encodeWithFrameReceiverParamsReceiver(
        [&](const std::vector<std::span<const uint8_t>>& units, double) {
            media::VideoSampleBuffer sample;
            sample.formatDescription = avcC;
            sample.data = media::LengthPrefixedNalUnits(units);
            sample.presentationTimeValue = int64_t(samples.size());
            sample.presentationTimeScale = 1000;
            sample.keyFrame = samples.empty();
            samples.push_back(std::move(sample));
        },
        [&](std::span<const uint8_t> record) { avcC.assign(record.begin(), record.end()); });
    const std::vector<uint8_t> image = TwoColourImage();
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(encoder.encodeFrameLengthForceKeyFrame(image.data(), image.size(), i == 0));
    }
    encoder.stop();
    return samples;
}

class QZVideoPreviewViewTest : public uik::test::UITestCase {
protected:
    fnd::Ref<QZVideoPreviewView> MakePreview(CGRect frame) {
        auto view = fnd::make<QZVideoPreviewView>();
        view->initWithFrame(frame);
        window()->addSubview(view.get());
        return view;
    }
};

TEST_F(QZVideoPreviewViewTest, ShowsTheEncodedPictureWholeAndCentred) {
    auto preview = MakePreview({{0, 0}, {200, 100}});
    AVSampleBufferDisplayLayer* display = preview->sampleBufferDisplayLayer();
    EXPECT_EQ(display->videoGravity(), AVLayerVideoGravityResizeAspect);

    const std::vector<media::VideoSampleBuffer> samples = EncodedSamples(3);
    ASSERT_EQ(samples.size(), 3u);
    for (const auto& sample : samples) display->enqueueSampleBuffer(sample);
    EXPECT_EQ(display->framesShown(), 3u);
    ASSERT_NE(display->currentImage(), nullptr);
    EXPECT_EQ(display->currentImage()->width(), size_t(kWidth));
    EXPECT_EQ(display->currentImage()->height(), size_t(kHeight));
    runUntilIdle();

    // 64×48 in 200×100: 133.3×100 from x 33.3, the bands either side left clear.
    const QImage shot(QString::fromStdString(snapshot("video-preview", preview.get())));
    ASSERT_FALSE(shot.isNull());
    const double sx = shot.width() / 200.0, sy = shot.height() / 100.0;
    auto at = [&](double x, double y) { return QColor(shot.pixel(int(x * sx), int(y * sy))); };
    for (const double x : {10.0, 190.0}) {  // outside the picture: none of its colours
        EXPECT_LT(at(x, 50).red(), 60);
        EXPECT_LT(at(x, 50).blue(), 60);
    }
    const QColor left = at(60, 50), right = at(140, 50);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);
}

TEST_F(QZVideoPreviewViewTest, FollowsTheViewsSizeAndKeepsThePictureOverBadSamples) {
    auto preview = MakePreview({{0, 0}, {120, 90}});
    AVSampleBufferDisplayLayer* display = preview->sampleBufferDisplayLayer();
    EXPECT_TRUE(CGRectEqualToRect(display->frame(), preview->bounds()));
    preview->setFrame({{0, 0}, {300, 150}});
    runUntilIdle();
    EXPECT_TRUE(CGRectEqualToRect(display->frame(), preview->bounds()));

    const std::vector<media::VideoSampleBuffer> samples = EncodedSamples(1);
    ASSERT_EQ(samples.size(), 1u);
    display->enqueueSampleBuffer(samples[0]);
    ASSERT_EQ(display->framesShown(), 1u);

    media::VideoSampleBuffer noFormat = samples[0];
    noFormat.formatDescription.clear();
    media::VideoSampleBuffer badFormat = samples[0];
    badFormat.formatDescription.assign(7, 0xFF);
    media::VideoSampleBuffer overlongUnit = samples[0];
    overlongUnit.data.assign({0x7F, 0xFF, 0xFF, 0xFF, 0x65, 0x88});  // length past the end
    media::VideoSampleBuffer empty = samples[0];
    empty.data.clear();
    for (const auto* bad : {&noFormat, &badFormat, &overlongUnit, &empty}) {
        display->enqueueSampleBuffer(*bad);
    }
    EXPECT_EQ(display->framesDropped(), 4u);
    EXPECT_EQ(display->framesShown(), 1u);
    // The stream's own format again: decoding goes on.
    display->enqueueSampleBuffer(samples[0]);
    EXPECT_EQ(display->framesShown(), 2u);
    EXPECT_NE(display->currentImage(), nullptr);
}

}  // namespace
