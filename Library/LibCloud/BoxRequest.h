// The shape every box request shares: a class name, a method, a relative path, whether the
// token goes along, and a table of form fields, each naming the wire key and the member it
// is read from. Asking for the path fills dataDic from the table, so a request class is its
// members and two declarations, and the wire form of all of them is made in one place.
// Thread: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Library/LibCloud/CloudBaseReq.h"

struct RequestShape {
    const char* name;
    const char* method;  // "GET" or "POST"
    const char* path;    // relative to http://<box>/cloud/
    bool withToken;
};

inline constexpr const char* kGet = "GET";
inline constexpr const char* kPost = "POST";
inline constexpr bool kWithToken = true;
inline constexpr bool kNoToken = false;

// One form field of request R. A text is always sent, an optional text only when set, a
// yes/no value as one of its two texts, a number in decimal, a list joined by "," (an empty
// list only when evenEmpty).
template <class R>
struct FormField {
    using Member = std::variant<std::string R::*, OptText R::*, bool R::*, int64_t R::*,
                                std::vector<std::string> R::*>;
    const char* wire;
    Member member;
    std::array<const char*, 2> yesNo{"1", "0"};
    bool evenEmpty = false;
};

// R derives from BoxRequest<R> and declares `static constexpr RequestShape kShape` and, when
// it sends fields, `static constexpr Field kForm[]` after the members it names.
template <class R>
class BoxRequest : public CloudBaseReq {
public:
    using Field = FormField<R>;

    const char* className() const override { return R::kShape.name; }
    std::string getHttpMethod() const override { return R::kShape.method; }
    std::string getRelativeURLStr() override {
        if (R::kShape.withToken) addTokenToDic();
        if constexpr (requires { R::kForm; }) {
            const R& self = static_cast<const R&>(*this);
            for (const Field& field : R::kForm) {
                std::visit([&](auto member) { put(field, self.*member); }, field.member);
            }
        }
        return R::kShape.path;
    }

private:
    void put(const Field& f, const std::string& value) { dataDic[f.wire] = value; }
    void put(const Field& f, const OptText& value) { setIfPresent(f.wire, value); }
    void put(const Field& f, bool value) { dataDic[f.wire] = value ? f.yesNo[0] : f.yesNo[1]; }
    void put(const Field& f, int64_t value) { dataDic[f.wire] = std::to_string(value); }
    void put(const Field& f, const std::vector<std::string>& list) {
        if (!list.empty() || f.evenEmpty) dataDic[f.wire] = join(list);
    }
};
