// The camera of a handwriting answer: a live preview embedded in a view the owner gives, and
// one still photo per request, oriented as the interface was at set-up. The camera hands the
// photo over on a worker queue; the photo reaches the delegate on the main queue. Without a
// camera the error is logged, the preview stays empty and requests reach no delegate.
#pragma once

#include <cstdint>

#include "Platform/UIKit/Services/AVCaptureSession.h"
#include "Platform/UIKit/Services/AVCaptureStillImageOutput.h"
#include "Platform/UIKit/Services/AVCaptureVideoPreviewLayer.h"
#include "Platform/UIKit/UIKit.h"

class CaptureSessionManagerDelegate {
public:
    virtual ~CaptureSessionManagerDelegate() = default;
    // True when the camera starts adjusting its focus, false when it stops.
    virtual void foucusStatus(bool adjusting) = 0;
    virtual void didFinishedCapture(UIImage* image) = 0;
};

class CaptureSessionManager : public NSObject {
public:
    CaptureSessionManager();
    ~CaptureSessionManager() override;

    void embedPreviewInView(UIView* view);
    // Interface orientations 1-4; any other value changes nothing.
    void changePreviewOrientation(int64_t interfaceOrientation);
    void startRunning();
    void stopRunning();
    void CaptureStillImage();

    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

    AVCaptureSession* session() const { return m_session.get(); }
    AVCaptureVideoPreviewLayer* previewLayer() const { return m_previewLayer.get(); }
    AVCaptureStillImageOutput* captureOutput() const { return m_captureOutput.get(); }
    int64_t orientation() const { return m_orientation; }
    UIImage* image() const { return m_image.get(); }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<CaptureSessionManagerDelegate>(d);
    }

private:
    void initialize();
    void uninitialize();
    void Captureimage();
    void tookPhoto(const fnd::Data& jpeg);

    fnd::Ref<AVCaptureDevice> m_device;  // the one observed, and the one the input reads
    fnd::Ref<AVCaptureSession> m_session;
    fnd::Ref<AVCaptureVideoPreviewLayer> m_previewLayer;
    fnd::Ref<AVCaptureStillImageOutput> m_captureOutput;
    int64_t m_orientation = UIImageOrientationUp;
    fnd::Ref<UIImage> m_image;
    fnd::WeakProtocol<CaptureSessionManagerDelegate> m_delegate;
};
