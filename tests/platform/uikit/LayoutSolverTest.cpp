// The constraint solver on small systems with known solutions: required equalities and
// inequalities, weighted optional constraints, refused conflicts, redundancy, removal and
// edit variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/UIKit/Layout/Solver_p.h"

namespace {

using uik::detail::Solver;
using R = Solver::Relation;
constexpr double kRequired = Solver::kRequired;

struct Row {
    std::vector<Solver::Term> terms;  // variables 0..3
    double constant;
    R relation;
    double weight;
    bool accepted = true;
};

struct SystemCase {
    std::string name;
    std::vector<Row> rows;
    std::vector<double> expected;  // values of variables 0, 1, ...
};

void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.name; }

class SolverSystems : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SolverSystems, GivesTheKnownSolution) {
    const SystemCase& c = GetParam();
    Solver s;
    std::vector<Solver::Variable> vars;
    for (size_t i = 0; i < 4; ++i) vars.push_back(s.newVariable());
    for (size_t i = 0; i < c.rows.size(); ++i) {
        Solver::Expression e;
        for (const auto& t : c.rows[i].terms) e.terms.push_back({vars[t.variable], t.coefficient});
        e.constant = c.rows[i].constant;
        const bool added = s.addConstraint(e, c.rows[i].relation, c.rows[i].weight).has_value();
        EXPECT_EQ(added, c.rows[i].accepted) << "row " << i;
    }
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_NEAR(s.value(vars[i]), c.expected[i], 1e-9) << "variable " << i;
}

// Rows read "Σ terms + constant (relation) 0".
INSTANTIATE_TEST_SUITE_P(
    Layout, SolverSystems,
    ::testing::Values(
        SystemCase{"OneEquality", {{{{0, 1}}, -10, R::Equal, kRequired}}, {10}},
        SystemCase{"TwoEquations",  // x = 2y, x + y = 20
                   {{{{0, 1}, {1, -2}}, 0, R::Equal, kRequired},
                    {{{0, 1}, {1, 1}}, -20, R::Equal, kRequired}},
                   {40.0 / 3, 20.0 / 3}},
        SystemCase{"ThreeEqualWidthsWithGaps",  // w0 = w1 = w2, w0 + w1 + w2 + 2 = 300
                   {{{{0, 1}, {1, -1}}, 0, R::Equal, kRequired},
                    {{{1, 1}, {2, -1}}, 0, R::Equal, kRequired},
                    {{{0, 1}, {1, 1}, {2, 1}}, -298, R::Equal, kRequired}},
                   {298.0 / 3, 298.0 / 3, 298.0 / 3}},
        SystemCase{"InequalityBeatsWeakWish",  // x >= 10 required, x == 0 weak
                   {{{{0, 1}}, -10, R::GreaterOrEqual, kRequired}, {{{0, 1}}, 0, R::Equal, 1}},
                   {10}},
        SystemCase{"StrongerWishWins",  // x == 100 at 1, x == 50 at 1e6
                   {{{{0, 1}}, -100, R::Equal, 1}, {{{0, 1}}, -50, R::Equal, 1e6}},
                   {50}},
        SystemCase{"UpperBoundCapsWish",  // x <= 20 required, x == 30 at 1e3
                   {{{{0, 1}}, -20, R::LessOrEqual, kRequired}, {{{0, 1}}, -30, R::Equal, 1e3}},
                   {20}},
        SystemCase{"ConflictIsRefusedAndLeavesNoTrace",  // x >= 10, then x <= 5 refused
                   {{{{0, 1}}, -10, R::GreaterOrEqual, kRequired},
                    {{{0, 1}}, -5, R::LessOrEqual, kRequired, false},
                    {{{0, 1}}, 0, R::Equal, 1}},
                   {10}},
        SystemCase{"ContradictoryEqualityIsRefused",  // x = 10, y = x, then y = 11 refused
                   {{{{0, 1}}, -10, R::Equal, kRequired},
                    {{{1, 1}, {0, -1}}, 0, R::Equal, kRequired},
                    {{{1, 1}}, -11, R::Equal, kRequired, false}},
                   {10, 10}},
        SystemCase{"RedundantEqualityIsAccepted",  // y = x twice, x = 7
                   {{{{1, 1}, {0, -1}}, 0, R::Equal, kRequired},
                    {{{1, 1}, {0, -1}}, 0, R::Equal, kRequired},
                    {{{0, 1}}, -7, R::Equal, kRequired}},
                   {7, 7}},
        SystemCase{"WeightsShareTheError",  // a + b = 100; a == 80 at 1e3 beats b == 60 at 1
                   {{{{0, 1}, {1, 1}}, -100, R::Equal, kRequired},
                    {{{0, 1}}, -80, R::Equal, 1e3},
                    {{{1, 1}}, -60, R::Equal, 1}},
                   {80, 20}}),
    [](const auto& info) { return info.param.name; });

TEST(SolverEdits, RemovalAndSuggestedValuesResolve) {
    Solver s;
    const auto x = s.newVariable(), y = s.newVariable();
    s.addEditVariable(x, 1);
    // y = x + 5, x <= 20
    ASSERT_TRUE(s.addConstraint({{{y, 1}, {x, -1}}, -5}, R::Equal, kRequired));
    const auto cap = s.addConstraint({{{x, 1}}, -20}, R::LessOrEqual, kRequired);
    ASSERT_TRUE(cap);
    s.suggestValue(x, 12);
    EXPECT_NEAR(s.value(x), 12, 1e-9);
    EXPECT_NEAR(s.value(y), 17, 1e-9);
    s.suggestValue(x, 30);  // held by the cap
    EXPECT_NEAR(s.value(x), 20, 1e-9);
    s.removeConstraint(*cap);
    s.suggestValue(x, 30);
    EXPECT_NEAR(s.value(x), 30, 1e-9);
    EXPECT_NEAR(s.value(y), 35, 1e-9);
    s.suggestValue(x, -4);
    EXPECT_NEAR(s.value(y), 1, 1e-9);
}

TEST(SolverEdits, RemovingAnOptionalConstraintLetsTheNextWishRule) {
    Solver s;
    const auto x = s.newVariable();
    const auto strong = s.addConstraint({{{x, 1}}, -50}, R::Equal, 1e6);
    ASSERT_TRUE(s.addConstraint({{{x, 1}}, -100}, R::Equal, 1));
    EXPECT_NEAR(s.value(x), 50, 1e-9);
    s.removeConstraint(*strong);
    EXPECT_NEAR(s.value(x), 100, 1e-9);
    EXPECT_EQ(s.constraintCount(), 1u);
}

}  // namespace
