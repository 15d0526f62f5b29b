#include "Library/LibAnswerSheetDataStruct/DataFormat.h"

#include "Library/LibAnswerSheetDataStruct/ElementTags.h"
#include "Library/LibAnswerSheetDataStruct/Utf16Text.h"

namespace {
// The area the format reserves: 8 bytes per UTF-8 byte, far more than the units need.
constexpr uint64_t kAreaBytesPerTextByte = 8;
}  // namespace

bool DataFormat::stringToUtf16ByteBuffer(CByteBuffer& out, const std::string& text) {
    const size_t count = utf16text::Utf8Length(text);
    const uint64_t areaBytes = kAreaBytesPerTextByte * count;
    if (areaBytes > kMaxStreamBytes) return false;
    if (count == 0) {
        out = CByteBuffer();
        return true;
    }
    auto area = std::make_unique<uint8_t[]>(areaBytes);  // zero-filled
    utf16text::WriteUtf16LE(text, count, {area.get(), areaBytes});
    out = CByteBuffer(std::move(area), static_cast<uint32_t>(areaBytes));
    return true;
}
