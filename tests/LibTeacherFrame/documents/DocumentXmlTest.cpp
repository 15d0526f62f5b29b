#include <gtest/gtest.h>

#include "Library/LibTeacherFrame/DocumentXml.h"

namespace {

TEST(DocumentXml, DecimalValueReadsLikeAtoiWithoutOverflow) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"42", 42},
        {"  -7", -7},
        {"+3x", 3},
        {"x", 0},
        {"", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(DecimalValue(text), value) << text;
    EXPECT_EQ(DecimalValue(nullptr), std::nullopt);
}

}  // namespace
