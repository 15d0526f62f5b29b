// Dates and their text forms: NSDate (a value: seconds since 1970), the "en" date formatter,
// time zones, locales and the Gregorian calendar. Values are immutable and thread-safe; a
// formatter is used on one thread at a time.
#pragma once

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Object.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

using NSTimeInterval = double;

enum NSComparisonResult : int {
    NSOrderedAscending = -1,
    NSOrderedSame = 0,
    NSOrderedDescending = 1
};

class NSDate {
public:
    NSDate() = default;    // the 1970 reference date
    static NSDate date();  // the clock's wall time now
    static NSDate dateWithTimeIntervalSince1970(NSTimeInterval seconds) { return NSDate(seconds); }
    static NSDate dateWithTimeIntervalSinceNow(NSTimeInterval seconds);
    static NSDate distantFuture();
    static NSDate distantPast();

    NSTimeInterval timeIntervalSince1970() const { return m_seconds; }
    NSTimeInterval timeIntervalSinceNow() const;
    NSTimeInterval timeIntervalSinceDate(const NSDate& other) const {
        return m_seconds - other.m_seconds;
    }
    NSDate dateByAddingTimeInterval(NSTimeInterval seconds) const {
        return NSDate(m_seconds + seconds);
    }
    NSComparisonResult compare(const NSDate& other) const;
    bool isEqualToDate(const NSDate& other) const { return m_seconds == other.m_seconds; }
    bool operator==(const NSDate&) const = default;
    auto operator<=>(const NSDate&) const = default;

private:
    explicit NSDate(double s) : m_seconds(s) {}
    double m_seconds = 0;
};

// ---- locales, time zones, formatting, calendar ----

class NSLocale : public NSObject {
public:
    // Only "en" data exists; other identifiers fall back to it (the identifier is kept).
    static fnd::Ref<NSLocale> localeWithLocaleIdentifier(const std::string& identifier);
    static fnd::Ref<NSLocale> currentLocale();
    const std::string& localeIdentifier() const { return m_identifier; }

private:
    std::string m_identifier = "en";
};

class NSTimeZone : public NSObject {
public:
    // The process's zone (TZ).
    static fnd::Ref<NSTimeZone> localTimeZone();
    static fnd::Ref<NSTimeZone> defaultTimeZone() { return localTimeZone(); }
    // "UTC", "GMT", "GMT+8", "UTC-05:30", or the name in TZ; nullptr otherwise.
    static fnd::Ref<NSTimeZone> timeZoneWithName(const std::string& name);
    static fnd::Ref<NSTimeZone> timeZoneForSecondsFromGMT(int seconds);
    int secondsFromGMTForDate(const NSDate& date) const;
    int secondsFromGMT() const { return secondsFromGMTForDate(NSDate::date()); }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    bool m_local = false;
    int m_offset = 0;
};

enum NSDateFormatterStyle : int {
    NSDateFormatterNoStyle = 0,
    NSDateFormatterShortStyle = 1,
    NSDateFormatterMediumStyle = 2,
    NSDateFormatterLongStyle = 3,
    NSDateFormatterFullStyle = 4,
};

// Patterns: y yy yyyy M MM MMM MMMM d dd H HH h hh m mm s ss SSS a E EEE EEEE Z z zzzz and
// 'quoted text'. Used on one thread at a time.
class NSDateFormatter : public NSObject {
public:
    NSDateFormatter();
    void setDateStyle(NSDateFormatterStyle s) { m_dateStyle = s; }
    void setTimeStyle(NSDateFormatterStyle s) { m_timeStyle = s; }
    NSDateFormatterStyle dateStyle() const { return m_dateStyle; }
    NSDateFormatterStyle timeStyle() const { return m_timeStyle; }
    void setDateFormat(std::string format) { m_format = std::move(format); }
    // The explicit format, else the one the styles make.
    std::string dateFormat() const;
    void setLocale(fnd::Ref<NSLocale> locale) { m_locale = std::move(locale); }
    NSLocale* locale() const { return m_locale.get(); }
    void setTimeZone(fnd::Ref<NSTimeZone> zone);
    NSTimeZone* timeZone() const { return m_zone.get(); }

    std::string stringFromDate(const NSDate& date) const;
    std::optional<NSDate> dateFromString(const std::string& text) const;

private:
    NSDateFormatterStyle m_dateStyle = NSDateFormatterNoStyle;
    NSDateFormatterStyle m_timeStyle = NSDateFormatterNoStyle;
    std::string m_format;
    fnd::Ref<NSLocale> m_locale;
    fnd::Ref<NSTimeZone> m_zone;
};

enum NSCalendarUnit : unsigned {
    NSCalendarUnitYear = 4,
    NSCalendarUnitMonth = 8,
    NSCalendarUnitDay = 16,
    NSCalendarUnitHour = 32,
    NSCalendarUnitMinute = 64,
    NSCalendarUnitSecond = 128,
    NSCalendarUnitWeekday = 512,
};

struct NSDateComponents {
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t weekday = 0;  // 1 = Sunday
};

// The Gregorian calendar in the default time zone.
class NSCalendar : public NSObject {
public:
    static fnd::Ref<NSCalendar> currentCalendar();
    NSDateComponents componentsFromDate(unsigned units, const NSDate& date) const;
    NSDate dateFromComponents(const NSDateComponents& components) const;
};
