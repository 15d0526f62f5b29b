// What the desktop renderer reports to its owner (the teacher core): the screen size, updated
// rectangles of its frame buffer, a whole screen received, and decoded H.264 pictures. Called
// on the thread that feeds the renderer, always under the renderer's callback mutex.
#pragma once

#include <cstdint>

struct _GdkRectangle {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const _GdkRectangle&) const = default;
};

// The record handed to UpdateRect: x, y, width, height (i32), byte count (u32) in host order,
// then height rows of width * 4 bytes, red, green, blue, alpha.
constexpr int kUpdateRecordHeader = 20;

class IDesktopRendererCallback {
public:
    virtual void SetScreenSize(_GdkRectangle* rect) = 0;
    virtual void UpdateRect(int length, void* record) = 0;
    virtual void OnFullFrameReady(_GdkRectangle* rect) = 0;
    // One decoded picture: packed rows of 4 bytes per pixel as the converter writes them.
    virtual void UpdateRectH264(int length, void* pixels) = 0;

protected:
    ~IDesktopRendererCallback() = default;
};
