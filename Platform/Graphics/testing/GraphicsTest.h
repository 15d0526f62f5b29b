// Test fixture for Graphics: an offscreen QGuiApplication made once per test binary, then
// gfx::initialize(); everything of MainLoopTest (virtual clock, captured diag) besides.
// Helpers read pixels back from bitmap contexts. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/testing/MainLoopTest.h"
#include "Platform/Graphics/Graphics.h"

namespace gfx::test {

class GraphicsTest : public fnd::test::MainLoopTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // A packed RGBA8888 top-down context of w × h, filled with `fill` (premultiplied bytes).
    static fnd::Ref<CGContext> canvas(size_t w, size_t h, uint32_t fill = 0xFFFFFFFF);
    // The pixel as memory bytes R G B A read little-endian.
    static uint32_t pixel(CGContext* c, int64_t x, int64_t y) {
        return pixelAccess(c).pixelAt(x, y);
    }
    // The layer's pixel, packed as pixel() packs it (the layer holds another byte order).
    static uint32_t pixel(const CGLayer* layer, int64_t x, int64_t y);
    // Writes the context's picture as PNG under the build folder; returns the path.
    static std::string savePng(CGContext* c, const std::string& name);
    // savePng, then expectMatchesReference.
    static void expectSnapshot(CGContext* c, const std::string& name);
};

// Snapshot comparison: per-channel tolerance and the share of pixels allowed to differ.
inline constexpr int kSnapshotChannelTolerance = 8;
inline constexpr double kSnapshotDifferingShare = 0.005;

// Compares the PNG at `path` with tests/ui-snapshots/<name>.png when that exists: each
// channel within ±kSnapshotChannelTolerance, at most kSnapshotDifferingShare of the pixels
// differing. Without a reference the PNG is only written for review.
void expectMatchesReference(const std::string& path, const std::string& name);

// R + G·2^8 + B·2^16 + A·2^24, the packing of PixelAccess.
constexpr uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

}  // namespace gfx::test
