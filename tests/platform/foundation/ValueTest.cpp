// fnd::Value keeps property-list types apart and converts the way callers rely on.
#include <gtest/gtest.h>

#include "Platform/Foundation/Value.h"

namespace {

struct Other : NSObject {};

struct TypingCase {
    const char* name;
    fnd::Value value;
    bool isNumber;
    int64_t asInt;
    std::string asString;
};

TEST(ValueTest, PropertyListTypesStayApart) {
    const TypingCase cases[] = {
        {"bool false counts as 0", fnd::Value(false), true, 0, "0"},
        {"bool true", fnd::Value(true), true, 1, "1"},
        {"integer", fnd::Value(42), true, 42, "42"},
        {"real", fnd::Value(2.5), true, 2, "2.5"},
        {"text zero is no number", fnd::Value("0"), false, 0, "0"},
        {"text with digits", fnd::Value("17 apples"), false, 17, "17 apples"},
        {"null", fnd::Value(), false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.isNumber(), c.isNumber);
        EXPECT_EQ(c.value.toInt(), c.asInt);
        EXPECT_EQ(c.value.toString(), c.asString);
    }
    EXPECT_TRUE(fnd::Value(true).isBool());
    EXPECT_FALSE(fnd::Value(1).isBool());
    EXPECT_FALSE(fnd::Value(1) == fnd::Value(true));
    EXPECT_FALSE(fnd::Value(1) == fnd::Value(1.0));
}

TEST(ValueTest, ContainersGeometryAndObjects) {
    fnd::Dictionary d{{"rect", CGRectMake(1, 2, 3, 4)},
                      {"list", fnd::Array{1, "two"}},
                      {"range", NSMakeRange(3, 4)}};
    fnd::Value v(d);
    EXPECT_EQ(v["rect"].toRect(), CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(v["list"].toArray().at(1).toString(), "two");
    EXPECT_EQ(v["range"].toRange().length, 4u);
    EXPECT_TRUE(v["missing"].isNull());
    EXPECT_FALSE(v.isPropertyListValue());  // geometry is not a plist type
    EXPECT_TRUE(fnd::Value(fnd::Dictionary{{"a", fnd::Array{1, 2.5, "x"}}}).isPropertyListValue());

    auto obj = fnd::make<NSObject>();
    fnd::Value o(obj);
    EXPECT_EQ(o.object<NSObject>(), obj.get());
    EXPECT_EQ(o.object<Other>(), nullptr) << "wrong type gives nullptr";
}

}  // namespace
