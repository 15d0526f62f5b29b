#include "Library/LibOcCustom/NameCut.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

#include "Platform/Graphics/Text.h"

namespace oc {

namespace {

constexpr const char* kEllipsis = "\u2026";
constexpr char16_t kStandInOpen = u'\u27E6', kStandInClose = u'\u27E7';
// "⟦U+10FFFF⟧" is the longest stand-in; a longer bracketed run is no stand-in.
constexpr qsizetype kLongestStandIn = 10;

// The name's grapheme clusters, each stand-in as one.
std::vector<std::string> unitsOf(const std::string& name) {
    const QString s = QString::fromStdString(name);
    std::vector<std::string> units;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, s);
    qsizetype start = 0;
    while (start < s.size()) {
        qsizetype end = clusters.toNextBoundary();
        if (end < 0) end = s.size();
        if (s[start] == kStandInOpen) {
            const qsizetype close = s.indexOf(kStandInClose, start);
            if (close > start && close - start < kLongestStandIn) {
                end = close + 1;
                clusters.setPosition(end);
            }
        }
        units.push_back(s.mid(start, end - start).toStdString());
        start = end;
    }
    return units;
}

// How far two names run alike from the front and from the back, in units.
struct Likeness {
    size_t front = 0, back = 0;
};

Likeness likenessOf(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    Likeness l;
    const size_t shorter = std::min(a.size(), b.size());
    while (l.front < shorter && a[l.front] == b[l.front]) ++l.front;
    while (l.back < shorter && a[a.size() - 1 - l.back] == b[b.size() - 1 - l.back]) ++l.back;
    return l;
}

std::string joined(const std::vector<std::string>& units, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += units[i];
    return out;
}

}  // namespace

std::string cutNameApart(const std::string& name, std::span<const std::string> others,
                         const UIFont* font, CGFloat width) {
    const auto measure = [font](const std::string& s) { return gfx::sizeWithFont(s, font).width; };
    if (measure(name) <= width) return name;
    const std::vector<std::string> units = unitsOf(name);
    const size_t n = units.size();
    if (n == 0) return name;
    std::vector<Likeness> alike;
    for (const std::string& other : others)
        if (other != name) alike.push_back(likenessOf(units, unitsOf(other)));
    // The widths of each beginning and each end, so candidates are judged without drawing.
    std::vector<CGFloat> head(n + 1, 0), tail(n + 1, 0);
    for (size_t k = 1; k <= n; ++k) {
        head[k] = measure(joined(units, 0, k));
        tail[k] = measure(joined(units, n - k, n));
    }
    const CGFloat mark = measure(kEllipsis);
    const auto keepsApart = [&](size_t front, size_t back) {
        return std::all_of(alike.begin(), alike.end(),
                           [&](const Likeness& l) { return front > l.front || back > l.back; });
    };
    // The longest cut that fits, as near its middle as the differences let it be.
    for (const bool apart : {true, false}) {
        for (size_t kept = n - 1; kept + 1 > 0; --kept) {
            for (size_t step = 0; step <= kept; ++step) {
                const size_t middle = (kept + 1) / 2;
                const size_t front = step % 2 == 0 ? middle + step / 2 : middle - (step + 1) / 2;
                if (front > kept) continue;
                const size_t back = kept - front;
                if (head[front] + mark + tail[back] > width) continue;
                if (apart && !keepsApart(front, back)) continue;
                const std::string cut =
                    joined(units, 0, front) + kEllipsis + joined(units, n - back, n);
                if (measure(cut) <= width) return cut;
            }
        }
    }
    return kEllipsis;
}

}  // namespace oc
