#include "tools/student-sim/SyntheticDesk.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "tools/student-sim/JpegMaker.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr std::array<Rgb, 6> kBackgrounds{
    {{46, 94, 140}, {52, 120, 84}, {128, 70, 120}, {150, 96, 40}, {60, 60, 110}, {40, 110, 120}}};
constexpr uint32_t kMaxSide = 4096;

void Fill(std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, int64_t x0, int64_t y0,
          int64_t x1, int64_t y1, Rgb colour) {
    const int64_t left = std::max<int64_t>(0, x0), top = std::max<int64_t>(0, y0);
    const int64_t right = std::min<int64_t>(width, x1), bottom = std::min<int64_t>(height, y1);
    for (int64_t y = top; y < bottom; ++y) {
        for (int64_t x = left; x < right; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3];
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
        }
    }
}

}  // namespace

std::vector<uint8_t> SyntheticDeskPixels(uint32_t width, uint32_t height, uint32_t seed,
                                         uint32_t tick) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return {};
    std::vector<uint8_t> pixels(size_t{width} * height * 3);
    const Rgb background = kBackgrounds[seed % kBackgrounds.size()];
    // A gentle vertical shade, so the background is not flat.
    for (uint32_t y = 0; y < height; ++y) {
        const int shade = static_cast<int>(y * 40 / height);
        Fill(pixels, width, height, 0, y, width, y + 1,
             {static_cast<uint8_t>(std::min(255, background.r + shade)),
              static_cast<uint8_t>(std::min(255, background.g + shade)),
              static_cast<uint8_t>(std::min(255, background.b + shade))});
    }
    const int64_t w = width, h = height;
    Fill(pixels, width, height, 0, h - h / 12 - 1, w, h, {30, 30, 34});  // task bar
    // A window whose place depends on the student.
    const int64_t wx = w / 8 + static_cast<int64_t>(seed % 3) * w / 16;
    const int64_t wy = h / 8;
    const int64_t ww = w * 5 / 8, wh = h * 5 / 8;
    Fill(pixels, width, height, wx, wy, wx + ww, wy + wh, {245, 245, 240});
    Fill(pixels, width, height, wx, wy, wx + ww, wy + std::max<int64_t>(2, h / 16), {70, 90, 120});
    const int64_t line = std::max<int64_t>(2, h / 24);
    for (int64_t row = 0, y = wy + h / 16 + line; y + line < wy + wh; ++row, y += 2 * line) {
        const int64_t length = ww * (5 + static_cast<int64_t>((seed + row * 7) % 4)) / 10;
        Fill(pixels, width, height, wx + line, y, wx + line + length, y + line / 2 + 1,
             {150, 150, 160});
    }
    // The ball runs across the screen and back, one step a tick.
    const int64_t ball = std::max<int64_t>(3, h / 8);
    const int64_t span = std::max<int64_t>(1, w - ball);
    const int64_t travel = (static_cast<int64_t>(tick) * std::max<int64_t>(1, w / 16) +
                            static_cast<int64_t>(seed) * w / 5) %
                           (2 * span);
    const int64_t bx = travel < span ? travel : 2 * span - travel;
    const int64_t by = h * 3 / 4 - ball;
    Fill(pixels, width, height, bx, by, bx + ball, by + ball, {230, 60, 50});
    return pixels;
}

std::vector<uint8_t> SyntheticDeskThumbnail(uint32_t width, uint32_t height, uint32_t seed,
                                            uint32_t tick, int quality) {
    const std::vector<uint8_t> pixels = SyntheticDeskPixels(width, height, seed, tick);
    if (pixels.empty()) return {};
    std::vector<uint8_t> stored(pixels.size());
    const size_t rowBytes = size_t{width} * 3;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* from = &pixels[size_t{height - 1 - y} * rowBytes];
        uint8_t* to = &stored[size_t{y} * rowBytes];
        for (uint32_t x = 0; x < width; ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return EncodeJpeg(stored, static_cast<int>(width), static_cast<int>(height), 3, quality);
}
