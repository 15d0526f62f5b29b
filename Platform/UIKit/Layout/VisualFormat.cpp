// The visual format parser: a recursive descent over the format text that first reads the
// whole format (so a late error makes no constraints), then makes the constraints.
#include "Platform/UIKit/Layout/VisualFormat.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Core/UIView.h"

namespace uik {

namespace {

// Options besides alignment that change nothing here: left-to-right direction.
constexpr unsigned kDirectionLeftToRight = 1u << 16;

struct Predicate {
    NSLayoutRelation relation = NSLayoutRelationEqual;
    CGFloat constant = 0;
    UIView* view = nullptr;  // a view's size instead of a constant (view predicates only)
    UILayoutPriority priority = UILayoutPriorityRequired;
};

struct Gap {
    bool present = false;   // false: adjacent
    bool standard = false;  // a lone "-"
    std::vector<Predicate> predicates;
};

struct Item {
    UIView* view = nullptr;
    std::vector<Predicate> size;
};

struct Parsed {
    bool vertical = false;
    bool leadingEdge = false, trailingEdge = false;
    Gap leadingGap, trailingGap;
    std::vector<Item> items;
    std::vector<Gap> gaps;  // gaps[i] lies between items[i] and items[i + 1]
};

class Parser {
public:
    Parser(std::string_view text, const MetricsDictionary& metrics, const ViewsDictionary& views)
        : m_s(text), m_metrics(metrics), m_views(views) {}

    std::optional<Parsed> parse() {
        Parsed p;
        if (m_s.substr(0, 2) == "H:" || m_s.substr(0, 2) == "V:") {
            p.vertical = m_s[0] == 'V';
            m_pos = 2;
        }
        if (accept('|')) {
            p.leadingEdge = true;
            if (peek() == '-' && !gap(p.leadingGap, kStandardEdgeSpacing)) return std::nullopt;
        }
        for (;;) {
            Item item;
            if (!view(item)) return std::nullopt;
            p.items.push_back(std::move(item));
            if (atEnd()) break;
            Gap g;
            if (peek() == '-' && !gap(g, kStandardSpacing)) return std::nullopt;
            if (accept('|')) {
                p.trailingEdge = true;
                p.trailingGap = std::move(g);
                if (!atEnd()) return fail("text after the closing edge");
                break;
            }
            if (peek() != '[') return fail("expected a view, '-' or '|'");
            p.gaps.push_back(std::move(g));
        }
        return p;
    }

    const std::string& error() const { return m_error; }
    size_t position() const { return m_pos; }

private:
    char peek() const { return m_pos < m_s.size() ? m_s[m_pos] : '\0'; }
    bool atEnd() const { return m_pos >= m_s.size(); }
    bool accept(char c) {
        if (peek() != c) return false;
        ++m_pos;
        return true;
    }
    std::nullopt_t fail(const char* what) {
        if (m_error.empty()) m_error = what;
        return std::nullopt;
    }
    bool failed(const char* what) {
        fail(what);
        return false;
    }

    std::string name() {
        const size_t start = m_pos;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_'))
            ++m_pos;
        return std::string(m_s.substr(start, m_pos - start));
    }

    std::optional<double> number() {
        const size_t start = m_pos;
        if (peek() == '-' || peek() == '+') ++m_pos;
        bool digits = false;
        while (std::isdigit(static_cast<unsigned char>(peek()))) ++m_pos, digits = true;
        if (accept('.')) {
            while (std::isdigit(static_cast<unsigned char>(peek()))) ++m_pos, digits = true;
        }
        if (!digits) {
            m_pos = start;
            return std::nullopt;
        }
        return std::strtod(std::string(m_s.substr(start, m_pos - start)).c_str(), nullptr);
    }

