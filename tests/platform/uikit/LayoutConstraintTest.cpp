// Constraints in the view tree: priorities and inequalities, intrinsic sizes with hugging
// and compression resistance, conflicts, anchors, inputs from hand-placed views, nested
// hosts, removal, the update-constraints pass and the fitting size.
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

fnd::Ref<NSLayoutConstraint> constrain(UIView* a, NSLayoutAttribute aa, NSLayoutRelation r,
                                       UIView* b, NSLayoutAttribute ba, CGFloat c,
                                       UILayoutPriority p = UILayoutPriorityRequired,
                                       CGFloat m = 1) {
    auto k =
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            a, aa, r, b, ba, m, c);
    if (k) k->setPriority(p);
    return k;
}

class LayoutConstraintTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        host = view(CGRectMake(0, 0, 300, 100), window());
    }
    void TearDown() override {
        host = nullptr;
        UITestCase::TearDown();
    }
    static fnd::Ref<UIView> view(CGRect f, UIView* super, bool placed = false) {
        auto v = fnd::make<UIView>();
        v->initWithFrame(f);
        if (super) super->addSubview(v.get());
        if (placed) v->setTranslatesAutoresizingMaskIntoConstraints(false);
        return v;
    }
    fnd::Ref<UILabel> label(const std::string& text) {
        auto l = fnd::make<UILabel>();
        l->initWithFrame(CGRectZero);
        l->setText(text);
        host->addSubview(l.get());
        l->setTranslatesAutoresizingMaskIntoConstraints(false);
        return l;
    }
    void vfl(UIView* on, const std::string& f, const uik::ViewsDictionary& views) {
        on->addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(f, 0, {}, views));
    }

    fnd::Ref<UIView> host;
};

TEST_F(LayoutConstraintTest, UnsatisfiableRequiredConstraintIsDroppedAndReportedOnce) {
    auto a = view(CGRectZero, host.get(), true);
    vfl(host.get(), "H:|[a(==100)]", UIK_VIEWS(a));
    auto wide = constrain(a.get(), NSLayoutAttributeWidth, NSLayoutRelationEqual, nullptr,
                          NSLayoutAttributeNotAnAttribute, 200);
    host->addConstraint(wide.get());
    expectDiag("layout", "cannot be satisfied; dropped");
    runUntilIdle();
    EXPECT_EQ(a->frame().size.width, 100) << "the later constraint gives way";
    host->setFrame(CGRectMake(0, 0, 280, 100));  // a rebuild meets the same conflict
    host->addConstraint(constrain(a.get(), NSLayoutAttributeHeight, NSLayoutRelationEqual, nullptr,
                                  NSLayoutAttributeNotAnAttribute, 20)
                            .get());
    runUntilIdle();
    EXPECT_EQ(a->frame().size, CGSizeMake(100, 20));
    EXPECT_EQ(diagnostics().count(fnd::DiagLevel::Error, "layout"), 1u);
    // Without the earlier constraint the dropped one fits again.
    for (const auto& c : std::vector<fnd::Ref<NSLayoutConstraint>>(host->constraints())) {
        if (c->firstAttribute() == NSLayoutAttributeWidth && c.get() != wide.get())
            host->removeConstraint(c.get());
    }
    runUntilIdle();
    EXPECT_EQ(a->frame().size.width, 200);
}

