// CFecCodec: the systematic Cauchy erasure code over GF(2^8) (polynomial 0x11D) of the
// reliable multicast. Parity row r of a group of k data blocks D_j is
// P_r = sum_j c(r, j) * D_j with c(r, j) = 1 / (r XOR (128 + j)), r in 0..127, j in 0..k-1.
// The GF arithmetic runs on ISA-L; expanded coefficient tables are cached per (k, row) and
// per loss pattern, since building and inverting them costs more than coding a 1.4 KB group.
// One codec per encoder or decoder; not thread-safe (each is driven by one thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CFecCodec {
public:
    static constexpr int kMaxK = 128;
    static constexpr int kMaxRows = 128;

    // c(row, j); 0 when the pair lies outside the code (the caller must never use it).
    static uint8_t Coefficient(int row, int j);

    // Writes parity rows firstRow .. firstRow + rows - 1 of blocks data[0..k-1], each
    // `length` bytes, into outputs[0..rows-1]. False when k or a row is out of range.
    bool Encode(int length, const uint8_t* const* data, int k, uint8_t* const* outputs, int rows,
                int firstRow);

    // Rebuilds data[missing[i]] (i < count) from the present data blocks and the parity blocks
    // parity[i] of rows parityRows[i]. The missing slots are only written. False when an
    // argument is out of range or repeated (the system would be singular).
    bool Decode(int length, uint8_t* const* data, int k, const uint8_t* const* parity,
                const int* parityRows, const int* missing, int count);

    size_t CachedDecodePatterns() const { return m_decodeTables.size(); }

private:
    struct DecodeEntry {
        std::vector<uint8_t> tables;  // ISA-L tables: count outputs x k sources
        uint64_t lastUse = 0;
    };
    // A loss pattern's tables take 32 * k * count bytes. Streams repeat few patterns; the caps
    // keep a hostile mix of patterns from growing the cache without end.
    static constexpr size_t kMaxDecodePatterns = 64;
    static constexpr size_t kMaxDecodeBytes = 4u << 20;

    const uint8_t* RowTables(int k, int row);
    const std::vector<uint8_t>* DecodeTables(int k, const int* parityRows, const int* missing,
                                             int count);

    std::map<int, std::vector<uint8_t>> m_rowTables;  // key k * 256 + row: 32 * k bytes
    std::map<std::vector<uint8_t>, DecodeEntry> m_decodeTables;
    size_t m_decodeBytes = 0;
    std::vector<uint8_t> m_encodeScratch;  // joined row tables of m_encodeKey
    int m_encodeKey = -1;                  // (k, first row, rows) of m_encodeScratch
    uint64_t m_useClock = 0;
};
