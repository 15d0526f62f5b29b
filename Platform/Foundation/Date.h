// Dates and their text forms: NSDate (a value: seconds since 1970), the "en" date formatter,
// time zones, locales and the Gregorian calendar. Values are immutable and thread-safe; a
// formatter is used on one thread at a time.
#pragma once

#include "Platform/Foundation/Clock.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

using NSTimeInterval = double;

enum NSComparisonResult : int { NSOrderedAscending = -1, NSOrderedSame = 0, NSOrderedDescending = 1 };

class NSDate {
public:
    NSDate() = default;  // the 1970 reference date
    static NSDate date();  // the clock's wall time now
    static NSDate dateWithTimeIntervalSince1970(NSTimeInterval seconds) { return NSDate(seconds); }
    static NSDate dateWithTimeIntervalSinceNow(NSTimeInterval seconds);
    static NSDate distantFuture();
    static NSDate distantPast();

    NSTimeInterval timeIntervalSince1970() const { return m_seconds; }
    NSTimeInterval timeIntervalSinceNow() const;
    NSTimeInterval timeIntervalSinceDate(const NSDate& other) const { return m_seconds - other.m_seconds; }
    NSDate dateByAddingTimeInterval(NSTimeInterval seconds) const { return NSDate(m_seconds + seconds); }
    NSComparisonResult compare(const NSDate& other) const;
    bool isEqualToDate(const NSDate& other) const { return m_seconds == other.m_seconds; }
    bool operator==(const NSDate&) const = default;
    auto operator<=>(const NSDate&) const = default;

private:
    explicit NSDate(double s) : m_seconds(s) {}
    double m_seconds = 0;
};