TEST_F(LayoutConstraintTest, InequalitiesAndPrioritiesDecideBetweenWishes) {
    auto a = view(CGRectMake(0, 0, 10, 10), host.get(), true);
    auto left = constrain(a.get(), NSLayoutAttributeLeft, NSLayoutRelationGreaterThanOrEqual,
                          host.get(), NSLayoutAttributeLeft, 40);
    host->addConstraints(
        {left,
         constrain(a.get(), NSLayoutAttributeWidth, NSLayoutRelationEqual, nullptr,
                   NSLayoutAttributeNotAnAttribute, 500, 500),
         constrain(a.get(), NSLayoutAttributeRight, NSLayoutRelationLessThanOrEqual, host.get(),
                   NSLayoutAttributeRight, -10)});
    runUntilIdle();
    EXPECT_EQ(a->frame(), CGRectMake(40, 0, 250, 10)) << "widest the inequalities allow";
    left->setConstant(100);  // re-solved without a rebuild
    runUntilIdle();
    EXPECT_EQ(a->frame(), CGRectMake(100, 0, 190, 10));
    host->setFrame(CGRectMake(0, 0, 1000, 100));
    runUntilIdle();
    EXPECT_EQ(a->frame(), CGRectMake(100, 0, 500, 10)) << "the wish is met once there is room";
}

TEST_F(LayoutConstraintTest, IntrinsicSizeWithHuggingAndCompressionResistance) {
    auto l = label("Compression");
    const CGSize natural = l->intrinsicContentSize();
    ASSERT_GT(natural.width, 40);
    vfl(host.get(), "H:|-5-[l]", UIK_VIEWS(l));
    vfl(host.get(), "V:|-5-[l]", UIK_VIEWS(l));
    runUntilIdle();
    EXPECT_EQ(l->frame(), CGRectMake(5, 5, natural.width, natural.height));

    auto cap = constrain(l.get(), NSLayoutAttributeWidth, NSLayoutRelationLessThanOrEqual, nullptr,
                         NSLayoutAttributeNotAnAttribute, 40, 500);
    host->addConstraint(cap.get());
    runUntilIdle();
    EXPECT_EQ(l->frame().size.width, natural.width) << "resistance 750 beats a cap at 500";
    l->setContentCompressionResistancePriorityForAxis(250, UILayoutConstraintAxisHorizontal);
    runUntilIdle();
    EXPECT_EQ(l->frame().size.width, 40);
}

