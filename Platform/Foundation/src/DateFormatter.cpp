#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "Platform/Foundation/Date.h"

namespace {

const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                           "Thursday", "Friday", "Saturday"};

struct Token {
    char letter = 0;  // 0 for literal text
    size_t count = 0;
    std::string literal;
};

std::vector<Token> tokenize(const std::string& pattern) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            std::string text;
            size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '\'') {  // '' is one quote
                tokens.push_back({0, 0, "'"});
                i = j + 1;
                continue;
            }
            while (j < pattern.size()) {
                if (pattern[j] == '\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                        text += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += pattern[j++];
            }
            tokens.push_back({0, 0, text});
            i = j + 1;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            tokens.push_back({c, j - i, {}});
            i = j;
        } else {
            tokens.push_back({0, 0, std::string(1, c)});
            ++i;
        }
    }
    return tokens;
}

std::string pad(int64_t v, size_t width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", static_cast<int>(width), static_cast<long long>(v));
    return buf;
}

std::string gmtOffsetText(int offset, bool longForm) {
    if (offset == 0) return "GMT";
    const char sign = offset < 0 ? '-' : '+';
    const int a = std::abs(offset);
    char buf[32];
    if (longForm || a % 3600 != 0) {
        std::snprintf(buf, sizeof buf, "GMT%c%02d:%02d", sign, a / 3600, (a % 3600) / 60);
    } else {
        std::snprintf(buf, sizeof buf, "GMT%c%d", sign, a / 3600);
    }
    return buf;
}

const char* datePattern(NSDateFormatterStyle s) {
    switch (s) {
        case NSDateFormatterShortStyle:
            return "M/d/yy";
        case NSDateFormatterMediumStyle:
            return "MMM d, y";
        case NSDateFormatterLongStyle:
            return "MMMM d, y";
        case NSDateFormatterFullStyle:
            return "EEEE, MMMM d, y";
        default:
            return "";
    }
}

const char* timePattern(NSDateFormatterStyle s) {
    switch (s) {
        case NSDateFormatterShortStyle:
            return "h:mm a";
        case NSDateFormatterMediumStyle:
            return "h:mm:ss a";
        case NSDateFormatterLongStyle:
            return "h:mm:ss a z";
        case NSDateFormatterFullStyle:
            return "h:mm:ss a zzzz";
        default:
            return "";
    }
}

// Matches `names` (full, or their first three letters) case-insensitively at text[i].
int matchName(const std::string& text, size_t& i, const char* const* names, int count,
              bool shortForm) {
    for (int n = 0; n < count; ++n) {
        std::string name = names[n];
        if (shortForm) name = name.substr(0, 3);
        if (text.size() - i < name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k) {
            same = std::tolower(static_cast<unsigned char>(text[i + k])) ==
                   std::tolower(static_cast<unsigned char>(name[k]));
        }
        if (same) {
            i += name.size();
            return n;
        }
    }
    return -1;
}

bool readNumber(const std::string& text, size_t& i, size_t maxDigits, int64_t& out) {
    size_t n = 0;
    out = 0;
    while (i < text.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text[i]))) {
        out = out * 10 + (text[i++] - '0');
        ++n;
    }
    return n > 0;
}

}  // namespace

fnd::Ref<NSLocale> NSLocale::localeWithLocaleIdentifier(const std::string& identifier) {
    auto l = fnd::make<NSLocale>();
    l->m_identifier = identifier.empty() ? "en" : identifier;
    return l;
}

fnd::Ref<NSLocale> NSLocale::currentLocale() { return localeWithLocaleIdentifier("en"); }

fnd::Ref<NSTimeZone> NSTimeZone::localTimeZone() {
    auto z = fnd::make<NSTimeZone>();
    z->m_local = true;
    const char* tz = std::getenv("TZ");
    z->m_name = tz && *tz ? tz : "localtime";
    return z;
}

fnd::Ref<NSTimeZone> NSTimeZone::timeZoneForSecondsFromGMT(int seconds) {
    if (std::abs(seconds) > 18 * 3600) return nullptr;
    auto z = fnd::make<NSTimeZone>();
    z->m_offset = seconds;
    z->m_name = gmtOffsetText(seconds, true);
    return z;
}

