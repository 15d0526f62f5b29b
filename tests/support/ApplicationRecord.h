// A running application as a student describes it in its application list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibComm/ByteCursor.h"

namespace classroom_test {

// The 22-byte head (process id at 4, the name's and title's byte lengths and offsets into the
// text after the head), then UTF-16 text; the title is the name, and there is no icon.
inline std::vector<uint8_t> ApplicationRecord(uint32_t processId, const std::string& name) {
    std::vector<uint8_t> record(22 + 2 * name.size());
    CByteWriter writer(record);
    writer.WriteU32(0);
    writer.WriteU32(processId);
    writer.WriteU16(static_cast<uint16_t>(2 * name.size()));  // name
    writer.WriteU16(0);
    writer.WriteU16(static_cast<uint16_t>(2 * name.size()));  // title: the same text
    writer.WriteU16(0);
    writer.WriteU16(32);  // bits per pixel
    writer.WriteU16(0);
    writer.WriteU16(0);
    for (char c : name) writer.WriteU16(static_cast<uint8_t>(c));
    return record;
}

}  // namespace classroom_test