TEST_F(LayoutConstraintTest, LabelsButtonsAndImageViewsTakeTheirIntrinsicSize) {
    auto l = label("Label");
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setTitleForState("Button", UIControlStateNormal);
    UIGraphicsBeginImageContextWithOptions({32, 24}, false, 1);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto imageView = fnd::make<UIImageView>();
    imageView->initWithImage(image);
    imageView->setFrame(CGRectMake(0, 0, 5, 5));
    for (UIView* v : std::initializer_list<UIView*>{button.get(), imageView.get()}) {
        host->addSubview(v);
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    UIView* views[] = {l.get(), button.get(), imageView.get()};
    for (UIView* v : views) {
        host->addConstraint(constrain(v, NSLayoutAttributeLeft, NSLayoutRelationEqual, host.get(),
                                      NSLayoutAttributeLeft, 3)
                                .get());
    }
    runUntilIdle();
    EXPECT_EQ(imageView->intrinsicContentSize(), CGSizeMake(32, 24));
    for (UIView* v : views) {
        EXPECT_EQ(v->frame().size, v->intrinsicContentSize()) << v->className();
        EXPECT_EQ(v->frame().origin.x, 3) << v->className();
    }
}

// Content changes reach layout without the host being told: new text, a new title, a new
// image each resize the constrained view on the next pass.
TEST_F(LayoutConstraintTest, ContentChangesResizeConstrainedViews) {
    auto l = label("a");
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setTitleForState("b", UIControlStateNormal);
    auto imageView = fnd::make<UIImageView>();
    imageView->initWithFrame(CGRectZero);
    for (UIView* v : std::initializer_list<UIView*>{button.get(), imageView.get()}) {
        host->addSubview(v);
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    vfl(host.get(), "H:|[l]", UIK_VIEWS(l));
    vfl(host.get(), "H:|[button]", UIK_VIEWS(button));
    vfl(host.get(), "H:|[imageView]", UIK_VIEWS(imageView));
    runUntilIdle();
    const CGFloat labelBefore = l->frame().size.width;
    const CGFloat buttonBefore = button->frame().size.width;

    l->setText("a much longer text");
    button->setTitleForState("a much longer title", UIControlStateNormal);
    UIGraphicsBeginImageContextWithOptions({40, 20}, false, 1);
    imageView->setImage(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsEndImageContext();
    runUntilIdle();
    EXPECT_GT(l->frame().size.width, labelBefore);
    EXPECT_EQ(l->frame().size, l->intrinsicContentSize());
    EXPECT_GT(button->frame().size.width, buttonBefore);
    EXPECT_EQ(imageView->frame().size, CGSizeMake(40, 20));
}

TEST_F(LayoutConstraintTest, LowerHuggingGrowsFirst) {
    auto a = label("aa"), b = label("bb");
    b->setContentHuggingPriorityForAxis(251, UILayoutConstraintAxisHorizontal);
    vfl(host.get(), "H:|[a][b]|", UIK_VIEWS(a, b));
    runUntilIdle();
    EXPECT_EQ(b->frame().size.width, b->intrinsicContentSize().width);
    EXPECT_EQ(a->frame().size.width, 300 - b->intrinsicContentSize().width);
    b->setContentHuggingPriorityForAxis(249, UILayoutConstraintAxisHorizontal);
    runUntilIdle();
    EXPECT_EQ(a->frame().size.width, a->intrinsicContentSize().width);
}

TEST_F(LayoutConstraintTest, AnchorsInstallOnTheCommonAncestorAndDeactivate) {
    auto box = view(CGRectMake(20, 30, 100, 40), host.get());  // placed by hand: an input
    auto a = view(CGRectMake(0, 0, 10, 10), host.get(), true);
    auto c = a->leftAnchor()->constraintEqualToAnchor(box->rightAnchor(), 8);
    auto top = a->topAnchor()->constraintEqualToAnchor(box->topAnchor());
    auto height = a->heightAnchor()->constraintEqualToAnchorMultiplier(box->heightAnchor(), 0.5);
    NSLayoutConstraint::activateConstraints(
        {c, top, height, a->widthAnchor()->constraintEqualToConstant(25)});
    EXPECT_TRUE(c->isActive());
    EXPECT_EQ(c->host().get(), host.get());
    EXPECT_EQ(host->constraints().size(), 3u);
    EXPECT_EQ(a->constraints().size(), 1u) << "a constraint about one view lives on it";
    runUntilIdle();
    EXPECT_EQ(a->frame(), CGRectMake(128, 30, 25, 20));
    box->setFrame(CGRectMake(50, 30, 100, 40));
    host->setNeedsLayout();
    runUntilIdle();
    EXPECT_EQ(a->frame().origin.x, 158);
    c->setActive(false);
    EXPECT_FALSE(c->isActive());
    EXPECT_EQ(host->constraints().size(), 2u);
}

TEST_F(LayoutConstraintTest, NestedHostsCascadeInOnePass) {
    auto panel = view(CGRectZero, host.get(), true);
    auto inner = view(CGRectZero, panel.get(), true);
    vfl(host.get(), "H:|-10-[panel]-10-|", UIK_VIEWS(panel));
    vfl(host.get(), "V:|-10-[panel]-10-|", UIK_VIEWS(panel));
    vfl(panel.get(), "H:[inner(==20)]-5-|", UIK_VIEWS(inner));
    vfl(panel.get(), "V:|[inner]|", UIK_VIEWS(inner));
    runUntilIdle();
    EXPECT_EQ(frameInWindow(inner.get()), CGRectMake(265, 10, 20, 80));
    host->setFrame(CGRectMake(0, 0, 200, 60));
    window()->layoutIfNeeded();
    EXPECT_EQ(frameInWindow(inner.get()), CGRectMake(165, 10, 20, 40));
}

TEST_F(LayoutConstraintTest, RemovedViewTakesItsConstraintsAlong) {
    auto a = view(CGRectZero, host.get(), true), b = view(CGRectZero, host.get(), true);
    vfl(host.get(), "H:|[a(==50)]-[b(==a)]", UIK_VIEWS(a, b));
    EXPECT_EQ(host->constraints().size(), 4u);
    a->removeFromSuperview();
    ASSERT_EQ(host->constraints().size(), 0u);
    runUntilIdle();
}

TEST_F(LayoutConstraintTest, ConstraintsMustStayInsideTheirHost) {
    auto inside = view(CGRectZero, host.get(), true);
    auto outside = view(CGRectMake(0, 0, 10, 10), window());
    inside->addConstraint(constrain(outside.get(), NSLayoutAttributeLeft, NSLayoutRelationEqual,
                                    inside.get(), NSLayoutAttributeLeft, 0)
                              .get());
    expectDiag("layout", "names a view outside its host");
    runUntilIdle();
    EXPECT_EQ(outside->frame(), CGRectMake(0, 0, 10, 10));

    // A view placed by its superview's constraints and by an outer host's as well.
    auto inner = view(CGRectZero, inside.get(), true);
    host->addConstraint(constrain(inner.get(), NSLayoutAttributeTop, NSLayoutRelationEqual,
                                  host.get(), NSLayoutAttributeTop, 5)
                            .get());
    inside->addConstraint(constrain(inner.get(), NSLayoutAttributeTop, NSLayoutRelationEqual,
                                    inside.get(), NSLayoutAttributeTop, 9)
                              .get());
    expectDiag("layout", "places a view that another host places already");
    runUntilIdle();
    EXPECT_EQ(frameInWindow(inner.get()).origin.y, 5) << "the outer host, laid out first, keeps it";

    expectDiag("layout", "places an edge or centre against no item");
    EXPECT_FALSE(constrain(inside.get(), NSLayoutAttributeLeft, NSLayoutRelationEqual, nullptr,
                           NSLayoutAttributeNotAnAttribute, 10));
}

class UpdatingView : public UIView {
public:
    int updates = 0;
    fnd::Ref<UIView> child;
    CGFloat inset = 4;
    void updateConstraints() override {
        ++updates;
        removeConstraints(constraints());
        UIView* c = child.get();
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            "H:|-inset-[c]-inset-|", 0, {{"inset", inset}}, UIK_VIEWS(c)));
        UIView::updateConstraints();
    }
};

TEST_F(LayoutConstraintTest, UpdateConstraintsRunsOncePerRequestBeforeLayout) {
    auto v = fnd::make<UpdatingView>();
    v->initWithFrame(CGRectMake(0, 0, 100, 20));
    v->child = view(CGRectZero, v.get(), true);
    host->addSubview(v.get());
    v->setNeedsUpdateConstraints();
    runUntilIdle();
    EXPECT_EQ(v->updates, 1);
    EXPECT_EQ(v->child->frame().origin.x, 4);
    v->inset = 10;
    v->setNeedsUpdateConstraints();
    v->setNeedsUpdateConstraints();
    runUntilIdle();
    EXPECT_EQ(v->updates, 2);
    EXPECT_EQ(v->child->frame(), CGRectMake(10, 0, 80, 0));
}

TEST_F(LayoutConstraintTest, FittingSizeWrapsTheContent) {
    auto card = view(CGRectMake(0, 0, 300, 300), host.get());
    auto l = fnd::make<UILabel>();
    l->initWithFrame(CGRectZero);
    l->setText("Fits");
    card->addSubview(l.get());
    l->setTranslatesAutoresizingMaskIntoConstraints(false);
    vfl(card.get(), "H:|-10-[l]-10-|", UIK_VIEWS(l));
    vfl(card.get(), "V:|-6-[l]-6-|", UIK_VIEWS(l));
    const CGSize natural = l->intrinsicContentSize();
    const CGSize fit = card->systemLayoutSizeFittingSize(UILayoutFittingCompressedSize);
    EXPECT_EQ(fit, CGSizeMake(natural.width + 20, natural.height + 12));
    EXPECT_EQ(card->frame().size, CGSizeMake(300, 300)) << "measuring moves nothing";
}

}  // namespace
