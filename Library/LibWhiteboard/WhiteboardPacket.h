// Whiteboard packet envelope: the 52-byte header (twelve words and the type word) that every
// drawing step, canvas option and thumbnail carries, the sizes of each packet type, and the
// one check that a packet's envelope and type-dependent size agree before any payload field
// is read. Pure functions over bytes; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wb {

inline constexpr size_t kHeaderSize = 52;  // twelve words, then the type word

// Largest packet we accept or build: a canvas file carries two pictures, each capped at
// kMaxPictureBytes, plus its fields.
inline constexpr uint32_t kMaxPictureBytes = 16u << 20;
inline constexpr uint32_t kMaxPacketSize = 2 * kMaxPictureBytes + 4096;

enum PacketKind : uint32_t { PT_GRAPH = 1, PT_OPTION = 2, PT_THUMBNAIL = 3 };

enum CanvasId : uint32_t {
    ORV_CANVAS_ID_CODRAW = 1,
    ORV_CANVAS_ID_DETAIL = 2,
    ORV_CANVAS_ID_COMMENT = 3,
    ORV_CANVAS_ID_STUDENT_VIWER = 5,
};

enum PacketType : uint32_t {
    DATA_BEGIN = 1,
    DATA_MIDDLE = 2,
    ORVSB_SETCLR_PACKET = 3,
    ORVSB_SETWIDTH_PACKET = 4,
    ORVSB_FINISH_PACKET = 5,
    DATA_DELETE = 7,
    ORVSB_FILLTEXT_PACKET = 8,
    ORVSB_INSERTPIC_PACKET_OLD = 10,
    ORVSB_SETBKPIC_PACKET = 11,
    ORVSB_INSERTPIC_PACKET = 12,
    ORVSB_SETBKCLR_PACKET = 13,
    ORVSB_EXPAND_EDIT_RECT = 14,
    ORVSB_SETFOREPIC_PACKET = 16,
    ORVSB_SETCANVASFILE_PACKET = 17,
    ORVSB_COMPRESS_MIDDLE_PACKET = 18,
    ORVSB_FEEDBACK_PACKET = 19,
    ORVSB_FLOODFILL_BMP_PACKET = 20,
};

// Whole-packet sizes of the fixed types, and the part added to n for the sized ones.
inline constexpr uint32_t kBeginSize = 148;
inline constexpr uint32_t kMiddleSize = 72;
inline constexpr uint32_t kSetColorSize = 64;
inline constexpr uint32_t kSetWidthSize = 68;
inline constexpr uint32_t kFinishSize = 64;
inline constexpr uint32_t kDeleteSize = 60;
inline constexpr uint32_t kSetBkColorSize = 68;
inline constexpr uint32_t kExpandRectSize = 76;
inline constexpr uint32_t kCompressMiddleSize = 864;
inline constexpr uint32_t kFillTextBase = 68;
inline constexpr uint32_t kInsertPicBase = 144;
inline constexpr uint32_t kSetBkPicBase = 76;
inline constexpr uint32_t kFloodFillBmpBase = 72;
inline constexpr uint32_t kForePicBase = 72;
inline constexpr uint32_t kCanvasFileBase = 96;
inline constexpr uint32_t kFeedbackBase = 68;
inline constexpr uint32_t kThumbnailBase = 68;
inline constexpr uint32_t kCompressMiddlePoints = 100;
inline constexpr size_t kOwnerNameBytes = 64;  // 32 UTF-16LE units, NUL padded

// Field offsets of the header.
enum HeaderOffset : size_t {
    kOffKind = 0,
    kOffCanvasId = 4,
    kOffIpAddress = 8,
    kOffPacketSize = 12,
    kOffGraphID = 16,
    kOffPacketNo = 20,
    kOffPacketOrder = 24,
    kOffGraphNo = 28,
    kOffFinish = 32,
    kOffFinishNo = 36,
    kOffNumbered = 40,
    kOffSparePoint = 44,
    kOffType = 48,
};

// ORVSB_PACKET: the header as values. In a thumbnail dwType holds the PNG length.
struct ORVSB_PACKET {
    uint32_t dwKind = 0;
    uint32_t dwCanvasId = 0;
    uint32_t dwIpAddress = 0;  // network byte order
    uint32_t nPacketSize = 0;
    uint32_t nGraphID = 0;
    uint32_t nPacketNo = 0;
    uint32_t nPacketOrder = 0;
    uint32_t nGraphNo = 0;
    int32_t bFinish = 0;
    uint32_t nFinishNo = 0;
    int32_t bNumbered = 0;
    int32_t bSparePoint = 0;
    uint32_t dwType = 0;
    bool operator==(const ORVSB_PACKET&) const = default;
};

// Why a packet was refused; one counter per reason in the receivers.
enum class PacketCheck {
    Ok,
    TooShort,      // fewer than 52 bytes
    SizeMismatch,  // nPacketSize differs from the bytes given
    TooLarge,      // above kMaxPacketSize
    UnknownKind,
    UnknownType,  // a type this kind does not carry: ignored by receivers
    BadTypeSize,  // nPacketSize does not match the type's layout
    BadFeedback,  // a feedback entry that is not a whole graphics packet
};
inline constexpr size_t kPacketCheckCount = 8;
const char* PacketCheckName(PacketCheck check);

// Reads the header only (needs 52 bytes); no size rules.
bool ReadHeader(std::span<const uint8_t> bytes, ORVSB_PACKET& out);
// Checks the envelope and the type's size rule of exactly one packet (bytes.size() must be
// its nPacketSize). After Ok every payload reader of this library succeeds on these bytes.
PacketCheck CheckPacket(std::span<const uint8_t> bytes, ORVSB_PACKET* header = nullptr);

// A graph-starting graphics type (1, 10, 11, 12, 13): the packet order restarts with it.
bool IsGraphStartType(uint32_t type);

// Builds a packet: header (nPacketSize set to the total), the payload words after offset 52,
// then `reservedTail` zero bytes.
std::vector<uint8_t> MakePacket(ORVSB_PACKET header, std::span<const uint8_t> payload,
                                size_t reservedTail);

// In-place access to one header word of a packet that has passed CheckPacket or ReadHeader.
uint32_t GetWord(std::span<const uint8_t> packet, size_t offset);
void PutWord(std::span<uint8_t> packet, size_t offset, uint32_t value);

// R + G*256 + B*65536 from components between 0 and 1; the top byte is 0.
uint32_t EncodeColor(double red, double green, double blue);

}  // namespace wb
