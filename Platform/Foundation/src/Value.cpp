#include "Platform/Foundation/Value.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fnd {

namespace {

const Data kEmptyData;
const Array kEmptyArray;
const Dictionary kEmptyDictionary;
const Value kNull;

std::string numberText(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

bool Data::writeToFileAtomically(const std::string& path, bool atomically, unsigned mode) const {
    const std::string target = atomically ? path + ".tmp" + std::to_string(getpid()) : path;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data(), size());
    if (atomically) ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (atomically) {
        if (ok) ok = ::rename(target.c_str(), path.c_str()) == 0;
        if (!ok) ::unlink(target.c_str());
    }
    return ok;
}

std::optional<Data> Data::dataWithContentsOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Data d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return d;
}

bool Value::isPropertyListValue() const {
    switch (type()) {
        case Type::Bool:
        case Type::Int:
        case Type::Double:
        case Type::String:
        case Type::Data:
        case Type::Date:
            return true;
        case Type::Array:
            for (const Value& v : toArray())
                if (!v.isPropertyListValue()) return false;
            return true;
        case Type::Dictionary:
            for (const auto& [k, v] : toDictionary())
                if (!v.isPropertyListValue()) return false;
            return true;
        default:
            return false;
    }
}

int64_t Value::toInt() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(m_v) ? 1 : 0;
        case Type::Int:
            return std::get<int64_t>(m_v);
        case Type::Double: {
            const double d = std::get<double>(m_v);
            if (!(d == d)) return 0;
            if (d >= 9.2e18) return INT64_MAX;
            if (d <= -9.2e18) return INT64_MIN;
            return static_cast<int64_t>(d);
        }
        case Type::String:
            return std::strtoll(std::get<std::string>(m_v).c_str(), nullptr, 10);
        default:
            return 0;
    }
}

double Value::toDouble() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(m_v) ? 1 : 0;
        case Type::Int:
            return static_cast<double>(std::get<int64_t>(m_v));
        case Type::Double:
            return std::get<double>(m_v);
        case Type::String:
            return std::strtod(std::get<std::string>(m_v).c_str(), nullptr);
        case Type::Date:
            return std::get<NSDate>(m_v).timeIntervalSince1970();
        default:
            return 0;
    }
}

bool Value::toBool() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(m_v);
        case Type::Int:
            return std::get<int64_t>(m_v) != 0;
        case Type::Double:
            return std::get<double>(m_v) != 0;
        case Type::String: {
            // As the platform's boolValue: a leading Y, y, T, t or a non-zero digit.
            const std::string& s = std::get<std::string>(m_v);
            size_t i = s.find_first_not_of(" \t\n");
            if (i == std::string::npos) return false;
            if (s[i] == '+' || s[i] == '-') ++i;
            while (i < s.size() && s[i] == '0') ++i;
            return i < s.size() && (std::string("YyTt123456789").find(s[i]) != std::string::npos);
        }
        case Type::Object:
            return static_cast<bool>(std::get<Ref<NSObject>>(m_v));
        default:
            return false;
    }
}

std::string Value::toString() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(m_v) ? "1" : "0";
        case Type::Int:
            return std::to_string(std::get<int64_t>(m_v));
        case Type::Double:
            return numberText(std::get<double>(m_v));
        case Type::String:
            return std::get<std::string>(m_v);
        case Type::Object: {
            const auto& o = std::get<Ref<NSObject>>(m_v);
            return o ? o->description() : std::string();
        }
        default:
            return {};
    }
}

const Data& Value::toData() const { return isData() ? std::get<Data>(m_v) : kEmptyData; }
NSDate Value::toDate() const { return isDate() ? std::get<NSDate>(m_v) : NSDate(); }
CGPoint Value::toPoint() const { return isPoint() ? std::get<CGPoint>(m_v) : CGPoint{}; }
CGSize Value::toSize() const { return isSize() ? std::get<CGSize>(m_v) : CGSize{}; }
CGRect Value::toRect() const { return isRect() ? std::get<CGRect>(m_v) : CGRect{}; }
UIEdgeInsets Value::toEdgeInsets() const {
    return isEdgeInsets() ? std::get<UIEdgeInsets>(m_v) : UIEdgeInsets{};
}
NSRange Value::toRange() const { return isRange() ? std::get<NSRange>(m_v) : NSRange{}; }
const Array& Value::toArray() const { return isArray() ? std::get<Array>(m_v) : kEmptyArray; }
const Dictionary& Value::toDictionary() const {
    return isDictionary() ? std::get<Dictionary>(m_v) : kEmptyDictionary;
}
Ref<NSObject> Value::toObject() const {
    return isObject() ? std::get<Ref<NSObject>>(m_v) : nullptr;
}

const Value& Value::operator[](std::string_view key) const {
    if (!isDictionary()) return kNull;
    const Dictionary& d = std::get<Dictionary>(m_v);
    auto it = d.find(key);
    return it == d.end() ? kNull : it->second;
}

std::string Value::description() const {
    char buf[160];
    switch (type()) {
        case Type::Null:
            return "<null>";
        case Type::Bool:
            return std::get<bool>(m_v) ? "true" : "false";
        case Type::String:
            return "\"" + std::get<std::string>(m_v) + "\"";
        case Type::Data:
            return "<" + std::to_string(toData().size()) + " bytes>";
        case Type::Date:
            return "<date " + numberText(toDate().timeIntervalSince1970()) + ">";
        case Type::Point:
            std::snprintf(buf, sizeof buf, "{%g, %g}", toPoint().x, toPoint().y);
            return buf;
        case Type::Size:
            std::snprintf(buf, sizeof buf, "{%g, %g}", toSize().width, toSize().height);
            return buf;
        case Type::Rect: {
            const CGRect r = toRect();
            std::snprintf(buf, sizeof buf, "{{%g, %g}, {%g, %g}}", r.origin.x, r.origin.y,
                          r.size.width, r.size.height);
            return buf;
        }
        case Type::EdgeInsets: {
            const UIEdgeInsets e = toEdgeInsets();
            std::snprintf(buf, sizeof buf, "{%g, %g, %g, %g}", e.top, e.left, e.bottom, e.right);
            return buf;
        }
        case Type::Range:
            std::snprintf(buf, sizeof buf, "{%llu, %llu}",
                          static_cast<unsigned long long>(toRange().location),
                          static_cast<unsigned long long>(toRange().length));
            return buf;
        case Type::Array: {
            std::string s = "(";
            for (const Value& v : toArray()) s += (s.size() > 1 ? ", " : "") + v.description();
            return s + ")";
        }
        case Type::Dictionary: {
            std::string s = "{";
            for (const auto& [k, v] : toDictionary()) {
                s += (s.size() > 1 ? ", " : "") + k + " = " + v.description();
            }
            return s + "}";
        }
        default:
            return toString();
    }
}

bool Value::operator==(const Value& o) const {
    if (isObject() && o.isObject()) {
        const NSObject* a = std::get<Ref<NSObject>>(m_v).get();
        const NSObject* b = std::get<Ref<NSObject>>(o.m_v).get();
        return a == b || (a && b && a->isEqual(b));
    }
    return m_v == o.m_v;
}

}  // namespace fnd
