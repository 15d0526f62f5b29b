// Rectangle and transform arithmetic where the platform's rules are easy to get wrong.
#include <gtest/gtest.h>

#include "Platform/Foundation/Geometry.h"

namespace {

TEST(GeometryTest, UnionTreatsNullAsIdentityButNotZero) {
    const CGRect r = CGRectMake(10, 10, 5, 5);
    EXPECT_EQ(CGRectUnion(CGRectNull, r), r);
    EXPECT_EQ(CGRectUnion(r, CGRectNull), r);
    EXPECT_EQ(CGRectUnion(CGRectZero, r), CGRectMake(0, 0, 15, 15));
    EXPECT_EQ(CGRectUnion(CGRectMake(0, 0, -2, -2), r), CGRectMake(-2, -2, 17, 17));
}

TEST(GeometryTest, IntersectionContainmentAndInsets) {
    struct Case {
        const char* name;
        CGRect a, b;
        bool intersects;
        CGRect intersection;
    };
    const Case cases[] = {
        {"overlap", CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 10), true,
         CGRectMake(5, 5, 5, 5)},
        {"touching edges", CGRectMake(0, 0, 10, 10), CGRectMake(10, 0, 5, 5), false,
         CGRectMake(10, 0, 0, 5)},
        {"apart", CGRectMake(0, 0, 1, 1), CGRectMake(5, 5, 1, 1), false, CGRectNull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CGRectIntersectsRect(c.a, c.b), c.intersects);
        EXPECT_TRUE(CGRectEqualToRect(CGRectIntersection(c.a, c.b), c.intersection));
    }
    const CGRect r = CGRectMake(0, 0, 10, 10);
    EXPECT_TRUE(CGRectContainsPoint(r, {0, 0}));
    EXPECT_FALSE(CGRectContainsPoint(r, {10, 5})) << "max edge is outside";
    EXPECT_TRUE(CGRectContainsRect(r, CGRectMake(2, 2, 8, 8)));
    EXPECT_TRUE(CGRectIsNull(CGRectInset(r, 6, 0)));
    EXPECT_EQ(CGRectIntegral(CGRectMake(0.5, 0.5, 1.2, 1)), CGRectMake(0, 0, 2, 2));
    EXPECT_EQ(UIEdgeInsetsInsetRect(r, UIEdgeInsetsMake(1, 2, 3, 4)), CGRectMake(2, 1, 4, 6));
}

TEST(GeometryTest, TransformsComposeAndInvert) {
    const CGAffineTransform t = CGAffineTransformConcat(CGAffineTransformMakeScale(2, 3),
                                                        CGAffineTransformMakeTranslation(10, 20));
    const CGPoint p = CGPointApplyAffineTransform({1, 1}, t);
    EXPECT_EQ(p, CGPointMake(12, 23));  // scaled first, then moved
    const CGPoint back = CGPointApplyAffineTransform(p, CGAffineTransformInvert(t));
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
    const CGAffineTransform singular = CGAffineTransformMakeScale(0, 1);
    EXPECT_EQ(CGAffineTransformInvert(singular), singular);
    EXPECT_EQ(CGRectApplyAffineTransform(CGRectMake(0, 0, 2, 1), CGAffineTransformMakeScale(-1, 1)),
              CGRectMake(-2, 0, 2, 1));
}

}  // namespace
