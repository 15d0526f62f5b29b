// The linear-constraint solver behind Auto Layout: an incremental simplex over required and
// weighted optional constraints (the Cassowary method). Required constraints hold exactly;
// optional ones add weight × |error| to the objective, which the solver minimises. Edit
// variables take suggested values at a given weight and are re-solved by the dual simplex.
// Owned by one layout host; main thread only (no shared state).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace uik::detail {

class Solver {
public:
    using Variable = uint32_t;
    using ConstraintId = uint32_t;
    enum class Relation { LessOrEqual, Equal, GreaterOrEqual };

    // Weight of a required constraint: it has no error term at all.
    static constexpr double kRequired = -1;

    struct Term {
        Variable variable;
        double coefficient;
    };
    // Σ coefficient·variable + constant, compared with 0.
    struct Expression {
        std::vector<Term> terms;
        double constant = 0;
    };

    Variable newVariable();
    // Adds `expression relation 0`. A required constraint that cannot hold gives nullopt and
    // leaves the solver as it was.
    std::optional<ConstraintId> addConstraint(const Expression& e, Relation r, double weight);
    void removeConstraint(ConstraintId id);
    // An edit variable prefers the last suggested value with the given (optional) weight.
    void addEditVariable(Variable v, double weight);
    void suggestValue(Variable v, double value);
    double value(Variable v) const;
    size_t constraintCount() const { return m_constraints.size(); }

private:
    enum class Kind : uint8_t { External, Slack, Error, Dummy };
    struct Symbol {
        uint32_t id = 0;  // 0: none
        Kind kind = Kind::External;
        bool valid() const { return id != 0; }
        bool operator<(const Symbol& o) const { return id < o.id; }
        bool operator==(const Symbol& o) const { return id == o.id; }
    };
    struct Row {
        std::map<Symbol, double> cells;
        double constant = 0;
        void add(Symbol s, double c);
        void add(const Row& r, double c);
        double coefficient(Symbol s) const;
        void negate();
        void solveFor(Symbol s);                // this row = 0 becomes s = row
        void solveFor(Symbol lhs, Symbol rhs);  // lhs = row becomes rhs = row
        void substitute(Symbol s, const Row& r);
    };
    struct Tag {
        Symbol marker, other;
    };
    struct Stored {
        Expression expression;
        Relation relation;
        double weight;
        Tag tag;
    };
    struct Edit {
        ConstraintId constraint;
        double value = 0;
    };

    Symbol makeSymbol(Kind k);
    Symbol symbolOf(Variable v);
    Row makeRow(const Expression& e, Relation r, double weight, Tag& tag);
    static Symbol chooseSubject(const Row& row, const Tag& tag);
    bool addWithArtificial(const Row& row);
    void substitute(Symbol s, const Row& row);
    bool optimize(Row& objective);
    void dualOptimize();
    Symbol leavingRowFor(Symbol entering) const;
    Symbol markerLeavingRow(Symbol marker) const;
    void removeErrorEffects(Symbol error, double weight);

    uint32_t m_nextSymbol = 1;
    ConstraintId m_nextConstraint = 1;
    std::map<Variable, Symbol> m_variables;
    std::map<Symbol, Row> m_rows;  // basic symbol -> its row
    std::map<ConstraintId, Stored> m_constraints;
    std::map<Variable, Edit> m_edits;
    std::vector<Symbol> m_infeasible;
    Row m_objective;
    std::optional<Row> m_artificial;
};

}  // namespace uik::detail
