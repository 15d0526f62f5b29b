#include "Library/LibShGraphics/ScanLineFill.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// A row still to scan: `y` lies `dy` (±1) past a filled run [left, right] of row y - dy.
struct Span {
    int y, left, right, dy;
};

// Wide runs are compared a block at a time against a block of one value (memcmp is vectorised);
// the first few pixels go one by one, as narrow runs end there and a call would cost more.
constexpr int kBlock = 32;
constexpr int kNarrow = 8;

struct Block {
    explicit Block(uint32_t v) { std::fill_n(pixels, kBlock, v); }
    uint32_t pixels[kBlock];
};

// The first x in [from, to) whose pixel is not the block's value.
inline int runEnd(const uint32_t* row, int from, int to, const Block& same) {
    const uint32_t value = same.pixels[0];
    for (const int narrow = std::min(to, from + kNarrow); from < narrow; ++from)
        if (row[from] != value) return from;
    while (to - from >= kBlock && std::memcmp(row + from, same.pixels, sizeof same.pixels) == 0)
        from += kBlock;
    while (from < to && row[from] == value) ++from;
    return from;
}

class Filler {
public:
    Filler(uint32_t* samples, uint32_t* result, int width, int height, uint32_t old, uint32_t fill)
        : m_samples(samples),
          m_result(result),
          m_width(width),
          m_height(height),
          m_old(old),
          m_fill(fill),
          m_olds(old) {
        m_pending.reserve(static_cast<size_t>(width) + static_cast<size_t>(height));
    }

    size_t run(int x, int y) {
        uint32_t* row = rowAt(y);
        int left = x;
        while (left > 0 && row[left - 1] == m_old) --left;
        const int right = paint(row, y, left, x);
        push(y + 1, left, right, 1);
        push(y - 1, left, right, -1);
        while (!m_pending.empty()) {
            const Span s = m_pending.back();
            m_pending.pop_back();
            scan(s);
        }
        return m_filled;
    }

private:
    size_t at(int y, int x) const {
        return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    }
    uint32_t* rowAt(int y) const { return m_samples + at(y, 0); }

    void push(int y, int left, int right, int dy) {
        if (y >= 0 && y < m_height) m_pending.push_back({y, left, right, dy});
    }

    // Fills [left, end of the run holding x] of row y in samples and result; returns the end.
    int paint(uint32_t* row, int y, int left, int x) {
        const int right = runEnd(row, x + 1, m_width, m_olds) - 1;
        const size_t count = static_cast<size_t>(right - left + 1);
        std::fill_n(row + left, count, m_fill);
        std::fill_n(m_result + at(y, left), count, m_fill);
        m_filled += count;
        return right;
    }

    // Fills row after row of a narrow corridor while each row's run is exactly the one before it,
    // so no other run can start there: a few compares and stores a row, unrolled for each
    // narrow width. Leaves `s` at the first row that differs and returns true, or false when the
    // walk leaves the picture.
    template <int kWidth = 1>
    bool walk(Span& s) {
        if constexpr (kWidth > kNarrow)
            return true;
        else
            return s.right - s.left + 1 == kWidth ? walkWidth<kWidth>(s) : walk<kWidth + 1>(s);
    }

    template <int kWidth>
    bool walkWidth(Span& s) {
        const uint32_t old = m_old, fill = m_fill;
        const int stop = s.dy > 0 ? m_height : -1, y0 = s.y;
        const bool wallLeft = s.left == 0, wallRight = s.right == m_width - 1;
        const ptrdiff_t step = static_cast<ptrdiff_t>(s.dy) * m_width;
        uint32_t* row = rowAt(s.y) + s.left;
        uint32_t* out = m_result + at(s.y, s.left);
        bool differs = false;
        for (; s.y != stop; s.y += s.dy, row += step, out += step) {
            uint32_t other = 0;
            for (int i = 0; i < kWidth; ++i) other |= row[i] ^ old;
            differs =
                other != 0 || (!wallLeft && row[-1] == old) || (!wallRight && row[kWidth] == old);
            if (differs) break;
            for (int i = 0; i < kWidth; ++i) row[i] = out[i] = fill;
        }
        m_filled += static_cast<size_t>(kWidth) * static_cast<size_t>((s.y - y0) * s.dy);
        return differs;
    }

    // Fills every run of row s.y touching [s.left, s.right]; each continues away from the row it
    // came from, and the parts reaching past that run also turn back towards it. The first run
    // is followed at once rather than stacked, so a corridor is walked without the stack. The
    // values are copied to locals since stores through the rows could alias the members.
    void scan(Span s) {
        const uint32_t old = m_old;
        for (bool follow = true; follow;) {
            follow = false;
            if (!walk(s)) return;
            uint32_t* row = rowAt(s.y);
            const Span from = s;
            for (int x = from.left; x <= from.right; ++x) {
                if (row[x] != old) continue;
                int left = x;
                if (x == from.left)
                    while (left > 0 && row[left - 1] == old) --left;
                const int right = paint(row, from.y, left, x);
                const int ahead = from.y + from.dy;
                if (!follow && ahead >= 0 && ahead < m_height) {
                    s = {ahead, left, right, from.dy};
                    follow = true;
                } else {
                    push(ahead, left, right, from.dy);
                }
                if (left < from.left - 1) push(from.y - from.dy, left, from.left - 2, -from.dy);
                if (right > from.right + 1) push(from.y - from.dy, from.right + 2, right, -from.dy);
                x = right + 1;
            }
        }
    }

    uint32_t* m_samples;
    uint32_t* m_result;
    int m_width, m_height;
    uint32_t m_old, m_fill;
    Block m_olds;
    std::vector<Span> m_pending;
    size_t m_filled = 0;
};

}  // namespace

size_t ScanLineFill::fill(uint32_t* samples, uint32_t* result, int width, int height, int seedX,
                          int seedY, uint32_t fill) {
    if (!samples || !result || width <= 0 || height <= 0) return 0;
    if (seedX < 0 || seedY < 0 || seedX >= width || seedY >= height) return 0;
    const uint32_t old = samples[static_cast<size_t>(seedY) * static_cast<size_t>(width) +
                                 static_cast<size_t>(seedX)];
    if (old == fill) return 0;
    return Filler(samples, result, width, height, old, fill).run(seedX, seedY);
}
