// The ticked list follows its items into a new listing at the cost of one look at each row,
// however many rows are ticked: the work is counted, not timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "View/Cloud/RowsOfPaths.h"

namespace {

TEST(RowsOfPaths, EveryRowIsLookedAtOnceHoweverManyAreTicked) {
    constexpr int64_t kRows = 3000;
    std::vector<std::string> paths;
    for (int64_t row = kRows - 1; row >= 0; --row)
        paths.push_back("smb://box/d/" + std::to_string(row));
    paths.push_back("smb://box/d/gone");
    int64_t looks = 0;
    const auto pathOfRow = [&](int64_t row) -> std::optional<std::string> {
        ++looks;
        if (row == 7) return std::nullopt;  // a row without a path (a list that shrank)
        return "smb://box/d/" + std::to_string(row);
    };

    const std::vector<int64_t> rows = rowsOfPaths(paths, kRows, pathOfRow);
    EXPECT_EQ(looks, kRows);
    ASSERT_EQ(rows.size(), size_t(kRows - 1));
    EXPECT_EQ(rows.front(), kRows - 1) << "in the order of the paths";
    EXPECT_EQ(rows.back(), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 7), 0);

    looks = 0;
    EXPECT_TRUE(rowsOfPaths({}, kRows, pathOfRow).empty());
    EXPECT_EQ(looks, 0) << "nothing ticked: no row is looked at";
}

}  // namespace
