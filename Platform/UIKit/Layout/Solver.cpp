// The simplex tableau: rows express basic symbols through parametric ones. Slack symbols turn
// inequalities into equalities, error symbols measure how far an optional constraint is off
// (their weights form the objective), dummy symbols mark required equalities.
#include <cmath>
#include <limits>

#include "Platform/UIKit/Layout/Solver_p.h"

namespace uik::detail {

namespace {

// Coefficients closer to zero than this are rounding noise of earlier pivots.
constexpr double kEpsilon = 1e-8;
// A pivot loop that runs longer than this is cycling; the layout is left as it stands.
constexpr int kMaxPivots = 100000;

bool nearZero(double v) { return std::fabs(v) < kEpsilon; }

}  // namespace

// Rows.

void Solver::Row::add(Symbol s, double c) {
    auto [it, inserted] = cells.try_emplace(s, c);
    if (!inserted) it->second += c;
    if (nearZero(it->second)) cells.erase(it);
}

void Solver::Row::add(const Row& r, double c) {
    constant += r.constant * c;
    for (const auto& [s, k] : r.cells) add(s, k * c);
}

double Solver::Row::coefficient(Symbol s) const {
    auto it = cells.find(s);
    return it == cells.end() ? 0 : it->second;
}

void Solver::Row::negate() {
    constant = -constant;
    for (auto& cell : cells) cell.second = -cell.second;
}

void Solver::Row::solveFor(Symbol s) {
    auto it = cells.find(s);
    const double k = -1.0 / it->second;
    cells.erase(it);
    constant *= k;
    for (auto& cell : cells) cell.second *= k;
}

void Solver::Row::solveFor(Symbol lhs, Symbol rhs) {
    add(lhs, -1.0);
    solveFor(rhs);
}

void Solver::Row::substitute(Symbol s, const Row& r) {
    auto it = cells.find(s);
    if (it == cells.end()) return;
    const double c = it->second;
    cells.erase(it);
    add(r, c);
}

// Symbols and variables.

Solver::Symbol Solver::makeSymbol(Kind k) { return Symbol{m_nextSymbol++, k}; }

Solver::Variable Solver::newVariable() {
    const Variable v = static_cast<Variable>(m_variables.size());
    m_variables.emplace(v, makeSymbol(Kind::External));
    return v;
}

Solver::Symbol Solver::symbolOf(Variable v) {
    auto it = m_variables.find(v);
    if (it != m_variables.end()) return it->second;
    return m_variables.emplace(v, makeSymbol(Kind::External)).first->second;
}

double Solver::value(Variable v) const {
    auto it = m_variables.find(v);
    if (it == m_variables.end()) return 0;
    auto row = m_rows.find(it->second);
    return row == m_rows.end() ? 0 : row->second.constant;
}

// Adding and removing constraints.

Solver::Row Solver::makeRow(const Expression& e, Relation r, double weight, Tag& tag) {
    Row row;
    row.constant = e.constant;
    for (const Term& t : e.terms) {
        if (nearZero(t.coefficient)) continue;
        const Symbol s = symbolOf(t.variable);
        auto basic = m_rows.find(s);
        if (basic != m_rows.end()) {
            row.add(basic->second, t.coefficient);
        } else {
            row.add(s, t.coefficient);
        }
    }
    const bool optional = weight != kRequired;
    if (r == Relation::Equal) {
        if (optional) {
            tag.marker = makeSymbol(Kind::Error);
            tag.other = makeSymbol(Kind::Error);
            row.add(tag.marker, -1);
            row.add(tag.other, 1);
            m_objective.add(tag.marker, weight);
            m_objective.add(tag.other, weight);
        } else {
            tag.marker = makeSymbol(Kind::Dummy);
            row.add(tag.marker, 1);
        }
    } else {
        // expr <= 0 becomes expr + slack = 0; an error term lets an optional one give.
        const double sign = r == Relation::LessOrEqual ? 1 : -1;
        tag.marker = makeSymbol(Kind::Slack);
        row.add(tag.marker, sign);
        if (optional) {
            tag.other = makeSymbol(Kind::Error);
            row.add(tag.other, -sign);
            m_objective.add(tag.other, weight);
        }
    }
    if (row.constant < 0) row.negate();
    return row;
}

Solver::Symbol Solver::chooseSubject(const Row& row, const Tag& tag) {
    for (const auto& cell : row.cells) {
        if (cell.first.kind == Kind::External) return cell.first;
    }
    auto restricted = [](Symbol s) { return s.kind == Kind::Slack || s.kind == Kind::Error; };
    if (restricted(tag.marker) && row.coefficient(tag.marker) < 0) return tag.marker;
    if (tag.other.valid() && restricted(tag.other) && row.coefficient(tag.other) < 0)
        return tag.other;
    return {};
}

std::optional<Solver::ConstraintId> Solver::addConstraint(const Expression& e, Relation r,
                                                          double weight) {
    Tag tag;
    Row row = makeRow(e, r, weight, tag);
    Symbol subject = chooseSubject(row, tag);
    if (!subject.valid()) {
        bool onlyDummies = true;
        for (const auto& cell : row.cells)
            onlyDummies = onlyDummies && cell.first.kind == Kind::Dummy;
        if (onlyDummies) {
            if (!nearZero(row.constant)) return std::nullopt;  // contradicts required ones
            subject = tag.marker;
        }
    }
    if (subject.valid()) {
        row.solveFor(subject);
        substitute(subject, row);
        m_rows[subject] = std::move(row);
    } else {
        // Only an artificial variable can tell whether the row is satisfiable; keep the
        // tableau so a refused required constraint leaves no trace.
        auto savedRows = m_rows;
        auto savedObjective = m_objective;
        auto savedInfeasible = m_infeasible;
        if (!addWithArtificial(row)) {
            m_rows = std::move(savedRows);
            m_objective = std::move(savedObjective);
            m_infeasible = std::move(savedInfeasible);
            return std::nullopt;
        }
    }
    const ConstraintId id = m_nextConstraint++;
    m_constraints.emplace(id, Stored{e, r, weight, tag});
    optimize(m_objective);
    dualOptimize();
    return id;
}

bool Solver::addWithArtificial(const Row& row) {
    const Symbol art = makeSymbol(Kind::Slack);
    m_rows[art] = row;
    m_artificial = row;
    optimize(*m_artificial);
    const bool satisfied = nearZero(m_artificial->constant);
    m_artificial.reset();
    auto it = m_rows.find(art);
    if (it != m_rows.end()) {
        Row r = std::move(it->second);
        m_rows.erase(it);
        if (!r.cells.empty()) {
            Symbol entering;
            for (const auto& cell : r.cells) {
                if (cell.first.kind == Kind::Slack || cell.first.kind == Kind::Error) {
                    entering = cell.first;
                    break;
                }
            }
            if (!entering.valid()) return false;
            r.solveFor(art, entering);
            substitute(entering, r);
            m_rows[entering] = std::move(r);
        }
    }
    for (auto& basic : m_rows) basic.second.cells.erase(art);
    m_objective.cells.erase(art);
    return satisfied;
}

void Solver::removeConstraint(ConstraintId id) {
    auto it = m_constraints.find(id);
    if (it == m_constraints.end()) return;
    const Stored stored = std::move(it->second);
    m_constraints.erase(it);
    const Tag& tag = stored.tag;
    if (tag.marker.kind == Kind::Error) removeErrorEffects(tag.marker, stored.weight);
    if (tag.other.valid() && tag.other.kind == Kind::Error)
        removeErrorEffects(tag.other, stored.weight);
    auto row = m_rows.find(tag.marker);
    if (row != m_rows.end()) {
        m_rows.erase(row);
    } else {
        const Symbol leaving = markerLeavingRow(tag.marker);
        if (leaving.valid()) {
            Row r = std::move(m_rows[leaving]);
            m_rows.erase(leaving);
            r.solveFor(leaving, tag.marker);
            substitute(tag.marker, r);
        }
    }
    for (auto e = m_edits.begin(); e != m_edits.end();) {
        e = e->second.constraint == id ? m_edits.erase(e) : std::next(e);
    }
    optimize(m_objective);
}

void Solver::removeErrorEffects(Symbol error, double weight) {
    auto row = m_rows.find(error);
    if (row != m_rows.end()) {
        m_objective.add(row->second, -weight);
    } else {
        m_objective.add(error, -weight);
    }
}

Solver::Symbol Solver::markerLeavingRow(Symbol marker) const {
    const double inf = std::numeric_limits<double>::infinity();
    double r1 = inf, r2 = inf;
    Symbol first, second, third;
    for (const auto& [s, row] : m_rows) {
        const double c = row.coefficient(marker);
        if (c == 0) continue;
        if (s.kind == Kind::External) {
            third = s;
        } else if (c < 0) {
            const double ratio = -row.constant / c;
            if (ratio < r1) r1 = ratio, first = s;
        } else {
            const double ratio = row.constant / c;
            if (ratio < r2) r2 = ratio, second = s;
        }
    }
    return first.valid() ? first : second.valid() ? second : third;
}

// Pivoting.

void Solver::substitute(Symbol s, const Row& row) {
    for (auto& [basic, r] : m_rows) {
        r.substitute(s, row);
        if (basic.kind != Kind::External && r.constant < 0) m_infeasible.push_back(basic);
    }
    m_objective.substitute(s, row);
    if (m_artificial) m_artificial->substitute(s, row);
}

bool Solver::optimize(Row& objective) {
    for (int pivots = 0; pivots < kMaxPivots; ++pivots) {
        Symbol entering;
        for (const auto& [s, c] : objective.cells) {
            if (s.kind != Kind::Dummy && c < 0) {
                entering = s;
                break;
            }
        }
        if (!entering.valid()) return true;
        const Symbol leaving = leavingRowFor(entering);
        if (!leaving.valid()) return false;  // unbounded: cannot happen with error weights > 0
        Row r = std::move(m_rows[leaving]);
        m_rows.erase(leaving);
        r.solveFor(leaving, entering);
        substitute(entering, r);
        m_rows[entering] = std::move(r);
    }
    return false;
}

Solver::Symbol Solver::leavingRowFor(Symbol entering) const {
    double best = std::numeric_limits<double>::infinity();
    Symbol found;
    for (const auto& [s, row] : m_rows) {
        if (s.kind == Kind::External) continue;
        const double c = row.coefficient(entering);
        if (c < 0) {
            const double ratio = -row.constant / c;
            if (ratio < best) best = ratio, found = s;
        }
    }
    return found;
}

void Solver::dualOptimize() {
    for (int pivots = 0; pivots < kMaxPivots && !m_infeasible.empty(); ++pivots) {
        const Symbol leaving = m_infeasible.back();
        m_infeasible.pop_back();
        auto it = m_rows.find(leaving);
        if (it == m_rows.end() || nearZero(it->second.constant) || it->second.constant >= 0)
            continue;
        double best = std::numeric_limits<double>::infinity();
        Symbol entering;
        for (const auto& [s, c] : it->second.cells) {
            if (c > 0 && s.kind != Kind::Dummy) {
                const double ratio = m_objective.coefficient(s) / c;
                if (ratio < best) best = ratio, entering = s;
            }
        }
        if (!entering.valid()) continue;
        Row r = std::move(it->second);
        m_rows.erase(it);
        r.solveFor(leaving, entering);
        substitute(entering, r);
        m_rows[entering] = std::move(r);
    }
    m_infeasible.clear();
}

// Edit variables.

void Solver::addEditVariable(Variable v, double weight) {
    if (m_edits.count(v) || weight == kRequired) return;
    const auto id = addConstraint(Expression{{{v, 1}}, 0}, Relation::Equal, weight);
    if (id) m_edits[v] = Edit{*id, 0};
}

void Solver::suggestValue(Variable v, double value) {
    auto e = m_edits.find(v);
    if (e == m_edits.end()) return;
    const double delta = value - e->second.value;
    e->second.value = value;
    const Tag& tag = m_constraints.at(e->second.constraint).tag;
    // The edit row reads v - value - plus + minus = 0; moving the value moves its constant.
    if (auto row = m_rows.find(tag.marker); row != m_rows.end()) {
        row->second.constant -= delta;
        if (row->second.constant < 0) m_infeasible.push_back(tag.marker);
    } else if (auto other = m_rows.find(tag.other); other != m_rows.end()) {
        other->second.constant += delta;
        if (other->second.constant < 0) m_infeasible.push_back(tag.other);
    } else {
        for (auto& [s, r] : m_rows) {
            const double c = r.coefficient(tag.marker);
            if (c == 0) continue;
            r.constant += c * delta;
            if (s.kind != Kind::External && r.constant < 0) m_infeasible.push_back(s);
        }
    }
    dualOptimize();
}

}  // namespace uik::detail
