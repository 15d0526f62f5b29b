#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "Library/LibDeskMonitor/ScreenChunkReassembler.h"
#include "Library/LibDeskMonitor/ScreenFrameFormatChunk.h"

namespace {

std::vector<uint8_t> Record(uint32_t length, uint8_t seed) {
    std::vector<uint8_t> record(length);
    for (uint32_t i = 0; i < length; ++i) record[i] = static_cast<uint8_t>(seed + i * 31);
    return record;
}

std::vector<uint8_t> Chunk(uint32_t sequence, uint32_t offset, uint32_t total,
                           std::span<const uint8_t> piece) {
    std::vector<uint8_t> packet(screen::kChunkHeaderSize + piece.size());
    screen::WriteChunk(packet, {sequence, offset, total}, piece);
    return packet;
}

// Feeds pieces of record (by offset and size) and returns what completed, if anything.
class Reassembly : public ::testing::Test {
protected:
    std::vector<uint8_t> Feed(uint32_t sequence, const std::vector<uint8_t>& record,
                              uint32_t offset, uint32_t size) {
        const auto done =
            reassembler.Feed(Chunk(sequence, offset, static_cast<uint32_t>(record.size()),
                                   std::span<const uint8_t>(record).subspan(offset, size)));
        return {done.begin(), done.end()};
    }
    CScreenChunkReassembler reassembler;
};

TEST_F(Reassembly, CompletesInAnyOrder) {
    const auto record = Record(3000, 1);
    EXPECT_TRUE(Feed(0, record, 0, 1400).empty());
    EXPECT_TRUE(Feed(0, record, 2800, 200).empty());
    EXPECT_EQ(Feed(0, record, 1400, 1400), record);
    const auto small = Record(1, 9);
    EXPECT_EQ(Feed(1, small, 0, 1), small);
}

// Repeated or overlapping chunks used to complete a record by their byte count alone.
TEST_F(Reassembly, RepeatedAndOverlappingChunksCountOnce) {
    const auto record = Record(4200, 2);
    EXPECT_TRUE(Feed(3, record, 0, 1400).empty());
    EXPECT_TRUE(Feed(3, record, 0, 1400).empty());
    EXPECT_TRUE(Feed(3, record, 700, 1400).empty());
    EXPECT_TRUE(Feed(3, record, 1400, 1400).empty());
    EXPECT_EQ(Feed(3, record, 2100, 2100), record);
}

TEST_F(Reassembly, NewSequenceAbandonsThePartialRecord) {
    const auto first = Record(2800, 3), second = Record(2800, 4);
    EXPECT_TRUE(Feed(7, first, 0, 1400).empty());
    EXPECT_TRUE(Feed(8, second, 0, 1400).empty());
    EXPECT_TRUE(Feed(7, first, 1400, 1400).empty());  // restarts 7 with only its second half
    EXPECT_EQ(reassembler.Drops().abandoned, 2u);
    EXPECT_EQ(Feed(7, first, 0, 1400), first);
}

TEST_F(Reassembly, RefusesChunksOutsideTheBuffer) {
    const std::vector<uint8_t> piece(500, 1);
    // Total above the buffer: refused before anything is copied.
    EXPECT_TRUE(reassembler.Feed(Chunk(1, 0, screen::kMaxTcpRecord + 1, piece)).empty());
    EXPECT_TRUE(reassembler.Feed(Chunk(1, 0, 0xFFFFFFFF, piece)).empty());
    EXPECT_TRUE(reassembler.Feed(Chunk(1, 0, 0, {})).empty());
    EXPECT_EQ(reassembler.Drops().badTotal, 3u);
    // Offset 2,365,000 with 500 bytes runs past the largest record.
    EXPECT_TRUE(reassembler.Feed(Chunk(1, 2365000, screen::kMaxTcpRecord, piece)).empty());
    EXPECT_TRUE(reassembler.Feed(Chunk(1, 0xFFFFFF00, 1000, piece)).empty());
    EXPECT_TRUE(reassembler.Feed(Chunk(1, 600, 1000, piece)).empty());
    EXPECT_EQ(reassembler.Drops().outOfRange, 3u);
    const uint8_t shortPacket[11] = {};
    EXPECT_TRUE(reassembler.Feed(shortPacket).empty());
    EXPECT_EQ(reassembler.Drops().shortPacket, 1u);
}

TEST_F(Reassembly, LargestRecordCompletes) {
    const auto record = Record(screen::kMaxTcpRecord, 5);
    std::vector<uint8_t> done;
    for (uint32_t offset = 0; offset < record.size(); offset += screen::kChunkPiece) {
        const uint32_t size =
            std::min<uint32_t>(screen::kChunkPiece, static_cast<uint32_t>(record.size()) - offset);
        done = Feed(11, record, offset, size);
    }
    EXPECT_EQ(done, record);
}

TEST_F(Reassembly, GivesUpARecordCutIntoTooManyRanges) {
    const auto record = Record(4 * CScreenChunkReassembler::kMaxRanges + 8, 6);
    for (uint32_t i = 0; i <= CScreenChunkReassembler::kMaxRanges; ++i) Feed(2, record, 4 * i, 1);
    EXPECT_EQ(reassembler.Drops().tooFragmented, 1u);
}

}  // namespace
