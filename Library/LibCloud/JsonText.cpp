#include "Library/LibCloud/JsonText.h"

#include <json/reader.h>

#include <exception>
#include <memory>
#include <string>

namespace cloudjson {

const char* describe(JsonError error) {
    switch (error) {
        case JsonError::None:
            return "none";
        case JsonError::TooLarge:
            return "too large";
        case JsonError::Malformed:
            return "not JSON";
        case JsonError::TooDeep:
            return "nested too deep";
        case JsonError::NotObject:
            return "not an object";
    }
    return "unknown";
}

JsonError readJson(std::string_view text, size_t maxBytes, Json::Value& out) {
    out = Json::Value();
    if (text.size() > maxBytes) return JsonError::TooLarge;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // The reader throws rather than fails once this is passed.
    builder["stackLimit"] = kMaxJsonDepth;
    Json::Value parsed;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) {
            return JsonError::Malformed;
        }
    } catch (const Json::Exception&) {
        return JsonError::TooDeep;
    } catch (const std::exception&) {
        return JsonError::Malformed;
    }
    out = std::move(parsed);
    return JsonError::None;
}

JsonError readJsonObject(std::string_view text, size_t maxBytes, Json::Value& out) {
    const JsonError error = readJson(text, maxBytes, out);
    if (error != JsonError::None) return error;
    if (!out.isObject()) {
        out = Json::Value();
        return JsonError::NotObject;
    }
    return JsonError::None;
}

}  // namespace cloudjson
