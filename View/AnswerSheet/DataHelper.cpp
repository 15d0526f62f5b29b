#include "View/AnswerSheet/DataHelper.h"

#include <cstdio>

std::string DataHelper::twoDigits(int64_t part) {
    char text[24];
    std::snprintf(text, sizeof text, "%s%ld", part < 10 ? "0" : "", static_cast<long>(part));
    return text;
}

std::string DataHelper::formatTime(int32_t seconds) {
    if (seconds < 1) return "00:00:00";
    // 64 bits: a second count above 2,147,483 would overflow as milliseconds in 32.
    const int64_t ms = (static_cast<int64_t>(seconds) * 1000) % kMsPerDay;
    const int64_t hours = ms / kMsPerHour;
    const int64_t minutes = (ms % kMsPerHour) / kMsPerMinute;
    const int64_t rest = (ms % kMsPerMinute) / 1000;
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(rest);
}
