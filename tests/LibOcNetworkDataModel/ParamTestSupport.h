// Helpers for the bytes-to-properties tables: build a parameter object by its registered
// class name from an exactly sized heap copy of the bytes (so the address sanitizer sees any
// read past them), and print chosen properties as one line to compare with a row's text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Library/LibOcNetworkDataModel/EventDataClass.h"
#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"

// Builds `className` from the first `size` bytes; nullptr when the class refused them.
inline fnd::Ref<EventDataClass> BuildParam(const std::string& className,
                                           const std::vector<uint8_t>& bytes, size_t size) {
    RegisterEventDataClasses();
    const NSClass* cls = NSClassFromString(className);
    if (cls == nullptr) return nullptr;
    fnd::Ref<EventDataClass> object = fnd::cast<EventDataClass>(cls->alloc());
    if (!object) return nullptr;
    std::unique_ptr<uint8_t[]> exact(size != 0 ? new uint8_t[size] : nullptr);
    if (size != 0) std::copy(bytes.begin(), bytes.begin() + static_cast<long>(size), exact.get());
    if (object->initWithBufferSize(exact.get(), static_cast<uint32_t>(size)) == nullptr)
        return nullptr;
    return object;
}

inline std::string Hex(const uint8_t* bytes, size_t count) {
    if (bytes == nullptr) return "none";
    std::string text;
    char pair[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

namespace param_test {
inline void Put(std::ostringstream& out, const std::string& v) { out << v; }
inline void Put(std::ostringstream& out, const char* v) { out << v; }
inline void Put(std::ostringstream& out, bool v) { out << (v ? "true" : "false"); }
inline void Put(std::ostringstream& out, const fnd::Value& v) {
    out << (v.isNull() ? std::string("null") : v.toString());
}
template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
void Put(std::ostringstream& out, T v) {
    if constexpr (sizeof(T) == 1) {
        out << static_cast<int>(v);
    } else {
        out << v;
    }
}
template <class T>
void Put(std::ostringstream& out, const fnd::Ref<T>& v) {
    out << (v ? "object" : "none");
}
}  // namespace param_test

// The values joined by "|".
template <class... A>
std::string Join(const A&... values) {
    std::ostringstream out;
    bool first = true;
    ((out << (first ? "" : "|"), param_test::Put(out, values), first = false), ...);
    return out.str();
}

// One row: a class, its full record, and the properties it shows with all bytes and with
// one byte fewer than its record (0 recordSize: any length is a whole record).
struct ParamCase {
    std::string label;
    std::string className;
    std::vector<uint8_t> bytes;
    size_t recordSize;
    std::function<std::string(EventDataClass*)> summary;
    std::string full;
    std::string shortened;
};

inline void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.label; }

#define SUMMARY(Class, ...)                     \
    [](EventDataClass* object) -> std::string { \
        auto* p = dynamic_cast<Class*>(object); \
        if (p == nullptr) return "not " #Class; \
        return Join(__VA_ARGS__);               \
    }

// Runs a table: every row from its full bytes, and from one byte short of its record.
inline void RunParamTable(const std::vector<ParamCase>& table) {
    for (const ParamCase& c : table) {
        SCOPED_TRACE(c.label);
        fnd::Ref<EventDataClass> full = BuildParam(c.className, c.bytes, c.bytes.size());
        ASSERT_TRUE(full) << c.className;
        EXPECT_EQ(full->className(), c.className);
        EXPECT_EQ(c.summary(full.get()), c.full);
        if (c.recordSize == 0) continue;
        ASSERT_LE(c.recordSize, c.bytes.size());
        fnd::Ref<EventDataClass> cut = BuildParam(c.className, c.bytes, c.recordSize - 1);
        ASSERT_TRUE(cut);
        EXPECT_EQ(c.summary(cut.get()), c.shortened) << "short by one byte";
        fnd::Ref<EventDataClass> none = BuildParam(c.className, c.bytes, 0);
        ASSERT_TRUE(none);
        EXPECT_EQ(c.summary(none.get()), c.shortened) << "no bytes";
    }
}
