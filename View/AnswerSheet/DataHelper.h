// DataHelper: the answer sheet's time text. Any thread.
#pragma once

#include <cstdint>
#include <string>

class DataHelper {
public:
    // Seconds as "hh:mm:ss", hours wrapping at a day; below 1 second "00:00:00". The seconds
    // may come from the network, so every value of the 32-bit type is formatted without
    // overflowing.
    static std::string formatTime(int32_t seconds);

private:
    static constexpr int64_t kMsPerDay = 86'400'000, kMsPerHour = 3'600'000, kMsPerMinute = 60'000;
    // "%ld" with a leading "0" below 10.
    static std::string twoDigits(int64_t part);
};
