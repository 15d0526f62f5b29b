#include "Platform/UIKit/Services/AVSampleBufferDisplayLayer.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Media/VideoSampleDecoder.h"

AVSampleBufferDisplayLayer::AVSampleBufferDisplayLayer()
    : m_decoder(std::make_unique<media::VideoSampleDecoder>()) {}

AVSampleBufferDisplayLayer::~AVSampleBufferDisplayLayer() = default;

void AVSampleBufferDisplayLayer::enqueueSampleBuffer(const media::VideoSampleBuffer& sample) {
    media::DecodedPicture picture;
    if (!m_decoder->Decode(sample, picture)) {
        ++m_framesDropped;
        return;
    }
    fnd::Ref<CGImage> image =
        CGImage::createWithBytes(picture.rgba.data(), size_t(picture.width), size_t(picture.height),
                                 size_t(picture.width) * 4, PixelFormat::RGBA8888);
    if (!image) {
        ++m_framesDropped;
        return;
    }
    m_image = std::move(image);
    ++m_framesShown;
    changed();
}

void AVSampleBufferDisplayLayer::flush() {
    m_decoder = std::make_unique<media::VideoSampleDecoder>();
    m_image = nullptr;
    changed();
}

void AVSampleBufferDisplayLayer::setVideoGravity(std::string gravity) {
    m_gravity = std::move(gravity);
    changed();
}

void AVSampleBufferDisplayLayer::drawInContext(CGContext* c) const {
    if (!m_image) return;
    const CGRect b = bounds();
    const CGRect dest = uik::videoGravityRect(
        m_gravity,
        {static_cast<CGFloat>(m_image->width()), static_cast<CGFloat>(m_image->height())}, b);
    c->saveGState();
    c->clipToRect(b);
    c->drawImage(dest, m_image.get());
    c->restoreGState();
}
