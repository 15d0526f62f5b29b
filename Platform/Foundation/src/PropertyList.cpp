#include "Platform/Foundation/PropertyList.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Platform/Foundation/String.h"
#include "Platform/Foundation/XmlText.h"

namespace fnd {

namespace {

Ref<NSError> badPlist(const std::string& why) {
    return NSError::errorWithDomainCodeUserInfo(NSCocoaErrorDomain, NSPropertyListReadCorruptError,
                                                {{NSLocalizedDescriptionKey, why}});
}

const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string text(const TiXmlElement* e) {
    const char* t = e->GetText();
    return t ? std::string(t) : std::string();
}

std::optional<Value> parseElement(const TiXmlElement* e, int depth, std::string& why) {
    if (depth > kMaxPropertyListDepth) {
        why = "nested too deeply";
        return std::nullopt;
    }
    const std::string tag = e->ValueStr();
    if (tag == "string") return Value(text(e));
    if (tag == "true") return Value(true);
    if (tag == "false") return Value(false);
    if (tag == "integer") {
        const std::string t = trimWhitespaceAndNewlines(text(e));
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(t.c_str(), &end, 10);
        if (t.empty() || *end != '\0' || errno == ERANGE) {
            why = "bad integer '" + t + "'";
            return std::nullopt;
        }
        return Value(static_cast<int64_t>(v));
    }
    if (tag == "real") {
        const std::string t = trimWhitespaceAndNewlines(text(e));
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        if (t.empty() || *end != '\0') {
            why = "bad real '" + t + "'";
            return std::nullopt;
        }
        return Value(v);
    }
    if (tag == "data") {
        auto d = base64Decode(text(e));
        if (!d) {
            why = "bad base64 data";
            return std::nullopt;
        }
        return Value(std::move(*d));
    }
    if (tag == "date") {
        auto d = parseIso8601(trimWhitespaceAndNewlines(text(e)));
        if (!d) {
            why = "bad date";
            return std::nullopt;
        }
        return Value(*d);
    }
    if (tag == "array") {
        Array a;
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            auto v = parseElement(c, depth + 1, why);
            if (!v) return std::nullopt;
            a.push_back(std::move(*v));
        }
        return Value(std::move(a));
    }
    if (tag == "dict") {
        Dictionary d;
        for (const TiXmlElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (k->ValueStr() != "key") {
                why = "dict entry without a key";
                return std::nullopt;
            }
            const TiXmlElement* v = k->NextSiblingElement();
            if (!v) {
                why = "key without a value";
                return std::nullopt;
            }
            auto parsed = parseElement(v, depth + 1, why);
            if (!parsed) return std::nullopt;
            d[text(k)] = std::move(*parsed);  // a later duplicate wins
            k = v;
        }
        return Value(std::move(d));
    }
    why = "unknown element <" + tag + ">";
    return std::nullopt;
}

void escapeInto(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
}

bool writeValue(std::string& out, const Value& v, int indent, int depth) {
    if (depth > kMaxPropertyListDepth) return false;
    const std::string pad(static_cast<size_t>(indent), '\t');
    char buf[64];
    switch (v.type()) {
        case Value::Type::Bool:
            out += pad + (v.toBool() ? "<true/>\n" : "<false/>\n");
            return true;
        case Value::Type::Int:
            out += pad + "<integer>" + std::to_string(v.toInt()) + "</integer>\n";
            return true;
        case Value::Type::Double:
            std::snprintf(buf, sizeof buf, "%.17g", v.toDouble());
            out += pad + "<real>" + buf + "</real>\n";
            return true;
        case Value::Type::String:
            out += pad + "<string>";
            escapeInto(out, v.toString());
            out += "</string>\n";
            return true;
        case Value::Type::Data:
            out += pad + "<data>" + base64Encode(v.toData()) + "</data>\n";
            return true;
        case Value::Type::Date:
            out += pad + "<date>" + iso8601(v.toDate()) + "</date>\n";
            return true;
        case Value::Type::Array:
            out += pad + "<array>\n";
            for (const Value& e : v.toArray()) {
                if (!writeValue(out, e, indent + 1, depth + 1)) return false;
            }
            out += pad + "</array>\n";
            return true;
        case Value::Type::Dictionary:
            out += pad + "<dict>\n";
            for (const auto& [k, e] : v.toDictionary()) {
                out += pad + "\t<key>";
                escapeInto(out, k);
                out += "</key>\n";
                if (!writeValue(out, e, indent + 1, depth + 1)) return false;
            }
            out += pad + "</dict>\n";
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string base64Encode(const Data& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += kBase64[n & 63];
    }
    if (i < data.size()) {
        const uint32_t n = (data[i] << 16) | (i + 1 < data.size() ? data[i + 1] << 8 : 0);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < data.size() ? kBase64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<Data> base64Decode(std::string_view text) {
    Data out;
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int v = base64Value(c);
        if (v < 0 || padding) return std::nullopt;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

std::string iso8601(const NSDate& date) {
    const time_t t = static_cast<time_t>(std::floor(date.timeIntervalSince1970()));
    tm parts{};
    gmtime_r(&t, &parts);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buf;
}

std::optional<NSDate> parseIso8601(std::string_view s) {
    int y, mo, d, h, mi, sec;
    char z = 0;
    const std::string str(s);
    if (std::sscanf(str.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &z) !=
            7 ||
        z != 'Z') {
        return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60 || h < 0 || mi < 0 ||
        sec < 0) {
        return std::nullopt;
    }
    tm parts{};
    parts.tm_year = y - 1900;
    parts.tm_mon = mo - 1;
    parts.tm_mday = d;
    parts.tm_hour = h;
    parts.tm_min = mi;
    parts.tm_sec = sec;
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(timegm(&parts)));
}

std::optional<Value> readPropertyListFile(const std::string& path, Ref<NSError>* error) {
    auto data = Data::dataWithContentsOfFile(path);
    if (!data) {
        setError(error, NSError::errorWithDomainCodeUserInfo(
                            NSCocoaErrorDomain, NSFileNoSuchFileError,
                            {{NSLocalizedDescriptionKey, "cannot read " + path}}));
        return std::nullopt;
    }
    return NSPropertyListSerialization::propertyListWithData(*data, error);
}

bool writePropertyListFile(const std::string& path, const Value& plist, unsigned mode,
                           Ref<NSError>* error) {
    auto data = NSPropertyListSerialization::dataWithPropertyList(plist, error);
    if (!data) return false;
    if (!data->writeToFileAtomically(path, true, mode)) {
        setError(error, NSError::posixError(errno));
        return false;
    }
    return true;
}

}  // namespace fnd

std::optional<fnd::Value> NSPropertyListSerialization::propertyListWithData(
    const fnd::Data& data, fnd::Ref<NSError>* error) {
    if (data.size() > fnd::kMaxPropertyListBytes) {
        fnd::setError(error, fnd::badPlist("property list larger than the limit"));
        return std::nullopt;
    }
    std::string text(data.begin(), data.end());
    // Property lists are UTF-8 text; anything else is refused whole.
    if (!fnd::isValidUTF8(text)) {
        fnd::setError(error, fnd::badPlist("not UTF-8 text"));
        return std::nullopt;
    }
    // The <plist> root holds the values' own levels.
    constexpr int kMaxNesting = fnd::kMaxPropertyListDepth + 1;
    if (!fnd::xmlNestingWithin(text, kMaxNesting)) {
        fnd::setError(error, fnd::badPlist("nested too deeply"));
        return std::nullopt;
    }
    TiXmlDocument doc;
    if (!fnd::parseXmlText(doc, std::move(text), kMaxNesting)) {
        fnd::setError(error, fnd::badPlist(std::string("XML error: ") + doc.ErrorDesc()));
        return std::nullopt;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "plist" || !root->FirstChildElement()) {
        fnd::setError(error, fnd::badPlist("no <plist> root"));
        return std::nullopt;
    }
    std::string why;
    auto v = fnd::parseElement(root->FirstChildElement(), 0, why);
    if (!v) fnd::setError(error, fnd::badPlist(why));
    return v;
}

std::optional<fnd::Data> NSPropertyListSerialization::dataWithPropertyList(
    const fnd::Value& plist, fnd::Ref<NSError>* error) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    if (!fnd::writeValue(out, plist, 0, 0)) {
        fnd::setError(error, fnd::badPlist("value is not a property list"));
        return std::nullopt;
    }
    out += "</plist>\n";
    return fnd::Data::fromString(out);
}
