#include "Platform/UIKit/Services/AVCaptureStillImageOutput.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Graphics/ImageIO.h"

namespace {
constexpr CGFloat kStillJpegQuality = 0.9;

AVCaptureDevice* deviceOf(const AVCaptureSession& session) {
    for (const auto& input : session.inputs()) {
        if (auto* deviceInput = dynamic_cast<AVCaptureDeviceInput*>(input.get()))
            return deviceInput->device();
    }
    return nullptr;
}
}  // namespace

void AVCaptureStillImageOutput::captureStillImageAsynchronouslyFromConnectionCompletionHandler(
    AVCaptureConnection*, CompletionHandler handler) {
    FND_ASSERT_MAIN();
    auto session = this->session();
    fnd::Ref<CMSampleBuffer> frame =
        session && session->isRunning() ? session->latestFrame() : nullptr;
    fnd::Ref<AVCaptureDevice> device = session ? deviceOf(*session) : nullptr;
    if (device) device->m_adjustingFocus.set(true);
    DispatchQueue::global().async([frame, device, handler = std::move(handler)] {
        if (handler) {
            if (frame) {
                handler(frame.get(), nullptr);
            } else {
                auto error = NSError::errorWithDomainCodeUserInfo(
                    AVFoundationErrorDomain, AVErrorSessionNotRunning,
                    fnd::Dictionary{
                        {"NSLocalizedDescription", fnd::Value("The camera is not running.")}});
                handler(nullptr, error.get());
            }
        }
        if (device) DispatchQueue::main().async([device] { device->m_adjustingFocus.set(false); });
    });
}

fnd::Data AVCaptureStillImageOutput::jpegStillImageNSDataRepresentation(
    const CMSampleBuffer* buffer) {
    if (!buffer || !buffer->imageBuffer()) return {};
    auto image = UIImage::imageWithCGImage(fnd::Ref<CGImage>(buffer->imageBuffer()));
    return UIImageJPEGRepresentation(image.get(), kStillJpegQuality);
}
