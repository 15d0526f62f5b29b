// Pixels of an image as RGBA words (red in the low byte), for the handwriting tests that read
// back what was drawn. Reads outside the image give 0.
#pragma once

#include <cstdint>

#include "Platform/Graphics/ImageIO.h"

namespace handwriting_test {

class ImagePixels {
public:
    explicit ImagePixels(const UIImage* image)
        : m_width(image ? static_cast<size_t>(image->size().width) : 0),
          m_data(gfx::imageData(image, PixelFormat::RGBA8888Premultiplied)) {}
    uint32_t at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * m_width + static_cast<size_t>(x)) * 4;
        if (x < 0 || y < 0 || i + 4 > m_data.size()) return 0;
        const auto* p = reinterpret_cast<const uint8_t*>(m_data.data()) + i;
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }

private:
    size_t m_width;
    fnd::Data m_data;
};

}  // namespace handwriting_test