    // A number or a metric's value.
    std::optional<double> constant() {
        if (auto n = number()) return n;
        const size_t start = m_pos;
        const std::string n = name();
        auto it = m_metrics.find(n);
        if (n.empty() || it == m_metrics.end()) {
            m_pos = start;
            return std::nullopt;
        }
        return it->second;
    }

    bool predicate(Predicate& p, bool allowView) {
        if (m_s.substr(m_pos, 2) == "==") {
            m_pos += 2;
        } else if (m_s.substr(m_pos, 2) == ">=") {
            p.relation = NSLayoutRelationGreaterThanOrEqual;
            m_pos += 2;
        } else if (m_s.substr(m_pos, 2) == "<=") {
            p.relation = NSLayoutRelationLessThanOrEqual;
            m_pos += 2;
        }
        if (auto c = constant()) {
            p.constant = *c;
        } else {
            const std::string n = name();
            auto it = m_views.find(n);
            if (n.empty()) return failed("expected a number, metric or view name");
            if (!allowView || it == m_views.end() || !it->second)
                return failed(allowView ? "unknown metric or view name" : "unknown metric name");
            p.view = it->second;
        }
        if (accept('@')) {
            auto pr = constant();
            if (!pr) return failed("expected a priority");
            if (*pr < 1 || *pr > UILayoutPriorityRequired)
                return failed("priority outside 1...1000");
            p.priority = static_cast<UILayoutPriority>(*pr);
        }
        return true;
    }

    bool predicateList(std::vector<Predicate>& out, bool allowView) {
        do {
            Predicate p;
            if (!predicate(p, allowView)) return false;
            out.push_back(p);
        } while (accept(','));
        return accept(')') || failed("expected ',' or ')'");
    }

    // At a '-': a lone "-" before a view or an edge, or "-gap-".
    bool gap(Gap& g, CGFloat standard) {
        ++m_pos;
        g.present = true;
        if (peek() == '[' || peek() == '|') {
            g.standard = true;
            g.predicates.push_back(
                Predicate{NSLayoutRelationEqual, standard, nullptr, UILayoutPriorityRequired});
            return true;
        }
        if (accept('(')) {
            if (!predicateList(g.predicates, false)) return false;
        } else {
            auto c = constant();
            if (!c) return failed("expected a spacing, a metric or '('");
            g.predicates.push_back(
                Predicate{NSLayoutRelationEqual, *c, nullptr, UILayoutPriorityRequired});
        }
        return accept('-') || failed("expected '-' after the spacing");
    }

    bool view(Item& item) {
        if (!accept('[')) return failed("expected '['");
        const std::string n = name();
        auto it = m_views.find(n);
        if (n.empty()) return failed("expected a view name");
        if (it == m_views.end() || !it->second)
            return failed("view name not in the views dictionary");
        item.view = it->second;
        if (accept('(') && !predicateList(item.size, true)) return false;
        return accept(']') || failed("expected ']'");
    }

