// fnd::Value: the platform's NSNumber / NSValue / property-list value. It keeps bool, integer,
// real and string apart as property lists do, and also holds geometry, data, dates, arrays,
// dictionaries and objects. Immutable values are safe to share across threads.
#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fnd {

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;

// NSData: bytes with file helpers.
class Data : public std::vector<uint8_t> {
public:
    using std::vector<uint8_t>::vector;
    Data() = default;
    explicit Data(std::vector<uint8_t> v) : std::vector<uint8_t>(std::move(v)) {}
    static Data fromString(std::string_view s) { return Data(s.begin(), s.end()); }
    std::string toString() const { return std::string(begin(), end()); }
    // Temp file, fsync, rename when atomically; `mode` for a new file.
    bool writeToFileAtomically(const std::string& path, bool atomically = true,
                               unsigned mode = 0644) const;
    static std::optional<Data> dataWithContentsOfFile(const std::string& path);
};

class Value {
public:
    enum class Type {
        Null,
        Bool,
        Int,
        Double,
        String,
        Data,
        Date,
        Point,
        Size,
        Rect,
        EdgeInsets,
        Range,
        Array,
        Dictionary,
        Object
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_v(b) {}
    Value(int i) : m_v(static_cast<int64_t>(i)) {}
    Value(unsigned i) : m_v(static_cast<int64_t>(i)) {}
    Value(long i) : m_v(static_cast<int64_t>(i)) {}
    Value(long long i) : m_v(static_cast<int64_t>(i)) {}
    Value(unsigned long i) : m_v(static_cast<int64_t>(i)) {}
    Value(unsigned long long i) : m_v(static_cast<int64_t>(i)) {}
    Value(double d) : m_v(d) {}
    Value(float d) : m_v(static_cast<double>(d)) {}
    Value(std::string s) : m_v(std::move(s)) {}
    Value(std::string_view s) : m_v(std::string(s)) {}
    Value(const char* s) : m_v(std::string(s ? s : "")) {}
    Value(fnd::Data d) : m_v(std::move(d)) {}
    Value(NSDate d) : m_v(d) {}
    Value(CGPoint p) : m_v(p) {}
    Value(CGSize s) : m_v(s) {}
    Value(CGRect r) : m_v(r) {}
    Value(UIEdgeInsets e) : m_v(e) {}
    Value(NSRange r) : m_v(r) {}
    Value(Array a) : m_v(std::move(a)) {}
    Value(Dictionary d) : m_v(std::move(d)) {}
    Value(Ref<NSObject> o) : m_v(std::move(o)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<NSObject, T>>>
    Value(const Ref<T>& o) : m_v(Ref<NSObject>(o)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<NSObject, T>>>
    Value(T* o) : m_v(Ref<NSObject>(o)) {}

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isBool() || isInt() || isDouble(); }  // a string never is
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isPoint() const { return type() == Type::Point; }
    bool isSize() const { return type() == Type::Size; }
    bool isRect() const { return type() == Type::Rect; }
    bool isEdgeInsets() const { return type() == Type::EdgeInsets; }
    bool isRange() const { return type() == Type::Range; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }
    // True for values a property list can hold (no geometry, no objects), recursively.
    bool isPropertyListValue() const;

    // Numbers convert among themselves; a string is read as its leading number (as the
    // platform's integerValue); anything else gives 0 / false.
    int64_t toInt() const;
    double toDouble() const;
    bool toBool() const;
    // A string as it is; a number as its text; null and others give "".
    std::string toString() const;
    const fnd::Data& toData() const;
    NSDate toDate() const;
    CGPoint toPoint() const;
    CGSize toSize() const;
    CGRect toRect() const;
    UIEdgeInsets toEdgeInsets() const;
    NSRange toRange() const;
    const Array& toArray() const;
    const Dictionary& toDictionary() const;
    Ref<NSObject> toObject() const;
    template <class T>
    T* object() const {
        if (!isObject()) return nullptr;
        return dynamic_cast<T*>(std::get<Ref<NSObject>>(m_v).get());
    }

    // Dictionary member, or a null value.
    const Value& operator[](std::string_view key) const;
    // Readable form for logs and failures (plist-like).
    std::string description() const;

    bool operator==(const Value& o) const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, fnd::Data, NSDate, CGPoint,
                 CGSize, CGRect, UIEdgeInsets, NSRange, Array, Dictionary, Ref<NSObject>>
        m_v;
};

inline Value toValue(bool v) { return Value(v); }
inline Value toValue(int v) { return Value(v); }
inline Value toValue(int64_t v) { return Value(v); }
inline Value toValue(uint64_t v) { return Value(v); }
inline Value toValue(unsigned v) { return Value(v); }
inline Value toValue(double v) { return Value(v); }
inline Value toValue(const std::string& v) { return Value(v); }
inline Value toValue(const char* v) { return Value(v); }
inline Value toValue(const Data& v) { return Value(v); }
inline Value toValue(const NSDate& v) { return Value(v); }
inline Value toValue(CGPoint v) { return Value(v); }
inline Value toValue(CGSize v) { return Value(v); }
inline Value toValue(CGRect v) { return Value(v); }
inline Value toValue(UIEdgeInsets v) { return Value(v); }
inline Value toValue(NSRange v) { return Value(v); }
inline Value toValue(const Value& v) { return v; }
inline Value toValue(const Array& v) { return Value(v); }
inline Value toValue(const Dictionary& v) { return Value(v); }
template <class U>
Value toValue(const Ref<U>& v) {
    return Value(Ref<NSObject>(v));
}
template <class U>
Value toValue(const std::vector<Ref<U>>& v) {
    Array a;
    a.reserve(v.size());
    for (const auto& r : v) a.push_back(Value(Ref<NSObject>(r)));
    return Value(std::move(a));
}
inline Value toValue(const std::vector<std::string>& v) {
    Array a(v.begin(), v.end());
    return Value(std::move(a));
}

}  // namespace fnd
