// The ISA-L codec against the plain GF(2^8) oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

#include "Library/LibNET/FecCodec.h"
#include "tests/LibNET/rm/GfOracle.h"

namespace {

std::vector<std::vector<uint8_t>> RandomBlocks(std::mt19937& rng, int k, size_t length) {
    std::vector<std::vector<uint8_t>> blocks(k, std::vector<uint8_t>(length));
    for (auto& block : blocks) {
        for (auto& byte : block) byte = static_cast<uint8_t>(rng());
    }
    return blocks;
}

std::vector<const uint8_t*> Pointers(const std::vector<std::vector<uint8_t>>& blocks) {
    std::vector<const uint8_t*> out;
    for (const auto& block : blocks) out.push_back(block.data());
    return out;
}

TEST(FecCodec, CoefficientsMatchTheOracleOverTheWholeCode) {
    for (int row = 0; row < 128; ++row) {
        for (int j = 0; j < 128; ++j) {
            ASSERT_EQ(CFecCodec::Coefficient(row, j), oracle::Gf().Coefficient(row, j))
                << "row " << row << " column " << j;
        }
    }
    EXPECT_EQ(CFecCodec::Coefficient(128, 0), 0);  // outside the code: never a 1/0
}

// Every group size 1..128 (the system uses 16 and 96), first, middle and last rows, several
// rows per call, and lengths that are not multiples of any vector width. The row sets change
// from call to call and come back, as the codec keeps the last set's tables.
TEST(FecCodec, ParityIsByteIdenticalToTheOracleForEveryGroupSize) {
    std::mt19937 rng(7);
    CFecCodec codec;
    const std::pair<int, int> rowSets[] = {{0, 4}, {0, 1}, {5, 4}, {124, 4}, {0, 4}, {0, 4}};
    for (int k = 1; k <= 128; ++k) {
        const size_t length = 1 + (k * 37) % 200;
        const auto data = RandomBlocks(rng, k, length);
        const auto sources = Pointers(data);
        for (const auto& [firstRow, rows] : rowSets) {
            std::vector<std::vector<uint8_t>> out(rows, std::vector<uint8_t>(length, 0xAA));
            std::vector<uint8_t*> outputs;
            for (auto& o : out) outputs.push_back(o.data());
            ASSERT_TRUE(codec.Encode(static_cast<int>(length), sources.data(), k, outputs.data(),
                                     rows, firstRow));
            for (int r = 0; r < rows; ++r) {
                ASSERT_EQ(out[r], oracle::Parity(data, firstRow + r, length))
                    << "k " << k << " row " << firstRow + r;
            }
        }
    }
}

TEST(FecCodec, RefusesRowsAndSizesOutsideTheCode) {
    CFecCodec codec;
    std::vector<uint8_t> block(8), out(8);
    const uint8_t* source = block.data();
    uint8_t* output = out.data();
    EXPECT_FALSE(codec.Encode(8, &source, 1, &output, 1, 128));
    EXPECT_FALSE(codec.Encode(8, &source, 1, &output, 2, 127));
    EXPECT_FALSE(codec.Encode(8, &source, 0, &output, 1, 0));
    EXPECT_FALSE(codec.Encode(8, &source, 129, &output, 1, 0));
    const int row = 128, missing = 0;
    uint8_t* slot = block.data();
    EXPECT_FALSE(codec.Decode(8, &slot, 1, &source, &row, &missing, 1));
}

// Random erasure patterns: any k of the k + r blocks rebuild the data, checked against the
// oracle's solution and the original bytes; the cached tables serve repeated patterns.
TEST(FecCodec, RandomErasuresRebuildTheLostBlocks) {
    std::mt19937 rng(11);
    CFecCodec codec;
    for (int k : {1, 4, 16, 96, 128}) {
        for (int trial = 0; trial < 12; ++trial) {
            const size_t length = 1 + rng() % 1440;
            const auto data = RandomBlocks(rng, k, length);
            const int lost = 1 + static_cast<int>(rng() % std::min(k, 8));
            std::vector<int> order(k);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), rng);
            std::vector<int> missing(order.begin(), order.begin() + lost);
            std::sort(missing.begin(), missing.end());
            std::vector<int> rows(128);
            std::iota(rows.begin(), rows.end(), 0);
            std::shuffle(rows.begin(), rows.end(), rng);
            rows.resize(lost);

            std::vector<std::vector<uint8_t>> parity;
            for (int row : rows) parity.push_back(oracle::Parity(data, row, length));
            auto damaged = data;
            for (int m : missing) std::fill(damaged[m].begin(), damaged[m].end(), 0xEE);
            std::vector<uint8_t*> slots;
            for (auto& block : damaged) slots.push_back(block.data());
            const auto paritySources = Pointers(parity);
            for (int pass = 0; pass < 2; ++pass) {
                ASSERT_TRUE(codec.Decode(static_cast<int>(length), slots.data(), k,
                                         paritySources.data(), rows.data(), missing.data(), lost));
                ASSERT_EQ(damaged, data) << "k " << k << " trial " << trial << " pass " << pass;
            }
            const auto solved = oracle::Solve(data, missing, parity, rows, length);
            for (int i = 0; i < lost; ++i) ASSERT_EQ(solved[i], data[missing[i]]);
        }
    }
    EXPECT_LE(codec.CachedDecodePatterns(), 64u);
}

TEST(FecCodec, RefusesRepeatedMissingIndicesOrRows) {
    CFecCodec codec;
    std::vector<std::vector<uint8_t>> blocks(4, std::vector<uint8_t>(16, 1));
    std::vector<uint8_t*> slots;
    for (auto& b : blocks) slots.push_back(b.data());
    const uint8_t* parity[2] = {blocks[0].data(), blocks[1].data()};
    const int rows[2] = {0, 0};
    const int missing[2] = {1, 2};
    EXPECT_FALSE(codec.Decode(16, slots.data(), 4, parity, rows, missing, 2));
    const int rows2[2] = {0, 1};
    const int sameMissing[2] = {2, 2};
    EXPECT_FALSE(codec.Decode(16, slots.data(), 4, parity, rows2, sameMissing, 2));
}

}  // namespace
