#include "Platform/UIKit/Services/AVCaptureTestPattern.h"

#include <array>
#include <vector>

namespace uik {
namespace {

struct Rgb {
    uint8_t r, g, b;
};
// The usual seven bars: white, yellow, cyan, green, magenta, red, blue.
constexpr std::array<Rgb, 7> kBars{{{235, 235, 235},
                                    {235, 235, 16},
                                    {16, 235, 235},
                                    {16, 235, 16},
                                    {235, 16, 235},
                                    {235, 16, 16},
                                    {16, 16, 235}}};
constexpr size_t kBarsHeight = kCameraFrameHeight * 2 / 3;
constexpr size_t kBlock = 80;
constexpr size_t kBlockStep = 8;  // pixels per frame
constexpr size_t kCounterBits = 16;
constexpr size_t kCounterSquare = 20;
constexpr size_t kBytesPerPixel = 4;

class Canvas {
public:
    Canvas() : m_pixels(kCameraFrameWidth * kCameraFrameHeight * kBytesPerPixel, 0) {}
    void fill(size_t x0, size_t y0, size_t w, size_t h, Rgb c) {
        for (size_t y = y0; y < y0 + h && y < kCameraFrameHeight; ++y) {
            for (size_t x = x0; x < x0 + w && x < kCameraFrameWidth; ++x) {
                uint8_t* p = &m_pixels[(y * kCameraFrameWidth + x) * kBytesPerPixel];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            }
        }
    }
    fnd::Ref<CGImage> image() const {
        return CGImage::createWithBytes(m_pixels.data(), kCameraFrameWidth, kCameraFrameHeight,
                                        kCameraFrameWidth * kBytesPerPixel, PixelFormat::RGBX8888);
    }

private:
    std::vector<uint8_t> m_pixels;
};

}  // namespace

fnd::Ref<CGImage> makeCameraTestFrame(uint64_t frameNumber) {
    Canvas canvas;
    const size_t barWidth = (kCameraFrameWidth + kBars.size() - 1) / kBars.size();
    for (size_t i = 0; i < kBars.size(); ++i)
        canvas.fill(i * barWidth, 0, barWidth, kBarsHeight, kBars[i]);
    canvas.fill(0, kBarsHeight, kCameraFrameWidth, kCameraFrameHeight - kBarsHeight, {32, 32, 32});

    const size_t travel = kCameraFrameWidth - kBlock;
    const size_t x = static_cast<size_t>((frameNumber * kBlockStep) % travel);
    canvas.fill(x, kBarsHeight + 10, kBlock, kBlock, {255, 255, 255});

    const size_t counterY = kCameraFrameHeight - kCounterSquare - 10;
    const size_t counterX = (kCameraFrameWidth - kCounterBits * kCounterSquare) / 2;
    for (size_t bit = 0; bit < kCounterBits; ++bit) {
        const bool set = (frameNumber >> (kCounterBits - 1 - bit)) & 1;
        const Rgb c = set ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        canvas.fill(counterX + bit * kCounterSquare + 1, counterY, kCounterSquare - 2,
                    kCounterSquare, c);
    }
    return canvas.image();
}

}  // namespace uik
