// The checked cursor's integer widths: little-endian order with the high bits kept, and a read
// or write that runs out of room fails whole, leaves the cursor where it was and marks it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Library/LibComm/ByteCursor.h"

namespace {

// High bits set in every byte, so a lost or sign-extended byte shows in the value.
constexpr std::array<uint8_t, 8> kWire = {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8};

struct Width {
    const char* name;
    size_t bytes;
    uint64_t value;  // what kWire's first `bytes` bytes read as
};
constexpr Width kWidths[] = {
    {"u8", 1, 0x81},
    {"u16", 2, 0x9281},
    {"u32", 4, 0xB4A39281},
    {"u64", 8, 0xF8E7D6C5B4A39281},
};

// Reads one value of the row's width; nothing when the read fails.
std::optional<uint64_t> ReadWidth(CByteReader& reader, size_t bytes) {
    bool ok = false;
    uint64_t out = 0;
    if (bytes == 1) {
        uint8_t v = 0x5A;
        ok = reader.ReadU8(v);
        out = v;
    } else if (bytes == 2) {
        uint16_t v = 0x5A5A;
        ok = reader.ReadU16(v);
        out = v;
    } else if (bytes == 4) {
        uint32_t v = 0x5A5A5A5A;
        ok = reader.ReadU32(v);
        out = v;
    } else {
        uint64_t v = 0x5A5A5A5A5A5A5A5A;
        ok = reader.ReadU64(v);
        out = v;
    }
    if (!ok) {
        EXPECT_EQ(out & 0xFF, 0x5Au) << "a failed read must leave the value alone";
        return std::nullopt;
    }
    return out;
}

bool WriteWidth(CByteWriter& writer, size_t bytes, uint64_t value) {
    if (bytes == 1) return writer.WriteU8(static_cast<uint8_t>(value));
    if (bytes == 2) return writer.WriteU16(static_cast<uint16_t>(value));
    if (bytes == 4) return writer.WriteU32(static_cast<uint32_t>(value));
    return writer.WriteU64(value);
}

TEST(ByteCursorTest, EachWidthReadsLittleEndianAndFailsWholeWhenBytesRunOut) {
    for (const Width& w : kWidths) {
        SCOPED_TRACE(w.name);
        // Exactly enough, then one more byte than is left.
        CByteReader reader(std::span<const uint8_t>(kWire.data(), w.bytes));
        EXPECT_EQ(ReadWidth(reader, w.bytes), w.value);
        EXPECT_EQ(reader.Remaining(), 0u);
        EXPECT_TRUE(reader.Ok());

        CByteReader shortReader(std::span<const uint8_t>(kWire.data(), w.bytes - 1));
        EXPECT_EQ(ReadWidth(shortReader, w.bytes), std::nullopt);
        EXPECT_EQ(shortReader.Position(), 0u);
        EXPECT_FALSE(shortReader.Ok());
        // The bytes that are there can still be read after the failure.
        EXPECT_TRUE(shortReader.Skip(w.bytes - 1));
    }
}

TEST(ByteCursorTest, ConsecutiveReadsOfMixedWidthsAdvanceByTheirSize) {
    const std::vector<uint8_t> wire = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                       0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
    CByteReader reader(wire);
    EXPECT_EQ(ReadWidth(reader, 1), 0x01u);
    EXPECT_EQ(ReadWidth(reader, 2), 0x0302u);
    EXPECT_EQ(ReadWidth(reader, 8), 0x0B0A090807060504u);
    EXPECT_EQ(ReadWidth(reader, 4), std::nullopt);  // three left
    EXPECT_EQ(ReadWidth(reader, 2), 0x0D0Cu);       // failure left them in place
    EXPECT_EQ(reader.Remaining(), 1u);
    EXPECT_FALSE(reader.Ok());  // the earlier failure stays recorded
}

TEST(ByteCursorTest, EachWidthWritesLittleEndianAndWritesNothingWithoutRoom) {
    for (const Width& w : kWidths) {
        SCOPED_TRACE(w.name);
        std::array<uint8_t, 8> out{};
        CByteWriter writer(std::span<uint8_t>(out.data(), w.bytes));
        EXPECT_TRUE(WriteWidth(writer, w.bytes, w.value));
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + w.bytes, kWire.begin()));
        EXPECT_EQ(writer.Written(), w.bytes);

        std::array<uint8_t, 8> tight{};
        CByteWriter shortWriter(std::span<uint8_t>(tight.data(), w.bytes - 1));
        EXPECT_FALSE(WriteWidth(shortWriter, w.bytes, w.value));
        EXPECT_EQ(shortWriter.Written(), 0u);
        EXPECT_FALSE(shortWriter.Ok());
        EXPECT_EQ(tight, (std::array<uint8_t, 8>{}));
    }
}

}  // namespace
