// The pictures that the mirroring component shows of the teacher's own screen: a grabber hands
// out the whole display as packed 4-byte pixels in blue, green, red, unused order (the X server's
// own layout on this platform). Two kinds: X11ScreenGrabber (the real display, shared memory)
// and SyntheticScreen (a moving test picture). A grabber is owned and used by one thread at a
// time (the mirroring component's thread).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace media {

class IScreenGrabber {
public:
    virtual ~IScreenGrabber() = default;
    // Connects (again, after a failure); true when pictures can be grabbed.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Fills width × height × 4 bytes (blue, green, red, unused); false when the display is
    // gone or the buffer is short.
    virtual bool grab(uint8_t* bgra, size_t size) = 0;
};

// The real screen of an X11 display through the shared-memory extension. display "" means
// $DISPLAY.
std::unique_ptr<IScreenGrabber> MakeX11ScreenGrabber(const std::string& display = "");

// A smooth moving picture: gradients, a sliding box, and the frame number written as 16 black
// and white blocks along the top rows so a viewer can tell which frame it shows. Solid mode
// paints one colour only.
class SyntheticScreen final : public IScreenGrabber {
public:
    static constexpr int kIndexBits = 16;
    static constexpr int kIndexBlock = 16;  // block width and height in pixels

    SyntheticScreen(int width, int height) : m_width(width), m_height(height) {}

    bool open() override { return m_width > 0 && m_height > 0 && !m_failing; }
    void close() override {}
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool grab(uint8_t* bgra, size_t size) override;

    void setSolidColour(uint8_t red, uint8_t green, uint8_t blue);
    // The next grab draws this frame number.
    void setFrameIndex(uint64_t index) { m_index = index; }
    uint64_t frameIndex() const { return m_index; }
    // Fails the next opens and grabs, as a display that went away; any thread.
    void setFailing(bool failing) { m_failing = failing; }

    // Draws frame `index` into a packed picture (4 bytes a pixel); redIndex/blueIndex give the
    // byte positions of red and blue (2/0 for blue-first, 0/2 for red-first).
    static void Draw(int width, int height, uint64_t index, uint8_t* pixels, int redIndex,
                     int blueIndex);
    // Reads the frame number back from a picture drawn at `scale` of its size (stride in
    // bytes, green at byte 1); nullopt when the picture is too small.
    static std::optional<uint32_t> ReadIndex(const uint8_t* pixels, int width, int height,
                                             int stride, double scale = 1.0);

private:
    int m_width;
    int m_height;
    uint64_t m_index = 0;
    bool m_solid = false;
    std::atomic<bool> m_failing{false};
    uint8_t m_colour[3] = {0, 0, 0};  // red, green, blue
};

}  // namespace media
