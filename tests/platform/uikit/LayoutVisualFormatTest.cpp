// The visual format language: what each accepted form places, and every kind of malformed
// format giving a diag error and no constraints.
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

struct Format {
    std::string text;
    unsigned options = 0;
};

struct PlacementCase {
    std::string name;
    std::vector<Format> formats;
    CGRect a, b;  // expected frames; unplaced parts keep (0, 0, 10, 10)
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class VisualFormatFixture : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        host = make(CGRectMake(100, 100, 300, 100), window());
        a = make(CGRectMake(0, 0, 10, 10), host.get());
        b = make(CGRectMake(0, 0, 10, 10), host.get());
        a->setTranslatesAutoresizingMaskIntoConstraints(false);
        b->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    void TearDown() override {
        host = a = b = nullptr;
        UITestCase::TearDown();
    }
    static fnd::Ref<UIView> make(CGRect f, UIView* super) {
        auto v = fnd::make<UIView>();
        v->initWithFrame(f);
        if (super) super->addSubview(v.get());
        return v;
    }
    std::vector<fnd::Ref<NSLayoutConstraint>> parse(const std::string& f, unsigned options = 0) {
        return NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            f, options, metrics, UIK_VIEWS(a, b));
    }

    uik::MetricsDictionary metrics{{"left", 12}, {"w", 30}};
    fnd::Ref<UIView> host, a, b;
};

class VisualFormatPlacement : public VisualFormatFixture,
                              public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(VisualFormatPlacement, PlacesTheViews) {
    for (const Format& f : GetParam().formats) {
        auto cs = parse(f.text, f.options);
        ASSERT_FALSE(cs.empty()) << f.text;
        for (const auto& c : cs) EXPECT_EQ(c->identifier(), f.text);
        host->addConstraints(cs);
    }
    runUntilIdle();
    EXPECT_EQ(a->frame(), GetParam().a);
    EXPECT_EQ(b->frame(), GetParam().b);
}

constexpr unsigned kTopAndBottom = NSLayoutFormatAlignAllTop | NSLayoutFormatAlignAllBottom;
const CGRect kUnplaced = CGRectMake(0, 0, 10, 10);

INSTANTIATE_TEST_SUITE_P(
    Layout, VisualFormatPlacement,
    ::testing::Values(
        PlacementCase{"EdgesPriorityAndEqualWidths",  // 8 + w + 8 + w = 300
                      {{"H:|-8-[a(>=40@750)]-[b(==a)]|"}},
                      CGRectMake(8, 0, 142, 10),
                      CGRectMake(158, 0, 142, 10)},
        PlacementCase{"AdjacentEdgesAndFixedGap",
                      {{"H:|[a(==100)]-5-[b]|"}},
                      CGRectMake(0, 0, 100, 10),
                      CGRectMake(105, 0, 195, 10)},
        PlacementCase{"StandardSpacing",  // 20 to the edges, 8 between
                      {{"H:|-[a(==50)]-[b]-|"}},
                      CGRectMake(20, 0, 50, 10),
                      CGRectMake(78, 0, 202, 10)},
        PlacementCase{"Metrics", {{"H:|-left-[a(==w)]"}}, CGRectMake(12, 0, 30, 10), kUnplaced},
        PlacementCase{"VerticalChain",
                      {{"V:|-10-[a(==20)]-0-[b(==a)]"}},
                      CGRectMake(0, 10, 10, 20),
                      CGRectMake(0, 30, 10, 20)},
        PlacementCase{"InequalityGaps",
                      {{"H:|-(>=30)-[a(==40)]-(<=500)-|"}},
                      CGRectMake(30, 0, 40, 10),
                      kUnplaced},
        PlacementCase{"HigherPriorityWins",
                      {{"H:[a(==100@250,==60@750)]"}},
                      CGRectMake(0, 0, 60, 10),
                      kUnplaced},
        PlacementCase{"NegativeSpacing", {{"H:|-(-5)-[a]"}}, CGRectMake(-5, 0, 10, 10), kUnplaced},
        PlacementCase{"AlignmentOptions",
                      {{"V:|-7-[a(==30)]"}, {"H:|[a(==50)]-10-[b]", kTopAndBottom}},
                      CGRectMake(0, 7, 50, 30),
                      CGRectMake(60, 7, 10, 30)}),
    [](const auto& info) { return info.param.name; });

struct ErrorCase {
    std::string name, format;
    unsigned options;
    std::string diag;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class VisualFormatErrors : public VisualFormatFixture,
                           public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(VisualFormatErrors, GiveADiagAndNoConstraints) {
    expectDiag("layout", GetParam().diag);
    EXPECT_TRUE(parse(GetParam().format, GetParam().options).empty());
    EXPECT_EQ(diagnostics().count(fnd::DiagLevel::Error, "layout"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, VisualFormatErrors,
    ::testing::Values(
        ErrorCase{"Empty", "", 0, "expected '['"},
        ErrorCase{"UnknownView", "H:[a]-[zz]", 0, "view name not in the views dictionary"},
        ErrorCase{"UnknownSizeName", "H:[a(==nope)]", 0, "unknown metric or view name"},
        ErrorCase{"ViewInGap", "H:[a]-(>=b)-[b]", 0, "unknown metric name"},
        ErrorCase{"PriorityTooHigh", "H:[a(==10@2000)]", 0, "priority outside 1...1000"},
        ErrorCase{"UnclosedGap", "H:[a]-5[b]", 0, "expected '-' after the spacing"},
        ErrorCase{"StrayBracket", "H:[a]]", 0, "expected a view, '-' or '|'"},
        ErrorCase{"TextAfterEdge", "H:|[a]|[b]", 0, "text after the closing edge"},
        ErrorCase{"UnclosedPredicate", "H:[a(==10", 0, "expected ',' or ')'"},
        ErrorCase{"UnclosedView", "H:[a", 0, "expected ']'"},
        ErrorCase{"AlignmentAlongTheAxis", "H:[a][b]", NSLayoutFormatAlignAllLeft, "options"},
        ErrorCase{"UnknownOption", "H:[a][b]", 1u << 20, "options"}),
    [](const auto& info) { return info.param.name; });

TEST_F(VisualFormatFixture, ViewsMustShareASuperviewForEdges) {
    auto inner = make(CGRectZero, a.get());
    auto orphan = make(CGRectZero, nullptr);
    expectDiag("layout", "views do not share a superview");
    EXPECT_TRUE(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
                    "H:[a][inner]", 0, {}, UIK_VIEWS(a, inner))
                    .empty());
    expectDiag("layout", "no superview");
    EXPECT_TRUE(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
                    "H:|[orphan]", 0, {}, UIK_VIEWS(orphan))
                    .empty());
    // Without an edge a view needs no superview.
    EXPECT_EQ(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
                  "H:[orphan(==5)]", 0, {}, UIK_VIEWS(orphan))
                  .size(),
              1u);
}

}  // namespace
