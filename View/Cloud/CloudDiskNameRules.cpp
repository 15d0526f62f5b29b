#include "View/Cloud/CloudDiskNameRules.h"

#include "Library/LibCloud/CommonUtils.h"

namespace cloud_disk {

std::string trimmedName(const std::string& text) {
    constexpr const char* kBlanks = " \t";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::optional<std::string> typedNameRefusal(const std::string& text) {
    std::string message;
    if (!CommonUtils::isFileNameValidErrorMsg(&text, &message)) return message;
    return std::nullopt;
}

std::optional<std::string> nameRefusal(const std::string& name) {
    if (std::optional<std::string> refused = typedNameRefusal(name)) return refused;
    if (name == "." || name == "..") return CommonUtils::cirraneText("dotNameNotSupported");
    return std::nullopt;
}

}  // namespace cloud_disk
