// Box error codes: table shape, the shared and repeated rows, and that every key has a text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Library/LibCloud/CirraneErrorCode.h"
#include "Platform/Foundation/Bundle.h"

namespace {

const std::string kResources = std::string(CLASSROOM_SOURCE_DIR) + "/Resources";

TEST(ErrorCode, TableHas110RowsOver56KeysAndEveryKeyHasText) {
    NSBundle::setMainBundlePath(kResources);
    ASSERT_EQ(CirraneErrorCode::rowCount(), 110u);
    std::set<std::string> keys;
    for (size_t i = 0; i < CirraneErrorCode::rowCount(); ++i) {
        auto [code, key] = CirraneErrorCode::row(i);
        keys.insert(key);
        auto text = CirraneErrorCode::getMessageWithErrorCode(code);
        ASSERT_TRUE(text) << code;
        EXPECT_FALSE(text->empty()) << key;
    }
    EXPECT_EQ(keys.size(), 56u);
}

TEST(ErrorCode, CodesToKeys) {
    struct Case {
        int64_t code;
        const char* key;  // nullptr: not in the table
    } cases[] = {
        {1056773, "error_1_4"},  // 0x102005 shares 0x102004's key
        {0x102004, "error_1_4"},
        {0x302005, "error_3_2"},
        {0x303007, "error_3_3"},
        {0x113001, "ErrorDefault"},
        {3, "error3"},
        {0x407001, "ErrorDefault"},
        {0x101001, nullptr},
        {8, nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        const char* key = CirraneErrorCode::keyForCode(c.code);
        EXPECT_EQ(key ? std::string(key) : "-", c.key ? std::string(c.key) : "-") << c.code;
    }
    NSBundle::setMainBundlePath(kResources);
    EXPECT_FALSE(CirraneErrorCode::getMessageWithErrorCode(0x101001));
    EXPECT_EQ(CirraneErrorCode::getMessageWithErrorCode(0x102005),
              CirraneErrorCode::getMessageWithErrorCode(0x102004));
}

}  // namespace
