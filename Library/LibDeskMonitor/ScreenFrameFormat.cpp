#include "Library/LibDeskMonitor/ScreenFrameFormat.h"

#include "Library/LibComm/ByteCursor.h"

namespace screen {
namespace {

constexpr uint32_t kBitFields = 3;  // BI_BITFIELDS: three 32-bit masks follow the header

bool ReadRect(CByteReader& reader, Rect& rect) {
    return reader.ReadI32(rect.left) && reader.ReadI32(rect.top) && reader.ReadI32(rect.right) &&
           reader.ReadI32(rect.bottom);
}

RecordDrop ParseFrame(CByteReader& reader, ScreenRecord& record) {
    DeskFrameHeader& frame = record.frame;
    frame.head = record.head;
    uint32_t kind = 0;
    reader.Skip(8);
    reader.ReadU32(frame.codedWidth);
    reader.ReadU32(frame.codedHeight);
    ReadRect(reader, frame.screen);
    reader.ReadU32(kind);
    reader.Skip(16);
    if (!reader.Ok()) return RecordDrop::ShortRecord;
    frame.kind = static_cast<FrameKind>(kind);
    reader.Take(reader.Remaining(), record.body);
    return RecordDrop::None;
}

// The uncompressed BITMAPINFO at the front of an "HJRF" body, then the zlib data.
RecordDrop SplitJpegBody(std::span<const uint8_t> rest, ScreenRecord& record) {
    CByteReader info(rest);
    uint32_t biSize = 0, compression = 0;
    uint16_t bitCount = 0;
    info.ReadU32(biSize);
    info.Skip(10);
    info.ReadU16(bitCount);
    info.ReadU32(compression);
    if (!info.Ok()) return RecordDrop::BadBitmapInfo;
    const uint64_t length = BitmapInfoLength(biSize, bitCount, compression);
    if (length < kBitmapInfoHeaderSize || length > rest.size()) return RecordDrop::BadBitmapInfo;
    record.bitmapInfo = rest.first(static_cast<size_t>(length));
    record.body = rest.subspan(static_cast<size_t>(length));
    return RecordDrop::None;
}

RecordDrop ParseBitmap(CByteReader& reader, ScreenRecord& record) {
    DeskBitmapHeader& bitmap = record.bitmap;
    bitmap.head = record.head;
    reader.Skip(8);
    reader.ReadU32(bitmap.screenWidth);
    reader.ReadU32(bitmap.screenHeight);
    reader.Skip(4);
    ReadRect(reader, bitmap.update);
    reader.Skip(4);
    if (!reader.Ok()) return RecordDrop::ShortRecord;
    std::span<const uint8_t> rest;
    reader.Take(reader.Remaining(), rest);
    if (record.head.tag == kTagBitmap) {
        record.body = rest;
        return RecordDrop::None;
    }
    if (record.head.length < kMinJpegRecord) return RecordDrop::ShortRecord;
    return SplitJpegBody(rest, record);
}

void WriteHead(CByteWriter& writer, uint32_t tag, size_t length, uint32_t timeStamp) {
    writer.WriteU32(tag);
    writer.WriteU32(static_cast<uint32_t>(length));
    writer.WriteU32(timeStamp);
}

void WriteRect(CByteWriter& writer, const Rect& rect) {
    writer.WriteU32(static_cast<uint32_t>(rect.left));
    writer.WriteU32(static_cast<uint32_t>(rect.top));
    writer.WriteU32(static_cast<uint32_t>(rect.right));
    writer.WriteU32(static_cast<uint32_t>(rect.bottom));
}

}  // namespace

uint64_t BitmapInfoLength(uint32_t biSize, uint16_t bitCount, uint32_t compression) {
    uint64_t table = 0;
    if (compression == kBitFields) {
        table = 12;
    } else if (bitCount < 9) {
        table = uint64_t{4} << bitCount;
    }
    return uint64_t{biSize} + table;
}

RecordDrop ParseScreenRecord(std::span<const uint8_t> bytes, ScreenRecord& record) {
    record = ScreenRecord{};
    CByteReader reader(bytes);
    if (!reader.ReadU32(record.head.tag) || !reader.ReadU32(record.head.length) ||
        !reader.ReadU32(record.head.timeStamp)) {
        return RecordDrop::ShortHead;
    }
    if (record.head.length != bytes.size()) return RecordDrop::LengthMismatch;
    switch (record.head.tag) {
        case kTagH264:
            return ParseFrame(reader, record);
        case kTagJpeg:
        case kTagBitmap:
            return ParseBitmap(reader, record);
        case kTagCursor:
            reader.Take(reader.Remaining(), record.body);
            return RecordDrop::None;
        case kTagCursorPos:
            if (!reader.ReadU16(record.cursorX) || !reader.ReadU16(record.cursorY)) {
                return RecordDrop::ShortRecord;
            }
            return RecordDrop::None;
        default:
            return RecordDrop::UnknownTag;
    }
}

uint32_t TimeStampMs(int64_t seconds, int64_t microseconds) {
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds) * 1000u +
                                 static_cast<uint64_t>(microseconds / 1000));
}

std::vector<uint8_t> BuildH264Record(uint32_t captureWidth, uint32_t captureHeight, FrameKind kind,
                                     uint32_t timeStamp, std::span<const uint8_t> annexB) {
    const uint32_t width = CodedSize(captureWidth);
    const uint32_t height = CodedSize(captureHeight);
    std::vector<uint8_t> record(kFrameHeaderSize + annexB.size());
    CByteWriter writer(record);
    WriteHead(writer, kTagH264, record.size(), kind == FrameKind::Parameters ? 0 : timeStamp);
    writer.WriteZeros(8);
    writer.WriteU32(width);
    writer.WriteU32(height);
    WriteRect(writer, {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
    writer.WriteU32(static_cast<uint32_t>(kind));
    writer.WriteZeros(16);
    writer.WriteBytes(annexB.data(), annexB.size());
    return record;
}

std::vector<uint8_t> BuildBitmapRecord(uint32_t tag, uint32_t timeStamp, uint32_t screenWidth,
                                       uint32_t screenHeight, const Rect& update,
                                       std::span<const uint8_t> body) {
    std::vector<uint8_t> record(kBitmapHeaderSize + body.size());
    CByteWriter writer(record);
    WriteHead(writer, tag, record.size(), timeStamp);
    writer.WriteZeros(8);
    writer.WriteU32(screenWidth);
    writer.WriteU32(screenHeight);
    writer.WriteZeros(4);
    WriteRect(writer, update);
    writer.WriteZeros(4);
    writer.WriteBytes(body.data(), body.size());
    return record;
}

std::vector<uint8_t> BuildCursorRecord(uint32_t timeStamp, std::span<const uint8_t> zlibBody) {
    std::vector<uint8_t> record(kHeadSize + zlibBody.size());
    CByteWriter writer(record);
    WriteHead(writer, kTagCursor, record.size(), timeStamp);
    writer.WriteBytes(zlibBody.data(), zlibBody.size());
    return record;
}

std::vector<uint8_t> BuildCursorPosRecord(uint32_t timeStamp, uint16_t x, uint16_t y) {
    std::vector<uint8_t> record(kCursorPosRecord);
    CByteWriter writer(record);
    WriteHead(writer, kTagCursorPos, record.size(), timeStamp);
    const uint8_t position[4] = {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8),
                                 static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8)};
    writer.WriteBytes(position, sizeof position);
    return record;
}

}  // namespace screen
