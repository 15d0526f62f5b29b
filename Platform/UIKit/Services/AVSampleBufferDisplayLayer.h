// A layer that shows compressed video: each enqueued sample is decoded at once and the
// latest picture is painted, fitted to the bounds by the video gravity. A sample that cannot
// be decoded is dropped and counted; the picture shown stays. Main thread only: a producer on
// another thread hands its samples over through the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Foundation/Image.h"
#include "Platform/Media/VideoSampleBuffer.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Services/VideoGravity.h"

namespace media {
class VideoSampleDecoder;
}

class AVSampleBufferDisplayLayer : public CALayer {
public:
    static fnd::Ref<AVSampleBufferDisplayLayer> layer() {
        return fnd::make<AVSampleBufferDisplayLayer>();
    }
    AVSampleBufferDisplayLayer();
    ~AVSampleBufferDisplayLayer() override;

    void enqueueSampleBuffer(const media::VideoSampleBuffer& sample);
    // Forgets the picture shown and the decoder's state; the next sample should be a key frame.
    void flush();

    const std::string& videoGravity() const { return m_gravity; }
    void setVideoGravity(std::string gravity);

    // The picture shown (null before the first), and how many samples were shown or dropped.
    CGImage* currentImage() const { return m_image.get(); }
    uint64_t framesShown() const { return m_framesShown; }
    uint64_t framesDropped() const { return m_framesDropped; }

protected:
    void drawInContext(CGContext* c) const override;

private:
    std::unique_ptr<media::VideoSampleDecoder> m_decoder;
    fnd::Ref<CGImage> m_image;
    std::string m_gravity = AVLayerVideoGravityResizeAspect;
    uint64_t m_framesShown = 0;
    uint64_t m_framesDropped = 0;
};
