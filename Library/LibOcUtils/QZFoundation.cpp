#include "Library/LibOcUtils/QZFoundation.h"

#include <regex>

#include "Platform/Foundation/String.h"

std::optional<std::string> QZFoundation::stringWithByteLength(const uint8_t* bytes, size_t length) {
    if (!bytes && length > 0) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(bytes), length);
    if (!fnd::isValidUTF8(text)) return std::nullopt;
    return text;
}

bool QZFoundation::isValidateMobileNumber(const std::string& text) {
    static const std::regex pattern(R"(^((13[0-9])|(15[^4,\D])|(18[0,0-9])|(17[0-9]))\d{8}$)");
    return std::regex_match(text, pattern);
}

bool QZFoundation::isEmptyObject(const fnd::Value& object) {
    switch (object.type()) {
        case fnd::Value::Type::Null:
            return true;
        case fnd::Value::Type::String:
            return object.toString().empty();
        case fnd::Value::Type::Array:
            return object.toArray().empty();
        case fnd::Value::Type::Dictionary:
            return object.toDictionary().empty();
        default:
            return false;
    }
}

fnd::Value QZFoundation::defaultValue(const fnd::Value& object, const fnd::Value& fallback) {
    return isEmptyObject(object) ? fallback : object;
}
