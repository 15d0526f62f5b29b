// Test fixture for Graphics: an offscreen QGuiApplication made once per test binary, then
// gfx::initialize(); everything of MainLoopTest (virtual clock, captured diag) besides.
// Helpers read pixels back from bitmap contexts. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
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
    // Where a snapshot of that name is written: $UIK_SNAPSHOT_DIR or the build folder's
    // snapshots/graphics (made when missing).
    static std::string snapshotPath(const std::string& name);
    // Writes the context's picture as PNG at snapshotPath(name); returns the path.
    static std::string savePng(CGContext* c, const std::string& name);
    // savePng, then expectMatchesReference.
    static void expectSnapshot(CGContext* c, const std::string& name);
};

// Snapshot comparison: per-channel tolerance and the share of pixels allowed to differ.
inline constexpr int kSnapshotChannelTolerance = 8;
inline constexpr double kSnapshotDifferingShare = 0.005;

// Compares the PNG at `path` with tests/ui-snapshots/<name>.png: each channel within
// ±kSnapshotChannelTolerance, at most kSnapshotDifferingShare of the pixels differing. A missing
// reference fails the test, unless kWriteReferencesVariable is set to 1: then the PNG becomes
// the new reference, to be looked at and committed. An existing reference is never replaced.
void expectMatchesReference(const std::string& path, const std::string& name);
// The same against the references in `folder`.
void expectMatchesReferenceIn(const std::filesystem::path& folder, const std::string& path,
                              const std::string& name);

inline constexpr const char* kWriteReferencesVariable = "UIK_WRITE_REFERENCES";

// R + G·2^8 + B·2^16 + A·2^24, the packing of PixelAccess.
constexpr uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

}  // namespace gfx::test