fnd::Ref<NSTimeZone> NSTimeZone::timeZoneWithName(const std::string& name) {
    if (name == "UTC" || name == "GMT") {
        auto z = timeZoneForSecondsFromGMT(0);
        z->m_name = name;
        return z;
    }
    if ((name.rfind("GMT", 0) == 0 || name.rfind("UTC", 0) == 0) && name.size() > 4 &&
        (name[3] == '+' || name[3] == '-')) {
        int h = 0, m = 0;
        const char* rest = name.c_str() + 4;
        char tail = 0;
        const int got = std::sscanf(rest, "%d:%d%c", &h, &m, &tail);
        if (got == 1 || got == 2) {
            const int offset = (h * 3600 + m * 60) * (name[3] == '-' ? -1 : 1);
            auto z = timeZoneForSecondsFromGMT(offset);
            if (z) z->m_name = name;
            return z;
        }
        return nullptr;
    }
    const char* tz = std::getenv("TZ");
    if (tz && name == tz) return localTimeZone();
    return nullptr;
}

int NSTimeZone::secondsFromGMTForDate(const NSDate& date) const {
    if (!m_local) return m_offset;
    const time_t t = static_cast<time_t>(std::floor(date.timeIntervalSince1970()));
    tm parts{};
    localtime_r(&t, &parts);
    return static_cast<int>(parts.tm_gmtoff);
}

NSDateFormatter::NSDateFormatter()
    : m_locale(NSLocale::currentLocale()), m_zone(NSTimeZone::localTimeZone()) {}

void NSDateFormatter::setTimeZone(fnd::Ref<NSTimeZone> zone) {
    m_zone = zone ? std::move(zone) : NSTimeZone::localTimeZone();
}

std::string NSDateFormatter::dateFormat() const {
    if (!m_format.empty()) return m_format;
    const std::string d = datePattern(m_dateStyle), t = timePattern(m_timeStyle);
    if (d.empty()) return t;
    if (t.empty()) return d;
    return d + ", " + t;
}

std::string NSDateFormatter::stringFromDate(const NSDate& date) const {
    const double secs = date.timeIntervalSince1970();
    const double whole = std::floor(secs);
    const int offset = m_zone->secondsFromGMTForDate(date);
    const time_t t = static_cast<time_t>(whole) + offset;
    tm p{};
    gmtime_r(&t, &p);
    const int64_t millis = static_cast<int64_t>((secs - whole) * 1000);
    std::string out;
    for (const Token& tok : tokenize(dateFormat())) {
        const size_t n = tok.count;
        switch (tok.letter) {
            case 0:
                out += tok.literal;
                break;
            case 'y': {
                const int64_t y = p.tm_year + 1900;
                out += n == 2 ? pad(y % 100, 2) : pad(y, n);
                break;
            }
            case 'M':
                if (n >= 4)
                    out += kMonths[p.tm_mon];
                else if (n == 3)
                    out += std::string(kMonths[p.tm_mon]).substr(0, 3);
                else
                    out += pad(p.tm_mon + 1, n);
                break;
            case 'd':
                out += pad(p.tm_mday, n);
                break;
            case 'H':
                out += pad(p.tm_hour, n);
                break;
            case 'h':
                out += pad(p.tm_hour % 12 == 0 ? 12 : p.tm_hour % 12, n);
                break;
            case 'm':
                out += pad(p.tm_min, n);
                break;
            case 's':
                out += pad(p.tm_sec, n);
                break;
            case 'S': {
                std::string frac = pad(millis, 3);
                while (frac.size() < n) frac += '0';
                out += frac.substr(0, n);
                break;
            }
            case 'a':
                out += p.tm_hour < 12 ? "AM" : "PM";
                break;
            case 'E':
                out += n >= 4 ? std::string(kWeekdays[p.tm_wday])
                              : std::string(kWeekdays[p.tm_wday]).substr(0, 3);
                break;
            case 'Z': {
                const int a = std::abs(offset);
                out += (offset < 0 ? "-" : "+") + pad(a / 3600, 2) + pad((a % 3600) / 60, 2);
                break;
            }
            case 'z':
                out += gmtOffsetText(offset, n >= 4);
                break;
            default:
                out += std::string(n, tok.letter);
                break;
        }
    }
    return out;
}

