// A plain, table-driven GF(2^8) (polynomial 0x11D) with the Cauchy parity rows and a
// Gauss-Jordan solver: the slow reference the ISA-L codec is checked against.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace oracle {

struct Field {
    std::array<uint8_t, 510> exp{};
    std::array<int, 256> log{};

    Field() {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = static_cast<uint8_t>(x);
            log[x] = i;
            x <<= 1;
            if (x & 0x100) x ^= 0x11D;
        }
        for (int i = 255; i < 510; ++i) exp[i] = exp[i - 255];
    }
    uint8_t Mul(uint8_t a, uint8_t b) const {
        if (a == 0 || b == 0) return 0;
        return exp[log[a] + log[b]];
    }
    uint8_t Inv(uint8_t a) const {
        if (a == 0) throw std::domain_error("inverse of 0");
        return exp[255 - log[a]];
    }
    uint8_t Coefficient(int row, int j) const { return Inv(static_cast<uint8_t>(row ^ (128 + j))); }
};

inline const Field& Gf() {
    static const Field field;
    return field;
}

// Parity row `row` over k blocks (each `length` bytes).
inline std::vector<uint8_t> Parity(const std::vector<std::vector<uint8_t>>& data, int row,
                                   size_t length) {
    std::vector<uint8_t> out(length, 0);
    for (size_t j = 0; j < data.size(); ++j) {
        const uint8_t c = Gf().Coefficient(row, static_cast<int>(j));
        for (size_t b = 0; b < length; ++b) out[b] ^= Gf().Mul(c, data[j][b]);
    }
    return out;
}

// Solves for the missing blocks: `data` holds the present blocks (missing ones ignored),
// parity[i] is row rows[i]. Returns the rebuilt blocks in the order of `missing`.
inline std::vector<std::vector<uint8_t>> Solve(const std::vector<std::vector<uint8_t>>& data,
                                               const std::vector<int>& missing,
                                               const std::vector<std::vector<uint8_t>>& parity,
                                               const std::vector<int>& rows, size_t length) {
    const Field& f = Gf();
    const size_t e = missing.size();
    std::vector<bool> isMissing(data.size(), false);
    for (int m : missing) isMissing[m] = true;
    // Right-hand sides: parity minus the known data's share.
    std::vector<std::vector<uint8_t>> rhs(e, std::vector<uint8_t>(length));
    std::vector<std::vector<uint8_t>> a(e, std::vector<uint8_t>(e));
    for (size_t i = 0; i < e; ++i) {
        rhs[i] = parity[i];
        for (size_t j = 0; j < data.size(); ++j) {
            if (isMissing[j]) continue;
            const uint8_t c = f.Coefficient(rows[i], static_cast<int>(j));
            for (size_t b = 0; b < length; ++b) rhs[i][b] ^= f.Mul(c, data[j][b]);
        }
        for (size_t m = 0; m < e; ++m) a[i][m] = f.Coefficient(rows[i], missing[m]);
    }
    for (size_t col = 0; col < e; ++col) {
        size_t pivot = col;
        while (a[pivot][col] == 0) ++pivot;
        std::swap(a[pivot], a[col]);
        std::swap(rhs[pivot], rhs[col]);
        const uint8_t inv = f.Inv(a[col][col]);
        for (size_t m = 0; m < e; ++m) a[col][m] = f.Mul(a[col][m], inv);
        for (size_t b = 0; b < length; ++b) rhs[col][b] = f.Mul(rhs[col][b], inv);
        for (size_t r = 0; r < e; ++r) {
            if (r == col || a[r][col] == 0) continue;
            const uint8_t factor = a[r][col];
            for (size_t m = 0; m < e; ++m) a[r][m] ^= f.Mul(factor, a[col][m]);
            for (size_t b = 0; b < length; ++b) rhs[r][b] ^= f.Mul(factor, rhs[col][b]);
        }
    }
    return rhs;
}

}  // namespace oracle
