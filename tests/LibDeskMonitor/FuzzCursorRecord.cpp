// Arbitrary bytes as an inflated cursor record, applied to a small frame buffer: shape, move,
// and the screen put back.
#include <cstddef>
#include <cstdint>

#include "Library/LibDeskMonitor/SoftwareCursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    screen::CursorRecord record;
    if (screen::ParseCursorRecord({data, size}, record) != screen::CursorDrop::None) return 0;
    screen::FrameBuffer frame;
    frame.width = 64;
    frame.height = 48;
    frame.pixels.assign(64 * 48 * 4, 0x40);
    const auto before = frame.pixels;
    screen::CSoftwareCursor cursor;
    cursor.UseDefault();
    if (record.shapePresent) cursor.SetShape(frame, record.hasShape ? &record.shape : nullptr);
    if (record.positionPresent) cursor.Move(frame, record.x, record.y);
    cursor.Hide(frame);
    if (frame.pixels != before) __builtin_trap();  // the save-under must restore every pixel
    return 0;
}
