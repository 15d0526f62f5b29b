// The age groups of stored whiteboard pages: a page's modification date against today, both in
// local Gregorian calendar fields, gives the string key of its group. Any thread.
#pragma once

#include <ctime>
#include <string>

namespace wbhistory {

// Keys of the string table.
inline constexpr const char* kToday = "whiteboard_today";
inline constexpr const char* kLastMonth = "whiteboard_last_mouth";
inline constexpr const char* kEarlier = "whiteboard_earlier";
inline constexpr const char* kOneWeekAgo = "whiteboard_one_week_ago";
inline constexpr const char* kTwoWeeksAgo = "whiteboard_two_week_ago";
inline constexpr const char* kThreeWeeksAgo = "whiteboard_three_week_ago";

// `file` and `now` as localtime_r fills them (tm_wday 0 is Sunday).
std::string GroupKey(const std::tm& file, const std::tm& now);
std::string GroupKey(std::time_t file, std::time_t now);

}  // namespace wbhistory
