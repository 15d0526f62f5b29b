// The synthetic camera: frames follow the virtual clock, change over time, stop with the
// session, and show in a preview layer.
#include <QImage>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Platform/UIKit/Services/AVCaptureSession.h"
#include "Platform/UIKit/Services/AVCaptureStillImageOutput.h"
#include "Platform/UIKit/Services/AVCaptureVideoPreviewLayer.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class RecordingFrameDelegate : public AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    std::vector<fnd::Ref<CMSampleBuffer>> frames;
    void captureOutputDidOutputSampleBufferFromConnection(AVCaptureOutput*, CMSampleBuffer* buffer,
                                                          AVCaptureConnection*) override {
        frames.emplace_back(buffer);
    }
};

struct FocusWatcher : NSObject {
    std::vector<bool> values;
    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                     const NSKeyValueChange& c, void*) override {
        values.push_back(c.newValue.toBool());
    }
};

// What a still capture's worker-queue handler saw, read on the main thread after waitFor.
struct StillRecord {
    std::mutex mutex;
    fnd::Data jpeg;         // guarded by mutex
    int64_t errorCode = 0;  // guarded by mutex
    std::atomic<bool> done{false};
};

void captureStill(AVCaptureStillImageOutput* still, StillRecord& record) {
    still->captureStillImageAsynchronouslyFromConnectionCompletionHandler(
        still->connectionWithMediaType(AVMediaTypeVideo),
        [&record](CMSampleBuffer* buffer, NSError* error) {
            std::lock_guard lock(record.mutex);
            record.jpeg = AVCaptureStillImageOutput::jpegStillImageNSDataRepresentation(buffer);
            record.errorCode = error ? error->code() : 0;
            record.done = true;
        });
}

bool samePixels(const CGImage* a, const CGImage* b) {
    return a->height() == b->height() && a->bytesPerRow() == b->bytesPerRow() &&
           std::memcmp(a->bytes(), b->bytes(), a->bytesPerRow() * a->height()) == 0;
}

class CameraTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        session = fnd::make<AVCaptureSession>();
        fnd::Ref<NSError> error;
        auto input = AVCaptureDeviceInput::deviceInputWithDeviceError(
            AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo).get(), &error);
        ASSERT_TRUE(input) << error->localizedDescription();
        ASSERT_TRUE(session->canAddInput(input.get()));
        session->addInput(input.get());
        output = fnd::make<AVCaptureVideoDataOutput>();
        output->setSampleBufferDelegate(&delegate);
        ASSERT_TRUE(session->canAddOutput(output.get()));
        session->addOutput(output.get());
    }
    void TearDown() override {
        session->stopRunning();
        output->setSampleBufferDelegate(nullptr);
        UITestCase::TearDown();
    }
    RecordingFrameDelegate delegate;
    fnd::Ref<AVCaptureSession> session;
    fnd::Ref<AVCaptureVideoDataOutput> output;
};

TEST_F(CameraTest, RunningSessionDeliversFifteenChangingFramesASecondUntilStopped) {
    advance(0.5);
    EXPECT_TRUE(delegate.frames.empty());  // nothing before startRunning

    session->startRunning();
    EXPECT_TRUE(session->isRunning());
    advance(0.5);
    ASSERT_EQ(delegate.frames.size(), 7u);  // at 1/15 s … 7/15 s
    for (size_t i = 0; i < delegate.frames.size(); ++i) {
        EXPECT_EQ(delegate.frames[i]->frameNumber(), i + 1);
        EXPECT_EQ(delegate.frames[i]->imageBuffer()->width(), 640u);
        EXPECT_EQ(delegate.frames[i]->imageBuffer()->height(), 480u);
    }
    EXPECT_NEAR(
        delegate.frames[6]->presentationTimeStamp() - delegate.frames[0]->presentationTimeStamp(),
        0.4, 1e-9);
    EXPECT_FALSE(samePixels(delegate.frames[0]->imageBuffer(), delegate.frames[1]->imageBuffer()));
    EXPECT_FALSE(samePixels(delegate.frames[0]->imageBuffer(), delegate.frames[6]->imageBuffer()));
    EXPECT_EQ(session->latestFrame(), delegate.frames.back().get());

    session->stopRunning();
    EXPECT_FALSE(session->isRunning());
    advance(1.0);
    EXPECT_EQ(delegate.frames.size(), 7u);
}

