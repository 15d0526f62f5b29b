#include "Library/LibNET/FecCodec.h"

#include <isa-l/erasure_code.h>

#include <array>
#include <bitset>

namespace {
constexpr size_t kTableBytesPerCoefficient = 32;  // ISA-L's expanded form of one coefficient
}

uint8_t CFecCodec::Coefficient(int row, int j) {
    if (row < 0 || row >= kMaxRows || j < 0 || j >= kMaxK) return 0;
    return gf_inv(static_cast<unsigned char>(row ^ (128 + j)));
}

const uint8_t* CFecCodec::RowTables(int k, int row) {
    auto [it, inserted] = m_rowTables.try_emplace(k * 256 + row);
    if (inserted) {
        std::array<unsigned char, kMaxK> coefficients{};
        for (int j = 0; j < k; ++j) coefficients[j] = Coefficient(row, j);
        it->second.resize(kTableBytesPerCoefficient * k);
        ec_init_tables(k, 1, coefficients.data(), it->second.data());
    }
    return it->second.data();
}

bool CFecCodec::Encode(int length, const uint8_t* const* data, int k, uint8_t* const* outputs,
                       int rows, int firstRow) {
    if (length < 0 || k < 1 || k > kMaxK || rows < 1 || firstRow < 0 ||
        firstRow + rows > kMaxRows) {
        return false;
    }
    if (length == 0) return true;
    // A sender encodes the same rows of the same k group after group: the joined tables are
    // kept for the last set asked for, so a call pays only the coding.
    const int key = (k * kMaxRows + firstRow) * (kMaxRows + 1) + rows;
    if (key != m_encodeKey) {
        const size_t rowBytes = kTableBytesPerCoefficient * k;
        m_encodeScratch.resize(rowBytes * rows);
        for (int r = 0; r < rows; ++r) {
            const uint8_t* tables = RowTables(k, firstRow + r);
            std::copy(tables, tables + rowBytes, m_encodeScratch.begin() + rowBytes * r);
        }
        m_encodeKey = key;
    }
    // ISA-L takes non-const pointers but only reads the sources.
    ec_encode_data(length, k, rows, m_encodeScratch.data(), const_cast<unsigned char**>(data),
                   const_cast<unsigned char**>(outputs));
    return true;
}

const std::vector<uint8_t>* CFecCodec::DecodeTables(int k, const int* parityRows,
                                                    const int* missing, int count) {
    std::vector<uint8_t> key;
    key.reserve(2 + 2 * count);
    key.push_back(static_cast<uint8_t>(k));
    key.push_back(static_cast<uint8_t>(count));
    for (int i = 0; i < count; ++i) key.push_back(static_cast<uint8_t>(missing[i]));
    for (int i = 0; i < count; ++i) key.push_back(static_cast<uint8_t>(parityRows[i]));

    if (auto it = m_decodeTables.find(key); it != m_decodeTables.end()) {
        it->second.lastUse = ++m_useClock;
        return &it->second.tables;
    }

    // Square Cauchy submatrix: parity rows against missing columns; always invertible.
    std::vector<unsigned char> square(count * count);
    std::vector<unsigned char> inverse(count * count);
    for (int i = 0; i < count; ++i) {
        for (int m = 0; m < count; ++m)
            square[i * count + m] = Coefficient(parityRows[i], missing[m]);
    }
    if (gf_invert_matrix(square.data(), inverse.data(), count) != 0) return nullptr;

    // Sources are the k data slots in order, each missing one replaced by the next parity
    // block. Output m: D_miss[m] = sum_i inv[m][i] * (P_i + sum_known c(r_i, j) * D_j).
    std::vector<int> parityAt(k, -1);
    for (int m = 0; m < count; ++m) parityAt[missing[m]] = m;
    std::vector<unsigned char> matrix(count * k);
    for (int m = 0; m < count; ++m) {
        for (int j = 0; j < k; ++j) {
            unsigned char value = 0;
            if (parityAt[j] >= 0) {
                value = inverse[m * count + parityAt[j]];
            } else {
                for (int i = 0; i < count; ++i) {
                    value ^= gf_mul(inverse[m * count + i], Coefficient(parityRows[i], j));
                }
            }
            matrix[m * k + j] = value;
        }
    }

    while (!m_decodeTables.empty() &&
           (m_decodeTables.size() >= kMaxDecodePatterns || m_decodeBytes >= kMaxDecodeBytes)) {
        auto oldest = m_decodeTables.begin();
        for (auto it = m_decodeTables.begin(); it != m_decodeTables.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        m_decodeBytes -= oldest->second.tables.size();
        m_decodeTables.erase(oldest);
    }
    DecodeEntry& entry = m_decodeTables[std::move(key)];
    entry.tables.resize(kTableBytesPerCoefficient * k * count);
    ec_init_tables(k, count, matrix.data(), entry.tables.data());
    entry.lastUse = ++m_useClock;
    m_decodeBytes += entry.tables.size();
    return &entry.tables;
}

bool CFecCodec::Decode(int length, uint8_t* const* data, int k, const uint8_t* const* parity,
                       const int* parityRows, const int* missing, int count) {
    if (length < 0 || k < 1 || k > kMaxK || count < 1 || count > k) return false;
    std::bitset<kMaxK> seenMissing;
    std::bitset<kMaxRows> seenRow;
    for (int i = 0; i < count; ++i) {
        if (missing[i] < 0 || missing[i] >= k || seenMissing.test(missing[i])) return false;
        if (parityRows[i] < 0 || parityRows[i] >= kMaxRows || seenRow.test(parityRows[i])) {
            return false;
        }
        seenMissing.set(missing[i]);
        seenRow.set(parityRows[i]);
    }
    const std::vector<uint8_t>* tables = DecodeTables(k, parityRows, missing, count);
    if (tables == nullptr) return false;
    if (length == 0) return true;

    std::array<unsigned char*, kMaxK> sources{};
    std::array<unsigned char*, kMaxK> outputs{};
    for (int j = 0; j < k; ++j) sources[j] = data[j];
    for (int m = 0; m < count; ++m) {
        sources[missing[m]] = const_cast<unsigned char*>(parity[m]);
        outputs[m] = data[missing[m]];
    }
    ec_encode_data(length, k, count, const_cast<unsigned char*>(tables->data()), sources.data(),
                   outputs.data());
    return true;
}
