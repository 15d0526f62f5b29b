#include <cstring>

#include "Platform/Media/ScreenGrabber.h"

namespace media {

void SyntheticScreen::setSolidColour(uint8_t red, uint8_t green, uint8_t blue) {
    m_solid = true;
    m_colour[0] = red;
    m_colour[1] = green;
    m_colour[2] = blue;
}

bool SyntheticScreen::grab(uint8_t* bgra, size_t size) {
    const size_t need = size_t(m_width) * size_t(m_height) * 4;
    if (m_failing || bgra == nullptr || size < need || need == 0) return false;
    if (m_solid) {
        for (size_t i = 0; i < need; i += 4) {
            bgra[i] = m_colour[2];
            bgra[i + 1] = m_colour[1];
            bgra[i + 2] = m_colour[0];
            bgra[i + 3] = 255;
        }
    } else {
        Draw(m_width, m_height, m_index, bgra, 2, 0);
    }
    ++m_index;
    return true;
}

void SyntheticScreen::Draw(int width, int height, uint64_t index, uint8_t* pixels, int redIndex,
                           int blueIndex) {
    const int boxSize = height / 4;
    const int span = width > boxSize ? width - boxSize : 1;
    const int boxX = static_cast<int>((index * 8) % uint64_t(span));
    const int boxY = height / 3;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            uint8_t r = uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
            uint8_t g = uint8_t(y * 255 / (height > 1 ? height - 1 : 1));
            uint8_t b = uint8_t(128 + (index % 64));
            if (x >= boxX && x < boxX + boxSize && y >= boxY && y < boxY + boxSize) {
                r = 250, g = 220, b = 40;
            }
            if (y < kIndexBlock && x < kIndexBits * kIndexBlock) {
                const int bit = kIndexBits - 1 - x / kIndexBlock;
                const uint8_t v = ((index >> bit) & 1) ? 255 : 0;
                r = g = b = v;
            }
            uint8_t* p = row + size_t(x) * 4;
            p[redIndex] = r;
            p[1] = g;
            p[blueIndex] = b;
            p[3] = 255;
        }
    }
}

std::optional<uint32_t> SyntheticScreen::ReadIndex(const uint8_t* pixels, int width, int height,
                                                   int stride, double scale) {
    if (pixels == nullptr || scale <= 0 || width < kIndexBits * kIndexBlock * scale ||
        height < kIndexBlock * scale) {
        return std::nullopt;
    }
    uint32_t index = 0;
    const int y = static_cast<int>(kIndexBlock * scale / 2);
    for (int bit = 0; bit < kIndexBits; ++bit) {
        const int x = static_cast<int>((bit * kIndexBlock + kIndexBlock / 2) * scale);
        const uint8_t green = pixels[size_t(y) * size_t(stride) + size_t(x) * 4 + 1];
        index = (index << 1) | (green > 127 ? 1u : 0u);
    }
    return index;
}

}  // namespace media
