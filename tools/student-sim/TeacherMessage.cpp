#include "tools/student-sim/TeacherMessage.h"

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/ConvertUTF.h"

namespace {
constexpr uint64_t kMessageWord = 0x800;
constexpr uint32_t kMessageType = 5;
constexpr size_t kMessageUnits = 448;
constexpr size_t kHeadBytes = 16;  // command length, word, type
}  // namespace

std::optional<std::string> SimTeacherMessage(std::span<const uint8_t> arrivedEvent) {
    CByteReader event(arrivedEvent);
    uint32_t eventLength = 0;
    if (!event.ReadU32(eventLength) || eventLength > arrivedEvent.size() - 4) return std::nullopt;
    const auto command = arrivedEvent.subspan(4, eventLength);
    CByteReader reader(command);
    uint32_t length = 0, low = 0, high = 0, type = 0;
    if (!reader.ReadU32(length) || !reader.ReadU32(low) || !reader.ReadU32(high) ||
        !reader.ReadU32(type))
        return std::nullopt;
    if ((static_cast<uint64_t>(high) << 32 | low) != kMessageWord || type != kMessageType ||
        length < kHeadBytes || length > command.size())
        return std::nullopt;
    CByteReader text(command.subspan(kHeadBytes, length - kHeadBytes));
    UTF16String units;
    for (uint16_t unit = 0; units.size() < kMessageUnits && text.ReadU16(unit) && unit != 0;)
        units.push_back(unit);
    return CConvertUTF::UTF16SToUTF8S(units);
}
