#include "Platform/Foundation/Date.h"

namespace {
constexpr double kDistant = 63113904000.0;  // about 2000 years, as the platform's distant dates
}

NSDate NSDate::date() { return NSDate(fnd::Clock::current().wallNow()); }
NSDate NSDate::dateWithTimeIntervalSinceNow(NSTimeInterval s) {
    return NSDate(date().m_seconds + s);
}
NSDate NSDate::distantFuture() { return NSDate(kDistant); }
NSDate NSDate::distantPast() { return NSDate(-kDistant); }
NSTimeInterval NSDate::timeIntervalSinceNow() const { return m_seconds - date().m_seconds; }

NSComparisonResult NSDate::compare(const NSDate& other) const {
    if (m_seconds < other.m_seconds) return NSOrderedAscending;
    if (m_seconds > other.m_seconds) return NSOrderedDescending;
    return NSOrderedSame;
}