    std::string_view m_s;
    size_t m_pos = 0;
    const MetricsDictionary& m_metrics;
    const ViewsDictionary& m_views;
    std::string m_error;
};

bool alignmentFits(unsigned options, bool vertical) {
    const unsigned horizontalAlign = NSLayoutFormatAlignAllLeft | NSLayoutFormatAlignAllRight |
                                     NSLayoutFormatAlignAllLeading |
                                     NSLayoutFormatAlignAllTrailing | NSLayoutFormatAlignAllCenterX;
    const unsigned verticalAlign =
        NSLayoutFormatAlignAllTop | NSLayoutFormatAlignAllBottom | NSLayoutFormatAlignAllCenterY;
    const unsigned align = options & ~kDirectionLeftToRight;
    // A horizontal format aligns views vertically, and the reverse.
    return (align & ~(vertical ? horizontalAlign : verticalAlign)) == 0;
}

}  // namespace

std::vector<fnd::Ref<NSLayoutConstraint>> constraintsWithVisualFormat(
    std::string_view format, unsigned options, const MetricsDictionary& metrics,
    const ViewsDictionary& views) {
    Parser parser(format, metrics, views);
    auto report = [&](const std::string& what, size_t at) {
        fnd::diag(fnd::DiagLevel::Error, "layout", "visual format \"%.*s\": %s (at %zu)",
                  static_cast<int>(format.size()), format.data(), what.c_str(), at);
        return std::vector<fnd::Ref<NSLayoutConstraint>>{};
    };
    std::optional<Parsed> p = parser.parse();
    if (!p) return report(parser.error(), parser.position());
    if (!alignmentFits(options, p->vertical))
        return report("options that do not align across the format's axis", 0);

    UIView* super = p->items.front().view->superview();
    for (const Item& item : p->items) {
        if (item.view->superview() != super) return report("views do not share a superview", 0);
    }
    if ((p->leadingEdge || p->trailingEdge) && !super)
        return report("an edge '|' but the views have no superview", 0);

    const NSLayoutAttribute lead = p->vertical ? NSLayoutAttributeTop : NSLayoutAttributeLeft;
    const NSLayoutAttribute trail = p->vertical ? NSLayoutAttributeBottom : NSLayoutAttributeRight;
    const NSLayoutAttribute size = p->vertical ? NSLayoutAttributeHeight : NSLayoutAttributeWidth;
    std::vector<fnd::Ref<NSLayoutConstraint>> out;
    auto add = [&](UIView* a, NSLayoutAttribute aa, const Predicate& pr, UIView* b,
                   NSLayoutAttribute ba, CGFloat constant) {
        auto c = NSLayoutConstraint::
            constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
                a, aa, pr.relation, b, b ? ba : NSLayoutAttributeNotAnAttribute, 1, constant);
        c->setPriority(pr.priority);
        c->setIdentifier(std::string(format));
        out.push_back(c);
    };
    // The spacing between `before`'s trailing side and `after`'s leading side.
    auto space = [&](const Gap& g, UIView* after, NSLayoutAttribute afterAttr, UIView* before,
                     NSLayoutAttribute beforeAttr) {
        if (!g.present) {
            add(after, afterAttr, Predicate{}, before, beforeAttr, 0);
            return;
        }
        for (const Predicate& pr : g.predicates)
            add(after, afterAttr, pr, before, beforeAttr, pr.constant);
    };

    for (size_t i = 0; i < p->items.size(); ++i) {
        const Item& item = p->items[i];
        for (const Predicate& pr : item.size) {
            if (pr.view) {
                add(item.view, size, pr, pr.view, size, 0);
            } else {
                add(item.view, size, pr, nullptr, NSLayoutAttributeNotAnAttribute, pr.constant);
            }
        }
        if (i == 0 && p->leadingEdge) space(p->leadingGap, item.view, lead, super, lead);
        if (i > 0) space(p->gaps[i - 1], item.view, lead, p->items[i - 1].view, trail);
    }
    if (p->trailingEdge) {
        Gap g = p->trailingGap;
        for (Predicate& pr : g.predicates) {
            if (g.standard) pr.constant = kStandardEdgeSpacing;
        }
        space(g, super, trail, p->items.back().view, trail);
    }
    for (int bit = NSLayoutAttributeLeft; bit <= NSLayoutAttributeCenterY; ++bit) {
        if (!(options & (1u << bit))) continue;
        for (size_t i = 1; i < p->items.size(); ++i) {
            add(p->items[i].view, static_cast<NSLayoutAttribute>(bit), Predicate{},
                p->items[i - 1].view, static_cast<NSLayoutAttribute>(bit), 0);
        }
    }
    return out;
}

}  // namespace uik

std::vector<fnd::Ref<NSLayoutConstraint>>
NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
    std::string_view format, unsigned options, const uik::MetricsDictionary& metrics,
    const uik::ViewsDictionary& views) {
    return uik::constraintsWithVisualFormat(format, options, metrics, views);
}
