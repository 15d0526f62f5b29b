#include "Library/LibOcNetworkDataModel/EventDataClass.h"

#include <cstdio>
#include <ctime>

EventDataClass* EventDataClass::initWithBufferSize(const uint8_t*, uint32_t) { return this; }

std::string MediumDateTimeString(const NSDate& date) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t seconds = static_cast<time_t>(date.timeIntervalSince1970());
    struct tm local {};
    if (localtime_r(&seconds, &local) == nullptr) return {};
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%s %d, %d, %d:%02d:%02d %s", kMonths[local.tm_mon % 12],
                  local.tm_mday, local.tm_year + 1900, hour12, local.tm_min, local.tm_sec,
                  local.tm_hour < 12 ? "AM" : "PM");
    return text;
}
