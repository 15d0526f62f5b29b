// Payloads of the canvas options (kind 2: foreground picture, whole canvas file, feedback)
// and of the thumbnail (kind 3). Background picture and colour options use the writers and
// readers of WhiteboardGraphicsPackets.h with dwKind 2. Readers take a packet that passed
// CheckPacket and fail otherwise. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"

namespace wb {

struct WbCanvasFile {        // type 17
    uint32_t finishNo = 0;   // finish number from which the receiver continues
    uint32_t commandNo = 0;  // taken only when above the last one taken
    WbPicture background;
    WbPicture foreground;
};

struct WbThumbnail {
    uint32_t width = 0, height = 0;
    std::span<const uint8_t> png;
};

std::vector<uint8_t> MakeForegroundPicture(ORVSB_PACKET h, const WbPicture& picture);
std::vector<uint8_t> MakeCanvasFile(ORVSB_PACKET h, const WbCanvasFile& file);
// Each entry must be a whole graphics packet; its copy in the feedback has bFinish 0.
std::vector<uint8_t> MakeFeedback(ORVSB_PACKET h,
                                  const std::vector<std::span<const uint8_t>>& graphs);
// Kind 3: the words at 28..35 and 40..47 are zero, offset 48 holds the PNG length.
std::vector<uint8_t> MakeThumbnail(ORVSB_PACKET h, const WbThumbnail& thumbnail);

bool ReadForegroundPicture(std::span<const uint8_t> packet, WbPicture& out);
bool ReadCanvasFile(std::span<const uint8_t> packet, WbCanvasFile& out);
// The entries as views into the packet; each is a checked graphics packet.
bool ReadFeedback(std::span<const uint8_t> packet, std::vector<std::span<const uint8_t>>& entries);
bool ReadThumbnail(std::span<const uint8_t> packet, WbThumbnail& out);

}  // namespace wb
