// Property lists: a round trip of every type, and malformed input refused with 3840.
#include <gtest/gtest.h>

#include "Platform/Foundation/PropertyList.h"

namespace {

TEST(PropertyListTest, EveryTypeSurvivesARoundTrip) {
    const fnd::Value plist(fnd::Dictionary{
        {"text", "a < b & \"c\""},
        {"int", int64_t{-9007199254740993}},
        {"real", 0.1},
        {"yes", true},
        {"no", false},
        {"data", fnd::Data{0, 1, 2, 250, 255}},
        {"date", NSDate::dateWithTimeIntervalSince1970(1709629200)},
        {"list", fnd::Array{1, "two", fnd::Dictionary{}}},
    });
    auto data = NSPropertyListSerialization::dataWithPropertyList(plist);
    ASSERT_TRUE(data);
    EXPECT_NE(data->toString().find("<date>2024-03-05T09:00:00Z</date>"), std::string::npos);
    auto back = NSPropertyListSerialization::propertyListWithData(*data);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, plist);
    EXPECT_TRUE((*back)["yes"].isBool());
    EXPECT_TRUE((*back)["int"].isInt());
}

TEST(PropertyListTest, MalformedListsAreRefusedAsCorrupt) {
    const char* cases[] = {
        "",
        "<plist version=\"1.0\"><dict><key>a</key></dict></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",
        "<plist><data>@@@</data></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><object/></plist>",
        "<notplist><true/></notplist>",
        "<plist><array><string>unterminated</array></plist>",
        "<plist><string>cut \xE4\xB8</string></plist>",  // the XML reader would step past the end
        "<plist><d\xF0",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        fnd::Ref<NSError> error;
        EXPECT_FALSE(
            NSPropertyListSerialization::propertyListWithData(fnd::Data::fromString(text), &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), NSPropertyListReadCorruptError);
    }
}

TEST(PropertyListTest, DeepNestingIsRefusedNotRecursedWithoutBound) {
    std::string deep = "<plist>";
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    deep += "</plist>";
    fnd::Ref<NSError> error;
    EXPECT_FALSE(
        NSPropertyListSerialization::propertyListWithData(fnd::Data::fromString(deep), &error));
}

TEST(PropertyListTest, ValuesAPlistCannotHoldAreRefused) {
    fnd::Ref<NSError> error;
    EXPECT_FALSE(
        NSPropertyListSerialization::dataWithPropertyList(fnd::Value(CGPointMake(1, 2)), &error));
    EXPECT_EQ(error->code(), NSPropertyListReadCorruptError);
}

}  // namespace
