// The framing of a stored whiteboard page (".wbf"): a 108-byte little-endian head, then the
// background PNG and the drawing PNG as bytes. Decoding the pictures is the caller's. Pure
// functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wb {

inline constexpr uint32_t kPageFileMagic = 0x57425046;  // the bytes "FPBW"
inline constexpr uint32_t kPageFileVersion = 3;
inline constexpr size_t kPageFileHeadSize = 108;
// The length word at 32 counts from there: the 76 bytes of lengths and title, then the PNGs.
inline constexpr size_t kPageFileLengthBase = 76;
// Two pictures, each no larger than a whiteboard picture may be on the wire.
inline constexpr size_t kMaxPageFileBytes = kPageFileHeadSize + 2 * (size_t{16} << 20);

struct PageFilePictures {
    std::span<const uint8_t> background;  // PNG
    std::span<const uint8_t> foreground;  // PNG
};

enum class PageFileCheck { Ok, TooShort, TooLarge, BadMagic, BadVersion, BadLength };
const char* PageFileCheckName(PageFileCheck check);

std::vector<uint8_t> MakePageFile(std::span<const uint8_t> backgroundPng,
                                  std::span<const uint8_t> foregroundPng);
// The pictures as views into `file`. Only the magic, the version and the two lengths are
// read; each length must lie within the file.
PageFileCheck ReadPageFile(std::span<const uint8_t> file, PageFilePictures& out);

}  // namespace wb