TEST_F(CameraTest, SessionWithoutInputOrSecondInputIsRefused) {
    auto empty = fnd::make<AVCaptureSession>();
    empty->startRunning();
    EXPECT_FALSE(empty->isRunning());
    auto second = AVCaptureDeviceInput::deviceInputWithDeviceError(
        AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo).get(), nullptr);
    EXPECT_FALSE(session->canAddInput(second.get()));
    EXPECT_FALSE(session->canAddOutput(output.get()));  // already added
    EXPECT_EQ(AVCaptureDevice::defaultDeviceWithMediaType("soun"), nullptr);
}

TEST_F(CameraTest, NoCameraFailsTheInputWithAnError) {
    ::setenv("CLASSROOM_CAMERA", "none", 1);
    auto device = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    ::unsetenv("CLASSROOM_CAMERA");
    EXPECT_EQ(device, nullptr);
    fnd::Ref<NSError> error;
    EXPECT_EQ(AVCaptureDeviceInput::deviceInputWithDeviceError(device.get(), &error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), AVFoundationErrorDomain);
}

TEST_F(CameraTest, PreviewLayerShowsTheLatestFrame) {
    auto host = fnd::make<UIView>();
    host->initWithFrame({{100, 100}, {400, 400}});
    window()->addSubview(host.get());
    auto preview = AVCaptureVideoPreviewLayer::layerWithSession(session.get());
    preview->setFrame(host->bounds());
    host->layer()->addSublayer(preview.get());
    EXPECT_EQ(preview->videoGravity(), AVLayerVideoGravityResizeAspect);

    session->startRunning();
    advance(0.2);
    runUntilIdle();
    EXPECT_EQ(preview->framesShown(), 3u);
    const QImage shot(QString::fromStdString(snapshot("camera-preview", host.get())));
    ASSERT_FALSE(shot.isNull());
    // Aspect fit: black bands above and below, the white bar of the pattern at the top-left.
    const double sx = shot.width() / 400.0, sy = shot.height() / 400.0;
    EXPECT_EQ(QColor(shot.pixel(int(200 * sx), int(20 * sy))).rgb(), QColor(Qt::black).rgb());
    EXPECT_GT(QColor(shot.pixel(int(20 * sx), int(80 * sy))).lightness(), 200);
    EXPECT_EQ(QColor(shot.pixel(int(380 * sx), int(80 * sy))).blue(), 235);  // the blue bar
}

TEST_F(CameraTest, StillCaptureGivesTheCurrentFrameAsJpegWhileFocusing) {
    auto still = fnd::make<AVCaptureStillImageOutput>();
    session->addOutput(still.get());
    auto* device = dynamic_cast<AVCaptureDeviceInput*>(session->inputs()[0].get())->device();
    auto watcher = fnd::make<FocusWatcher>();
    device->addObserverForKeyPathOptionsContext(watcher.get(), "adjustingFocus",
                                                NSKeyValueObservingOptionNew, nullptr);

    StillRecord idle;
    captureStill(still.get(), idle);
    ASSERT_TRUE(waitFor([&] { return idle.done.load(); }));
    EXPECT_TRUE(waitFor([&] { return !device->isAdjustingFocus(); }));
    EXPECT_EQ(idle.errorCode, AVErrorSessionNotRunning);
    EXPECT_TRUE(idle.jpeg.empty());

    session->startRunning();
    advance(0.2);
    StillRecord shot;
    captureStill(still.get(), shot);
    EXPECT_TRUE(device->isAdjustingFocus());
    ASSERT_TRUE(waitFor([&] { return shot.done.load(); }));
    // The worker lowers the flag through the main queue after the handler has run.
    EXPECT_TRUE(waitFor([&] { return !device->isAdjustingFocus(); }));
    EXPECT_EQ(watcher->values, (std::vector<bool>{true, false, true, false}));
    std::lock_guard lock(shot.mutex);
    const QImage jpeg =
        QImage::fromData(shot.jpeg.data(), static_cast<int>(shot.jpeg.size()), "JPEG");
    EXPECT_EQ(jpeg.size(), QSize(640, 480));
    device->removeObserverForKeyPath(watcher.get(), "adjustingFocus");
}

}  // namespace
