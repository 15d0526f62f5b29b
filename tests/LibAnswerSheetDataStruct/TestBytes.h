// Small helpers shared by the answer-sheet tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/ByteBuffer.h"
#include "Library/LibAnswerSheetDataStruct/ReadElement.h"

namespace astest {

inline std::vector<uint8_t> Vec(std::span<const uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

inline std::vector<uint8_t> Vec(const CByteBuffer& buffer) { return Vec(buffer.GetBytes()); }

inline std::vector<uint8_t> Vec(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace astest

// Failures name the reason instead of printing the enum's bytes.
inline void PrintTo(ElementError error, std::ostream* out) { *out << ElementErrorName(error); }
