#include "View/AnswerSheet/CaptureSessionManager.h"

#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/UIKit/Core/CAAnimation.h"
#include "Platform/UIKit/Services/VideoGravity.h"

namespace {
constexpr const char* kAdjustingFocus = "adjustingFocus";
}

CaptureSessionManager::CaptureSessionManager() { initialize(); }

CaptureSessionManager::~CaptureSessionManager() { uninitialize(); }

void CaptureSessionManager::initialize() {
    m_session = fnd::make<AVCaptureSession>();
    m_session->setSessionPreset(AVCaptureSessionPresetPhoto);
    m_device = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    if (m_device)
        m_device->addObserverForKeyPathOptionsContext(this, kAdjustingFocus,
                                                      NSKeyValueObservingOptionNew, nullptr);
    fnd::Ref<NSError> error;
    auto input = AVCaptureDeviceInput::deviceInputWithDeviceError(m_device.get(), &error);
    if (!input) {
        ORV_LOG(1, 0, "Error: %s\n", error ? error->localizedDescription().c_str() : "no camera");
        return;
    }
    m_session->addInput(input.get());
    m_captureOutput = fnd::make<AVCaptureStillImageOutput>();
    m_session->addOutput(m_captureOutput.get());
}

void CaptureSessionManager::uninitialize() {
    if (m_device) m_device->removeObserverForKeyPath(this, kAdjustingFocus);
    if (m_previewLayer) m_previewLayer->removeFromSuperlayer();
    m_previewLayer = nullptr;
    if (m_session) m_session->stopRunning();
    m_session = nullptr;
    m_captureOutput = nullptr;
    m_image = nullptr;
}

void CaptureSessionManager::embedPreviewInView(UIView* view) {
    if (!m_session || !view) return;
    m_previewLayer = AVCaptureVideoPreviewLayer::layerWithSession(m_session.get());
    m_previewLayer->setFrame(view->bounds());
    m_previewLayer->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    view->layer()->addSublayer(m_previewLayer.get());
}

void CaptureSessionManager::changePreviewOrientation(int64_t interfaceOrientation) {
    struct Row {
        AVCaptureVideoOrientation preview;
        UIImageOrientation photo;
    };
    static constexpr Row kTable[] = {
        {AVCaptureVideoOrientationPortrait, UIImageOrientationRight},
        {AVCaptureVideoOrientationPortraitUpsideDown, UIImageOrientationLeft},
        {AVCaptureVideoOrientationLandscapeRight, UIImageOrientationUp},
        {AVCaptureVideoOrientationLandscapeLeft, UIImageOrientationDown},
    };
    if (!m_previewLayer || interfaceOrientation < 1 || interfaceOrientation > 4) return;
    const Row& row = kTable[interfaceOrientation - 1];
    CATransaction::begin();
    m_previewLayer->connection()->setVideoOrientation(row.preview);
    m_orientation = row.photo;
    CATransaction::commit();
}

void CaptureSessionManager::startRunning() {
    if (m_session) m_session->startRunning();
}

void CaptureSessionManager::stopRunning() {
    if (m_session) m_session->stopRunning();
}

void CaptureSessionManager::CaptureStillImage() { Captureimage(); }

// The camera answers on a worker queue; the photo is made and handed over on the main queue,
// where the delegate may change views. A capture that fails reaches no one.
void CaptureSessionManager::Captureimage() {
    if (!m_captureOutput) return;
    AVCaptureConnection* connection = m_captureOutput->connectionWithMediaType(AVMediaTypeVideo);
    if (!connection) return;
    fnd::Weak<CaptureSessionManager> self(this);
    m_captureOutput->captureStillImageAsynchronouslyFromConnectionCompletionHandler(
        connection, [self](CMSampleBuffer* buffer, NSError*) {
            if (!buffer) return;
            fnd::Data jpeg = AVCaptureStillImageOutput::jpegStillImageNSDataRepresentation(buffer);
            if (jpeg.empty()) return;
            DispatchQueue::main().async([self, jpeg = std::move(jpeg)] {
                if (auto me = self.lock()) me->tookPhoto(jpeg);
            });
        });
}

void CaptureSessionManager::tookPhoto(const fnd::Data& jpeg) {
    auto decoded = UIImage::imageWithData(jpeg);
    if (!decoded) return;
    m_image = UIImage::imageWithCGImageScaleOrientation(
        fnd::Ref<CGImage>(decoded->CGImage()), 1.0, static_cast<UIImageOrientation>(m_orientation));
    if (auto* d = m_delegate.get()) d->didFinishedCapture(m_image.get());
}

void CaptureSessionManager::observeValueForKeyPathOfObjectChangeContext(
    const std::string& keyPath, NSObject*, const NSKeyValueChange& change, void*) {
    if (keyPath != kAdjustingFocus) return;
    if (auto* d = m_delegate.get()) d->foucusStatus(change.newValue.toBool());
}
