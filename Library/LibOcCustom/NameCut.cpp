#include "Library/LibOcCustom/NameCut.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>
#include <vector>

#include "Platform/Graphics/Text.h"

namespace oc {

namespace {

constexpr const char* kEllipsis = "\u2026";
constexpr const char* kStandInOpen = "\u27E6";
constexpr const char* kStandInClose = "\u27E7";
// "⟦U+10FFFF⟧" is the longest stand-in; a longer bracketed run is no stand-in.
constexpr size_t kLongestStandIn = 10;

// The name's grapheme clusters.
std::vector<std::string> unitsOf(const std::string& name) {
    const QString s = QString::fromStdString(name);
    std::vector<std::string> units;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, s);
    for (qsizetype start = 0; start < s.size();) {
        qsizetype end = clusters.toNextBoundary();
        if (end < 0) end = s.size();
        units.push_back(s.mid(start, end - start).toStdString());
        start = end;
    }
    return units;
}

// Where a stand-in's brackets stand, in units.
struct StandIn {
    size_t open, close;
};

std::vector<StandIn> standInsOf(const std::vector<std::string>& units) {
    std::vector<StandIn> found;
    for (size_t at = 0; at < units.size(); ++at) {
        if (units[at] != kStandInOpen) continue;
        for (size_t end = at + 1; end < units.size() && end - at < kLongestStandIn; ++end) {
            if (units[end] != kStandInClose) continue;
            found.push_back({at, end});
            at = end;
            break;
        }
    }
    return found;
}

// How a cut may treat a stand-in: only whole, dropped or shortened inside its brackets; or also
// losing one bracket, never pairing its "⟦" with another's "⟧".
enum class StandIns { kWhole, kOwnBrackets };

// A name split for cutting: its units, where each unit begins in bytes, and its stand-ins.
struct Split {
    std::string text;
    std::vector<std::string> units;
    std::vector<size_t> starts;  // one more than units: the last is the text's size
    std::vector<StandIn> standIns;
};

// Whether cutting out units [from, to) leaves every stand-in readable as one: kept whole,
// dropped whole, or shortened inside its own brackets.
bool keepsStandIns(const std::vector<StandIn>& standIns, size_t from, size_t to) {
    return std::all_of(standIns.begin(), standIns.end(), [&](const StandIn& s) {
        const bool apart = to <= s.open || from > s.close;
        const bool dropped = from <= s.open && to > s.close;
        const bool inside = from > s.open && to <= s.close;
        return apart || dropped || inside;
    });
}

// Whether the cut never pairs a stand-in's "⟦" with a "⟧" not its own (typed, or another's),
// which would make a stand-in of what the student never sent. A stand-in may lose a bracket.
bool pairsOwnBrackets(const Split& name, size_t from, size_t to) {
    for (const StandIn& s : name.standIns) {
        if (from <= s.open || from > s.close || to <= s.close) continue;
        for (size_t at = to; at < name.units.size() && name.units[at] != kStandInOpen; ++at)
            if (name.units[at] == kStandInClose) return false;
    }
    return true;
}

Split splitOf(const std::string& name) {
    Split s{name, unitsOf(name), {0}, {}};
    for (const std::string& unit : s.units) s.starts.push_back(s.starts.back() + unit.size());
    s.standIns = standInsOf(s.units);
    return s;
}

bool allows(StandIns rule, const Split& name, size_t from, size_t to) {
    return rule == StandIns::kWhole ? keepsStandIns(name.standIns, from, to)
                                    : pairsOwnBrackets(name, from, to);
}

// Whether some cut of `other` by `rule` shows `head` "…" `tail`.
bool canShow(const Split& other, StandIns rule, const std::string& head, const std::string& tail) {
    const std::string& t = other.text;
    if (head.size() + tail.size() >= t.size()) return false;
    const size_t tailAt = t.size() - tail.size();
    if (t.compare(0, head.size(), head) != 0 || t.compare(tailAt, tail.size(), tail) != 0)
        return false;
    const auto from = std::find(other.starts.begin(), other.starts.end(), head.size());
    const auto to = std::find(other.starts.begin(), other.starts.end(), tailAt);
    if (from == other.starts.end() || to == other.starts.end()) return false;
    return allows(rule, other, size_t(from - other.starts.begin()),
                  size_t(to - other.starts.begin()));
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
    const Split self = splitOf(name);
    const std::vector<std::string>& units = self.units;
    const size_t n = units.size();
    if (n == 0) return name;
    std::vector<Split> neighbours;
    for (const std::string& other : others)
        if (other != name) neighbours.push_back(splitOf(other));
    // The widths of each beginning and each end, so candidates are judged without drawing.
    std::vector<CGFloat> head(n + 1, 0), tail(n + 1, 0);
    for (size_t k = 1; k <= n; ++k) {
        head[k] = measure(joined(units, 0, k));
        tail[k] = measure(joined(units, n - k, n));
    }
    const CGFloat mark = measure(kEllipsis);
    // Apart when no neighbour reads so, whole or cut by the same rule. A neighbour cut by the
    // looser rule took it only where its cut differs from every cut of this name.
    const auto keepsApart = [&](StandIns rule, const std::string& head, const std::string& tail) {
        const std::string cut = head + kEllipsis + tail;
        return std::none_of(neighbours.begin(), neighbours.end(), [&](const Split& other) {
            return other.text == cut || canShow(other, rule, head, tail);
        });
    };
    // The longest cut that fits, as near its middle as the differences let it be; a stand-in
    // loses a bracket only where that alone keeps the name apart.
    const std::pair<bool, StandIns> passes[] = {
        {true, StandIns::kWhole}, {true, StandIns::kOwnBrackets}, {false, StandIns::kWhole}};
    for (const auto& [apart, standIns] : passes) {
        for (size_t kept = n - 1; kept + 1 > 0; --kept) {
            for (size_t step = 0; step <= kept; ++step) {
                const size_t middle = (kept + 1) / 2;
                const size_t front = step % 2 == 0 ? middle + step / 2 : middle - (step + 1) / 2;
                if (front > kept) continue;
                const size_t back = kept - front;
                if (head[front] + mark + tail[back] > width) continue;
                if (!allows(standIns, self, front, n - back)) continue;
                const std::string head = joined(units, 0, front);
                const std::string tail = joined(units, n - back, n);
                if (apart && !keepsApart(standIns, head, tail)) continue;
                const std::string cut = head + kEllipsis + tail;
                if (measure(cut) <= width) return cut;
            }
        }
    }
    return kEllipsis;
}

}  // namespace oc
