// Dates: the "en" styles, patterns both ways, time zones and the calendar; NSDate reads the
// platform clock.
#include <gtest/gtest.h>

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class DateTest : public fnd::test::MainLoopTest {
protected:
    // 2024-03-05 09:07:03.25 UTC, a Tuesday.
    const NSDate when = NSDate::dateWithTimeIntervalSince1970(1709629623.25);
    NSDateFormatter fmt;
    void SetUp() override {
        MainLoopTest::SetUp();
        fmt.setTimeZone(NSTimeZone::timeZoneWithName("UTC"));
    }
};

TEST_F(DateTest, DateReadsTheVirtualClock) {
    EXPECT_EQ(NSDate::date().timeIntervalSince1970(), fnd::VirtualClock::kDefaultEpoch);
    advance(90);
    EXPECT_EQ(NSDate::date().timeIntervalSince1970(), fnd::VirtualClock::kDefaultEpoch + 90);
    EXPECT_EQ(NSDate::distantPast().compare(NSDate::date()), NSOrderedAscending);
}

TEST_F(DateTest, EnglishStyles) {
    struct Case {
        NSDateFormatterStyle date, time;
        const char* text;
    };
    const Case cases[] = {
        {NSDateFormatterMediumStyle, NSDateFormatterMediumStyle, "Mar 5, 2024, 9:07:03 AM"},
        {NSDateFormatterShortStyle, NSDateFormatterShortStyle, "3/5/24, 9:07 AM"},
        {NSDateFormatterLongStyle, NSDateFormatterNoStyle, "March 5, 2024"},
        {NSDateFormatterFullStyle, NSDateFormatterLongStyle,
         "Tuesday, March 5, 2024, 9:07:03 AM GMT"},
        {NSDateFormatterNoStyle, NSDateFormatterFullStyle, "9:07:03 AM GMT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fmt.setDateStyle(c.date);
        fmt.setTimeStyle(c.time);
        EXPECT_EQ(fmt.stringFromDate(when), c.text);
    }
}

TEST_F(DateTest, PatternsFormatAndParseBack) {
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss.SSS", "2024-03-05 09:07:03.250"},
        {"yyyyMMddHHmmss", "20240305090703"},
        {"EEE, d MMM yy hh:mm a", "Tue, 5 Mar 24 09:07 AM"},
        {"'Day' d 'of' MMMM y, H'h'", "Day 5 of March 2024, 9h"},
        {"yyyy-MM-dd'T'HH:mm:ssZ", "2024-03-05T09:07:03+0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        fmt.setDateFormat(c.pattern);
        EXPECT_EQ(fmt.stringFromDate(when), c.text);
        auto parsed = fmt.dateFromString(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(fmt.stringFromDate(*parsed), c.text);
    }
    fmt.setDateFormat("yyyy-MM-dd");
    EXPECT_FALSE(fmt.dateFromString("2024-13-01"));
    EXPECT_FALSE(fmt.dateFromString("2024-03-05 trailing"));
}

TEST_F(DateTest, ZonesShiftTheWallTime) {
    fmt.setDateFormat("HH:mm Z");
    fmt.setTimeZone(NSTimeZone::timeZoneWithName("GMT+8"));
    EXPECT_EQ(fmt.stringFromDate(when), "17:07 +0800");
    fmt.setTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(-(5 * 3600 + 1800)));
    EXPECT_EQ(fmt.stringFromDate(when), "03:37 -0530");
    EXPECT_EQ(NSTimeZone::timeZoneWithName("Mars/Olympus"), nullptr);
}

TEST_F(DateTest, CalendarComponentsInTheDefaultZone) {
    auto cal = NSCalendar::currentCalendar();
    const auto c = cal->componentsFromDate(NSCalendarUnitYear | NSCalendarUnitWeekday, when);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 5);
    EXPECT_EQ(c.hour, 9);
    EXPECT_EQ(c.weekday, 3);  // Tuesday
    EXPECT_EQ(cal->dateFromComponents(c).timeIntervalSince1970(), 1709629623.0);
}

}  // namespace
