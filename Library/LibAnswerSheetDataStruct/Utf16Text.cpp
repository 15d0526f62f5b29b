#include "Library/LibAnswerSheetDataStruct/Utf16Text.h"

#include <cstring>
#include <vector>

#include "Library/LibComm/ConvertUTF.h"

namespace utf16text {

size_t Utf8Length(const std::string& text) { return std::strlen(text.c_str()); }

void WriteUtf16LE(const std::string& text, size_t count, std::span<uint8_t> area) {
    std::vector<unsigned short> units(area.size() / 2, 0);
    // A false result only means the text stopped early; the units so far are kept.
    CConvertUTF::UTF8ToUTF16(units.data(), static_cast<long>(units.size()),
                             reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<long>(count));
    for (size_t i = 0; i < units.size(); ++i) {
        area[2 * i] = static_cast<uint8_t>(units[i]);
        area[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
}

std::string ReadUtf16LE(std::span<const uint8_t> payload) {
    return CConvertUTF::UTF16LEBytesToUTF8S(payload);
}

}  // namespace utf16text
