// A layer that paints the capture session's latest frame, fitted to its bounds by the video
// gravity, and repaints as frames arrive. It keeps its session alive. Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Services/AVCaptureSession.h"
#include "Platform/UIKit/Services/VideoGravity.h"

class AVCaptureVideoPreviewLayer : public CALayer {
public:
    static fnd::Ref<AVCaptureVideoPreviewLayer> layerWithSession(AVCaptureSession* session);
    ~AVCaptureVideoPreviewLayer() override;

    AVCaptureSession* session() const { return m_session.get(); }
    const std::string& videoGravity() const { return m_gravity; }
    void setVideoGravity(std::string gravity);
    AVCaptureConnection* connection() const { return m_connection.get(); }
    // How many frames have reached this layer.
    uint64_t framesShown() const { return m_framesShown; }

protected:
    void drawInContext(CGContext* c) const override;

private:
    void frameArrived();

    fnd::Ref<AVCaptureSession> m_session;
    fnd::Ref<AVCaptureConnection> m_connection = fnd::make<AVCaptureConnection>();
    std::string m_gravity = AVLayerVideoGravityResizeAspect;
    size_t m_observerToken = 0;
    uint64_t m_framesShown = 0;
};
