#include "View/Whiteboard/HistoryGroups.h"

namespace wbhistory {

std::string GroupKey(const std::tm& file, const std::tm& now) {
    static constexpr const char* kWeekdays[] = {"whiteboard_sunday",   "whiteboard_monday",
                                                "whiteboard_tuesday",  "whiteboard_wednesday",
                                                "whiteboard_thursday", "whiteboard_friday"};
    if (file.tm_year != now.tm_year) return kEarlier;
    if (file.tm_mon != now.tm_mon) return file.tm_mon + 1 == now.tm_mon ? kLastMonth : kEarlier;
    if (file.tm_mday == now.tm_mday) return kToday;
    const int days = now.tm_mday - file.tm_mday;
    // Weekdays counted 1 (Sunday) to 7 (Saturday).
    const int fileDay = file.tm_wday + 1, today = now.tm_wday + 1;
    if (days <= 6 && fileDay < today) return kWeekdays[fileDay - 1];
    if (days <= today + 7) return kOneWeekAgo;
    if (days <= today + 14) return kTwoWeeksAgo;
    return kThreeWeeksAgo;
}

std::string GroupKey(std::time_t file, std::time_t now) {
    std::tm f{}, n{};
    localtime_r(&file, &f);
    localtime_r(&now, &n);
    return GroupKey(f, n);
}

}  // namespace wbhistory