std::optional<NSDate> NSDateFormatter::dateFromString(const std::string& text) const {
    tm p{};
    p.tm_year = 70;
    p.tm_mday = 1;
    int hour12 = -1;
    int pm = -1;
    std::optional<int> parsedOffset;
    double fraction = 0;
    size_t i = 0;
    for (const Token& tok : tokenize(dateFormat())) {
        int64_t v = 0;
        const size_t n = tok.count;
        switch (tok.letter) {
            case 0:
                if (text.compare(i, tok.literal.size(), tok.literal) != 0) return std::nullopt;
                i += tok.literal.size();
                break;
            case 'y':
                if (!readNumber(text, i, n == 2 ? 2 : 4, v)) return std::nullopt;
                p.tm_year = static_cast<int>((n == 2 ? 2000 + v : v) - 1900);
                break;
            case 'M':
                if (n >= 3) {
                    const int m = matchName(text, i, kMonths, 12, n == 3);
                    if (m < 0) return std::nullopt;
                    p.tm_mon = m;
                } else {
                    if (!readNumber(text, i, 2, v) || v < 1 || v > 12) return std::nullopt;
                    p.tm_mon = static_cast<int>(v - 1);
                }
                break;
            case 'd':
                if (!readNumber(text, i, 2, v) || v < 1 || v > 31) return std::nullopt;
                p.tm_mday = static_cast<int>(v);
                break;
            case 'H':
                if (!readNumber(text, i, 2, v) || v > 23) return std::nullopt;
                p.tm_hour = static_cast<int>(v);
                break;
            case 'h':
                if (!readNumber(text, i, 2, v) || v < 1 || v > 12) return std::nullopt;
                hour12 = static_cast<int>(v);
                break;
            case 'm':
                if (!readNumber(text, i, 2, v) || v > 59) return std::nullopt;
                p.tm_min = static_cast<int>(v);
                break;
            case 's':
                if (!readNumber(text, i, 2, v) || v > 60) return std::nullopt;
                p.tm_sec = static_cast<int>(v);
                break;
            case 'S': {
                const size_t start = i;
                if (!readNumber(text, i, n, v)) return std::nullopt;
                fraction = static_cast<double>(v) / std::pow(10.0, static_cast<double>(i - start));
                break;
            }
            case 'a': {
                static const char* const kHalves[] = {"AM", "PM"};
                pm = matchName(text, i, kHalves, 2, false);
                if (pm < 0) return std::nullopt;
                break;
            }
            case 'E':
                if (matchName(text, i, kWeekdays, 7, n < 4) < 0) return std::nullopt;
                break;
            case 'Z': {
                if (i >= text.size() || (text[i] != '+' && text[i] != '-')) return std::nullopt;
                const int sign = text[i++] == '-' ? -1 : 1;
                if (!readNumber(text, i, 4, v)) return std::nullopt;
                parsedOffset = sign * static_cast<int>((v / 100) * 3600 + (v % 100) * 60);
                break;
            }
            case 'z': {
                if (text.compare(i, 3, "GMT") != 0) return std::nullopt;
                i += 3;
                int off = 0;
                if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
                    const int sign = text[i++] == '-' ? -1 : 1;
                    if (!readNumber(text, i, 2, v)) return std::nullopt;
                    off = static_cast<int>(v) * 3600;
                    if (i < text.size() && text[i] == ':') {
                        ++i;
                        if (!readNumber(text, i, 2, v)) return std::nullopt;
                        off += static_cast<int>(v) * 60;
                    }
                    off *= sign;
                }
                parsedOffset = off;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    if (i != text.size()) return std::nullopt;
    if (hour12 >= 0) p.tm_hour = (hour12 % 12) + (pm == 1 ? 12 : 0);
    const time_t asUtc = timegm(&p);
    int offset = parsedOffset.value_or(0);
    if (!parsedOffset) {
        // The zone's offset at that wall time (a second pass settles daylight-saving edges).
        offset = m_zone->secondsFromGMTForDate(
            NSDate::dateWithTimeIntervalSince1970(static_cast<double>(asUtc)));
        offset = m_zone->secondsFromGMTForDate(
            NSDate::dateWithTimeIntervalSince1970(static_cast<double>(asUtc - offset)));
    }
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(asUtc - offset) + fraction);
}

fnd::Ref<NSCalendar> NSCalendar::currentCalendar() { return fnd::make<NSCalendar>(); }

NSDateComponents NSCalendar::componentsFromDate(unsigned, const NSDate& date) const {
    const auto zone = NSTimeZone::defaultTimeZone();
    const time_t t = static_cast<time_t>(std::floor(date.timeIntervalSince1970())) +
                     zone->secondsFromGMTForDate(date);
    tm p{};
    gmtime_r(&t, &p);
    return {p.tm_year + 1900, p.tm_mon + 1, p.tm_mday,    p.tm_hour,
            p.tm_min,         p.tm_sec,     p.tm_wday + 1};
}

NSDate NSCalendar::dateFromComponents(const NSDateComponents& c) const {
    tm p{};
    p.tm_year = static_cast<int>(c.year - 1900);
    p.tm_mon = static_cast<int>(c.month - 1);
    p.tm_mday = static_cast<int>(c.day);
    p.tm_hour = static_cast<int>(c.hour);
    p.tm_min = static_cast<int>(c.minute);
    p.tm_sec = static_cast<int>(c.second);
    const time_t asUtc = timegm(&p);
    const auto zone = NSTimeZone::defaultTimeZone();
    const int offset = zone->secondsFromGMTForDate(
        NSDate::dateWithTimeIntervalSince1970(static_cast<double>(asUtc)));
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(asUtc - offset));
}
