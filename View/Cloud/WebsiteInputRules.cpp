#include "View/Cloud/WebsiteInputRules.h"

#include <regex>

namespace website_input {
namespace {

// With a scheme, or a bare host; each: host, dot, a last label of 2 to 4 letters, port, path.
constexpr const char* kUrlPattern =
    R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|([a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))";

const std::regex& urlRegex() {
    static const std::regex compiled(kUrlPattern, std::regex::ECMAScript);
    return compiled;
}

}  // namespace

bool isWebsiteUrl(const std::string& text) {
    return text.size() <= kMaxCheckedUrlBytes && std::regex_match(text, urlRegex());
}

bool acceptsFieldChange(const std::string& current, const std::string& replacement) {
    return current.size() < kFieldByteLimit || replacement.empty();
}

}  // namespace website_input
