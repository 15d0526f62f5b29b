// The chained constraint maker: attributes, targets (views, anchors, numbers, sizes),
// modifiers, installation on the common ancestor, and update and remake.
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::ConstraintMaker;
using uik::test::UITestCase;

class LayoutMakerTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        host = view(CGRectMake(0, 0, 400, 200), window());
        a = view(CGRectMake(0, 0, 10, 10), host.get());
        b = view(CGRectMake(0, 0, 10, 10), host.get());
    }
    void TearDown() override {
        host = a = b = nullptr;
        UITestCase::TearDown();
    }
    static fnd::Ref<UIView> view(CGRect f, UIView* super) {
        auto v = fnd::make<UIView>();
        v->initWithFrame(f);
        super->addSubview(v.get());
        return v;
    }
    fnd::Ref<UIView> host, a, b;
};

TEST_F(LayoutMakerTest, EdgesWithInsetsAndNeighboursByAnchor) {
    uik::makeConstraints(a.get(), [&](ConstraintMaker& make) {
        make.edges().equalTo(host).insets(UIEdgeInsetsMake(10, 20, 30, 40));
    });
    uik::makeConstraints(b.get(), [&](ConstraintMaker& make) {
        make.left().equalTo(a->leftAnchor()).offset(8);
        make.top().equalTo(a->bottomAnchor()).offset(4);
        make.size().equalTo(CGSizeMake(50, 16));
    });
    EXPECT_FALSE(a->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(host->constraints().size(), 6u);
    EXPECT_EQ(b->constraints().size(), 2u) << "its own size lives on the view";
    runUntilIdle();
    EXPECT_EQ(a->frame(), CGRectMake(20, 10, 340, 160));
    EXPECT_EQ(b->frame(), CGRectMake(28, 174, 50, 16));
}

TEST_F(LayoutMakerTest, NumbersRelateEdgesToTheSuperviewAndFixSizes) {
    uik::makeConstraints(a.get(), [&](ConstraintMaker& make) {
        make.right().equalTo(-15);
        make.centerY().equalTo(0);
        make.width().equalTo(100);
        make.height().equalTo(host).multipliedBy(0.5);
    });
    runUntilIdle();
    EXPECT_EQ(a->frame(), CGRectMake(285, 50, 100, 100));
}

TEST_F(LayoutMakerTest, InequalitiesWithPriorities) {
    uik::makeConstraints(a.get(), [&](ConstraintMaker& make) {
        make.left().top().equalTo(host);
        make.width().greaterThanOrEqualTo(300).priority(500);
        make.width().lessThanOrEqualTo(b);
        make.height().lessThanOrEqualTo(host).offset(-150);
    });
    uik::makeConstraints(b.get(), [&](ConstraintMaker& make) { make.width().equalTo(150); });
    runUntilIdle();
    EXPECT_EQ(a->frame(), CGRectMake(0, 0, 150, 10));
    uik::updateConstraints(b.get(), [&](ConstraintMaker& make) { make.width().equalTo(350); });
    runUntilIdle();
    EXPECT_EQ(a->frame().size.width, 300);
}

TEST_F(LayoutMakerTest, UpdateChangesMatchingConstantsAndRemakeReplaces) {
    const auto made = uik::makeConstraints(a.get(), [&](ConstraintMaker& make) {
        make.left().equalTo(10);
        make.top().equalTo(10);
        make.size().equalTo(CGSizeMake(40, 40));
    });
    ASSERT_EQ(made.size(), 4u);
    runUntilIdle();
    const auto updated = uik::updateConstraints(a.get(), [&](ConstraintMaker& make) {
        make.left().equalTo(60);
        make.height().equalTo(40).priority(750);  // a different priority: a new constraint
    });
    ASSERT_EQ(updated.size(), 2u);
    EXPECT_EQ(updated[0].get(), made[0].get()) << "same constraint, new constant";
    EXPECT_EQ(made[0]->constant(), 60);
    EXPECT_NE(updated[1].get(), made[3].get());
    runUntilIdle();
    EXPECT_EQ(a->frame(), CGRectMake(60, 10, 40, 40));

    uik::remakeConstraints(a.get(), [&](ConstraintMaker& make) {
        make.center().equalTo(host);
        make.width().height().equalTo(20);
    });
    for (const auto& c : made) EXPECT_FALSE(c->isActive());
    EXPECT_FALSE(updated[1]->isActive());
    runUntilIdle();
    EXPECT_EQ(a->frame(), CGRectMake(190, 90, 20, 20));
}

TEST_F(LayoutMakerTest, ChainWithoutRelationIsReported) {
    expectDiag("layout", "a chain without a relation");
    const auto made = uik::makeConstraints(a.get(), [&](ConstraintMaker& make) {
        make.left();
        make.top().equalTo(5);
    });
    EXPECT_EQ(made.size(), 1u);
    runUntilIdle();
}

}  // namespace
