// The handwriting camera on the synthetic device: the orientation table, one photo per request
// handed over on the main queue with the orientation taken at set-up, focus changes around a
// capture, and a device-less machine where nothing reaches the delegate.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/CaptureSessionManager.h"

namespace capture_session_test {

class RecordingCamera : public NSObject, public CaptureSessionManagerDelegate {
public:
    std::vector<fnd::Ref<UIImage>> photos;
    std::vector<bool> focus;
    bool offMainThread = false;
    void didFinishedCapture(UIImage* image) override {
        offMainThread = offMainThread || !fnd::isMainThread();
        photos.emplace_back(image);
    }
    void foucusStatus(bool adjusting) override { focus.push_back(adjusting); }
};

class CaptureSession : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        preview = fnd::make<UIView>();
        preview->initWithFrame({{0, 0}, {800, 600}});
        window()->addSubview(preview.get());
    }
    void TearDown() override {
        preview->removeFromSuperview();
        unsetenv("CLASSROOM_CAMERA");
        UITestCase::TearDown();
    }
    fnd::Ref<UIView> preview;
    fnd::Ref<RecordingCamera> delegate = fnd::make<RecordingCamera>();
};

TEST_F(CaptureSession, InterfaceOrientationsMapToPreviewAndPhotoOrientations) {
    auto camera = fnd::make<CaptureSessionManager>();
    camera->changePreviewOrientation(1);
    EXPECT_EQ(camera->orientation(), UIImageOrientationUp) << "no preview yet";
    camera->embedPreviewInView(preview.get());
    ASSERT_NE(camera->previewLayer(), nullptr);
    EXPECT_EQ(camera->previewLayer()->videoGravity(), AVLayerVideoGravityResizeAspectFill);
    EXPECT_EQ(camera->previewLayer()->frame(), preview->bounds());
    struct Case {
        int64_t interface;
        AVCaptureVideoOrientation preview;
        UIImageOrientation photo;
    } cases[] = {{1, AVCaptureVideoOrientationPortrait, UIImageOrientationRight},
                 {2, AVCaptureVideoOrientationPortraitUpsideDown, UIImageOrientationLeft},
                 {3, AVCaptureVideoOrientationLandscapeRight, UIImageOrientationUp},
                 {4, AVCaptureVideoOrientationLandscapeLeft, UIImageOrientationDown},
                 {0, AVCaptureVideoOrientationLandscapeLeft, UIImageOrientationDown},
                 {5, AVCaptureVideoOrientationLandscapeLeft, UIImageOrientationDown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interface);
        camera->changePreviewOrientation(c.interface);
        EXPECT_EQ(camera->previewLayer()->connection()->videoOrientation(), c.preview);
        EXPECT_EQ(camera->orientation(), c.photo);
    }
}

TEST_F(CaptureSession, EachRequestBringsOnePhotoOnTheMainQueueWithFocusAroundIt) {
    auto camera = fnd::make<CaptureSessionManager>();
    camera->setDelegate(delegate.get());
    camera->embedPreviewInView(preview.get());
    camera->changePreviewOrientation(1);
    EXPECT_EQ(camera->session()->sessionPreset(), AVCaptureSessionPresetPhoto);
    camera->startRunning();
    advance(0.2);
    camera->CaptureStillImage();
    ASSERT_TRUE(waitFor([&] { return delegate->photos.size() == 1; }));
    // The focus ends on the main queue after the photo is handed over: the next request waits
    // for it, or a loaded runner sees the two captures' focus changes interleaved.
    ASSERT_TRUE(waitFor([&] { return delegate->focus.size() == 2; }));
    camera->CaptureStillImage();
    ASSERT_TRUE(waitFor([&] { return delegate->photos.size() == 2; }));
    EXPECT_TRUE(waitFor([&] { return delegate->focus.size() == 4; }));
    runUntilIdle();
    EXPECT_EQ(delegate->photos.size(), 2u) << "one photo per request";
    EXPECT_FALSE(delegate->offMainThread);
    EXPECT_EQ(delegate->focus, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(delegate->photos[1]->imageOrientation(), UIImageOrientationRight);
    EXPECT_EQ(delegate->photos[1]->size(), (CGSize{480, 640})) << "640 × 480 turned right";
    EXPECT_EQ(camera->image(), delegate->photos[1].get());
    camera->stopRunning();
}

TEST_F(CaptureSession, WithoutACameraThePreviewStaysEmptyAndNoPhotoComes) {
    setenv("CLASSROOM_CAMERA", "none", 1);
    auto camera = fnd::make<CaptureSessionManager>();
    camera->setDelegate(delegate.get());
    EXPECT_EQ(camera->captureOutput(), nullptr);
    EXPECT_TRUE(camera->session()->inputs().empty());
    camera->embedPreviewInView(preview.get());
    camera->startRunning();
    advance(1);
    camera->CaptureStillImage();
    advance(1);
    runUntilIdle();
    ASSERT_NE(camera->previewLayer(), nullptr);
    EXPECT_EQ(camera->previewLayer()->framesShown(), 0u);
    EXPECT_TRUE(delegate->photos.empty());
    EXPECT_TRUE(delegate->focus.empty());
}

}  // namespace capture_session_test
