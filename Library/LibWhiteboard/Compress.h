// CCompress: zlib compression of whiteboard pictures at level 3, and the checked inflater
// that every reader of picture data uses. A stored picture is raw PNG when its stored length
// equals its uncompressed length, else a zlib stream of that uncompressed length. The
// inflater refuses an uncompressed length above kMaxPictureBytes before allocating.
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"

class CCompress {
public:
    CCompress() = default;
    virtual ~CCompress() = default;

    // len in: room in dest; out: bytes produced. False (len untouched) when it fails.
    virtual bool CompressMessage(const uint8_t* src, uint32_t srcLen, uint8_t* dest, uint32_t& len);
    virtual bool UnCompressMessage(const uint8_t* src, uint32_t srcLen, uint8_t* dest,
                                   uint32_t& len);
};

namespace wb {

enum class PictureCheck { Ok, TooLarge, BadStream, WrongLength };

// The picture's PNG bytes into `png` (exactly uncompressedLength bytes).
PictureCheck InflatePicture(const WbPicture& picture, std::vector<uint8_t>& png);

// Stores a PNG for the wire: zlib level 3 when that is shorter, else raw. The returned
// picture's data points into `stored`.
WbPicture StorePicture(std::span<const uint8_t> png, std::vector<uint8_t>& stored);

}  // namespace wb
