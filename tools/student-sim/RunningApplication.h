// A running application as a simulated student describes it in its application list (PIRT):
// a 22-byte head (process id at 4; the name's and the title's byte lengths, each followed by
// its offset into the text after the head; bits per pixel of a missing icon), then the name
// in UTF-16, which serves as the title too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibComm/ByteCursor.h"

inline std::vector<uint8_t> SimApplicationRecord(uint32_t processId, const std::string& name) {
    std::vector<uint8_t> record(22 + 2 * name.size());
    CByteWriter writer(record);
    const auto bytes = static_cast<uint16_t>(2 * name.size());
    writer.WriteU32(0);
    writer.WriteU32(processId);
    writer.WriteU16(bytes);
    writer.WriteU16(0);
    writer.WriteU16(bytes);
    writer.WriteU16(0);
    writer.WriteU16(32);
    writer.WriteU16(0);
    writer.WriteU16(0);
    for (char c : name) writer.WriteU16(static_cast<uint8_t>(c));
    return record;
}
