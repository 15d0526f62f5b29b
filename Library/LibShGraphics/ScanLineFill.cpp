#include "Library/LibShGraphics/ScanLineFill.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct Seed {
    int x, y;
};

// First-in first-out seeds over one buffer that doubles when full.
class SeedRing {
public:
    explicit SeedRing(size_t capacity)
        : m_capacity(std::max<size_t>(capacity, 16)), m_seeds(new Seed[m_capacity]) {}

    bool empty() const { return m_count == 0; }
    void push(Seed s) {
        if (m_count == m_capacity) grow();
        m_seeds[m_write] = s;
        m_write = m_write + 1 == m_capacity ? 0 : m_write + 1;
        ++m_count;
    }
    Seed pop() {
        const Seed s = m_seeds[m_read];
        m_read = m_read + 1 == m_capacity ? 0 : m_read + 1;
        --m_count;
        return s;
    }

private:
    void grow() {
        const size_t capacity = m_capacity * 2;
        std::unique_ptr<Seed[]> seeds(new Seed[capacity]);
        for (size_t i = 0; i < m_count; ++i) seeds[i] = m_seeds[(m_read + i) % m_capacity];
        m_seeds = std::move(seeds);
        m_capacity = capacity;
        m_read = 0;
        m_write = m_count;
    }

    size_t m_capacity;
    std::unique_ptr<Seed[]> m_seeds;
    size_t m_read = 0, m_write = 0, m_count = 0;
};

// Pixels compared a block at a time against a block of one value (memcmp is vectorised).
constexpr int kBlock = 32;

struct Block {
    explicit Block(uint32_t v) { std::fill_n(pixels, kBlock, v); }
    uint32_t pixels[kBlock];
};

// The first x in [from, to) whose pixel is not the block's value.
int skipEqual(const uint32_t* row, int from, int to, const Block& same) {
    const uint32_t value = same.pixels[0];
    while (to - from >= kBlock && std::memcmp(row + from, same.pixels, sizeof same.pixels) == 0)
        from += kBlock;
    while (from < to && row[from] == value) ++from;
    return from;
}

// One seed per run of `old` pixels of a neighbour row that touches [left, right].
void seedRuns(const uint32_t* row, int left, int right, int y, const Block& old,
              const Block& filled, SeedRing& ring) {
    for (int x = left; x <= right;) {
        if (row[x] == old.pixels[0]) {
            ring.push({x, y});
            x = skipEqual(row, x, right + 1, old);
        } else if (row[x] == filled.pixels[0]) {
            x = skipEqual(row, x, right + 1, filled);
        } else {
            ++x;
        }
    }
}

}  // namespace

size_t ScanLineFill::fill(uint32_t* samples, uint32_t* result, int width, int height, int seedX,
                          int seedY, uint32_t fill) {
    if (!samples || !result || width <= 0 || height <= 0) return 0;
    if (seedX < 0 || seedY < 0 || seedX >= width || seedY >= height) return 0;
    const size_t w = static_cast<size_t>(width);
    const uint32_t old = samples[static_cast<size_t>(seedY) * w + static_cast<size_t>(seedX)];
    if (old == fill) return 0;

    const Block olds(old), fills(fill);
    SeedRing ring(2 * w + 2);
    ring.push({seedX, seedY});
    size_t filled = 0;
    while (!ring.empty()) {
        const Seed s = ring.pop();
        uint32_t* row = samples + static_cast<size_t>(s.y) * w;
        if (row[s.x] != old) continue;  // reached through another run already
        int left = s.x, right;
        while (left > 0 && row[left - 1] == old) --left;
        right = skipEqual(row, s.x, width, olds) - 1;
        const size_t count = static_cast<size_t>(right - left + 1);
        std::fill_n(row + left, count, fill);
        std::fill_n(result + static_cast<size_t>(s.y) * w + static_cast<size_t>(left), count, fill);
        filled += count;
        if (s.y > 0) seedRuns(row - w, left, right, s.y - 1, olds, fills, ring);
        if (s.y + 1 < height) seedRuns(row + w, left, right, s.y + 1, olds, fills, ring);
    }
    return filled;
}
