#include "Platform/UIKit/Services/AVCaptureVideoPreviewLayer.h"

#include "Platform/Graphics/Context.h"

fnd::Ref<AVCaptureVideoPreviewLayer> AVCaptureVideoPreviewLayer::layerWithSession(
    AVCaptureSession* session) {
    auto layer = fnd::make<AVCaptureVideoPreviewLayer>();
    layer->m_session = session;
    if (session) {
        layer->m_observerToken = session->addFrameObserver(
            [weak = fnd::Weak<AVCaptureVideoPreviewLayer>(layer.get())](CMSampleBuffer*) {
                if (auto me = weak.lock()) me->frameArrived();
            });
    }
    return layer;
}

AVCaptureVideoPreviewLayer::~AVCaptureVideoPreviewLayer() {
    if (m_session) m_session->removeFrameObserver(m_observerToken);
}

void AVCaptureVideoPreviewLayer::setVideoGravity(std::string gravity) {
    m_gravity = std::move(gravity);
    changed();
}

void AVCaptureVideoPreviewLayer::frameArrived() {
    if (!m_connection->isEnabled()) return;
    ++m_framesShown;
    changed();
}

void AVCaptureVideoPreviewLayer::drawInContext(CGContext* c) const {
    const CGRect b = bounds();
    c->setFillColorWithColor(UIColor::blackColor().get());
    c->fillRect(b);
    CMSampleBuffer* frame = m_session ? m_session->latestFrame() : nullptr;
    if (!frame || !frame->imageBuffer() || !m_connection->isEnabled()) return;
    const CGImage* img = frame->imageBuffer();
    const CGRect dest = uik::videoGravityRect(
        m_gravity, {static_cast<CGFloat>(img->width()), static_cast<CGFloat>(img->height())}, b);
    c->saveGState();
    c->clipToRect(b);
    c->drawImage(dest, img);
    c->restoreGState();
}
