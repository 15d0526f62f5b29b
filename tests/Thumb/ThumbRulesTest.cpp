// The wall's rules as tables: columns for a width, the pinch's 4:3 steps, the function icon of
// a state word, the battery icon and its threshold, the grid's rows, the topic's byte limit.
#include <gtest/gtest.h>

#include "View/Thumb/OtherView/RegisterSettingView.h"
#include "View/Thumb/ThumbListView/MonitorView.h"

namespace {

TEST(ThumbRules, ColumnsAreTheMostCellsThatFitWithFivePointGaps) {
    const struct {
        CGFloat cell, width;
        int64_t columns;
    } rows[] = {
        {96, 1015, 10},                             // 10 × 96 + 9 × 5 + 10
        {96, 1014, 9},  {96, 320, 3}, {96, 50, 1},  // narrower than a cell: still one
        {336, 1028, 3},                             // 320 × 240 thumbnails
        {336, 1027, 2},
    };
    for (const auto& r : rows)
        EXPECT_EQ(MonitorView::columnsForWidth(r.cell, r.width), r.columns)
            << r.cell << " in " << r.width;
}

TEST(ThumbRules, APinchMovesInStepsOfFourByThreeBetweenTheLimits) {
    const struct {
        CGSize from;
        CGFloat scale;
        CGSize to;
    } rows[] =
        {
            {{80, 60}, 1.5, {120, 90}},    {{160, 120}, 1.1, {176, 132}},
            {{160, 120}, 0.5, {80, 60}},   {{200, 150}, 3, {320, 240}},
            {{80, 60}, 0.9, {80, 60}},      // 76 wide is raised to the minimum
            {{80, 60}, 1.04, {80, 60}},     // 3.2 points: less than one step
            {{300, 225}, 1.1, {320, 240}},  // 328 wide is cut to the maximum
        };
    for (const auto& r : rows) {
        const CGSize got = MonitorView::pinchedThumbSize(r.from, r.scale);
        EXPECT_EQ(got, r.to) << r.from.width << "×" << r.from.height << " at " << r.scale
                             << " gave " << got.width << "×" << got.height;
    }
}

TEST(ThumbRules, TheFirstMatchingFunctionBitPicksTheIcon) {
    const struct {
        uint64_t state;
        const char* icon;
    } rows[] = {
        {0x10000000000000ull | 0x1, "thumb_handRaise.png"},  // hand up while watching
        {0x20 | 0x1, "thumb_silence.png"},
        {0x1, "thumb_broadcast.png"},
        {0x8 | 0x2000, "thumb_monitor.png"},
        {0x2000, "thumb_filecast.png"},
        {0x8000000, "thumb_filereceive.png"},
        {0x80000 | 0x400000, ""},  // a no-icon bit hides the roll call's
        {0x80000 | 0x4000000, ""},
        {0x80000 | 0x20000000, ""},
        {0x80000, "thumb_register.png"},
        {0, ""},
        {0x1000000, ""},  // the whiteboard has no icon
    };
    for (const auto& r : rows)
        EXPECT_EQ(ThumbView::functionIconName(r.state), r.icon) << std::hex << r.state;
}

TEST(ThumbRules, TheBatteryIconFollowsPercentStatusAndThreshold) {
    constexpr auto word = [](uint32_t percent, uint32_t status) { return percent << 16 | status; };
    const struct {
        bool loggedIn;
        uint32_t battery;
        bool always;
        int threshold;
        const char* icon;
    } rows[] = {
        {true, word(75, 0), true, 30, "battery_middle.png"},
        {true, word(76, 0), true, 30, "battery_full.png"},
        {true, word(31, 0), true, 30, "battery_middle.png"},
        {true, word(30, 0), true, 30, "battery_low.png"},
        {true, word(90, 1), true, 30, "battery_charging.png"},
        {true, word(5, 1), true, 30, "battery_charging.png"},
        {true, word(19, 0), false, 20, "battery_low.png"},  // below the threshold: shown
        {true, word(20, 0), false, 20, ""},                 // at it: hidden
        {false, word(10, 0), true, 30, ""},                 // logged out: nothing
        {true, word(100, 0), true, 30, "battery_full.png"},
        {true, word(33416, 0), true, 30, ""},  // an impossible level shows no figure
        {true, word(101, 1), true, 30, ""},
        {true, word(0xFFFF, 0), false, 20, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(MonitorThumbView::batteryIconName(r.loggedIn, r.battery, r.always, r.threshold),
                  r.icon)
            << (r.battery >> 16) << "% status " << (r.battery & 0xFFFF);
}

TEST(ThumbRules, RowsRoundUpAndNoColumnsMeansNoRows) {
    EXPECT_EQ(ThumbListView::rowsFor(7, 3), 3u);
    EXPECT_EQ(ThumbListView::rowsFor(6, 3), 2u);
    EXPECT_EQ(ThumbListView::rowsFor(7, 0), 0u);
    EXPECT_EQ(ThumbListView::rowsFor(0, 3), 0u);
}

TEST(ThumbRules, TheTopicStaysUnderThirtyTwoUtf8Bytes) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "课";  // 3 bytes each
    EXPECT_TRUE(RegisterSettingView::topicFits(ten));
    EXPECT_FALSE(RegisterSettingView::topicFits(ten + "课"));
    EXPECT_TRUE(RegisterSettingView::topicFits(std::string(31, 'a')));
    EXPECT_FALSE(RegisterSettingView::topicFits(std::string(32, 'a')));
}

}  // namespace
