#include <strings.h>

#include <ctime>
#include <string_view>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Bundle.h"

namespace {

constexpr unsigned kLogModule = 9;  // the cloud-box client
constexpr int64_t kMaxInputBytes = 64;

// UTF-16 units of UTF-8 text; a malformed byte counts as one unit of its own value.
std::vector<uint16_t> Utf16Units(const std::string& text) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        if (length == 0 || length > text.size() - i) {
            units.push_back(c);
            ++i;
            continue;
        }
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) code = (code << 6) | (text[i + k] & 0x3F);
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(code));
        }
        i += length;
    }
    return units;
}

// Letters, digits and the underscore only: what an account name may hold. Checked by hand, as a
// regular expression is the slowest thing in this library to compile and these rules are simple.
bool IsAccountText(const std::string& text) {
    for (const unsigned char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '_'))
            return false;
    return true;
}

// One to three digits of a value up to 255; leading zeros allowed ("007").
bool IsIpOctet(std::string_view part) {
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

bool Reject(std::string* errorMsg, const char* key) {
    if (errorMsg) *errorMsg = CommonUtils::cirraneText(key);
    return false;
}

bool EndsWith(const std::string& text, const char* end) {
    const std::string tail = end;
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string CommonUtils::cirraneText(const std::string& key) {
    auto path = NSBundle::mainBundle()->pathForResourceOfType("Cirrane", "bundle");
    NSBundle* bundle = path ? NSBundle::bundleWithPath(*path) : nullptr;
    return bundle ? bundle->localizedStringForKeyValueTable(key, "", "Cirrane") : key;
}

int64_t CommonUtils::bytesOfString(const std::string& text) {
    int64_t count = 0;
    for (uint16_t u : Utf16Units(text)) count += ((u & 0xFF) != 0) + ((u >> 8) != 0);
    return count;
}

bool CommonUtils::includeChinese(const std::string& text) {
    for (uint16_t u : Utf16Units(text)) {
        if (u > 0x4E00 && u < 0x9FFF) return true;
    }
    return false;
}

bool CommonUtils::isAccountValidErrorMsg(const std::string& text, std::string* errorMsg) {
    const bool valid = text.size() >= 4 && text.size() <= 64 && IsAccountText(text);
    ORV_LOG(3, kLogModule, "%s", valid ? "account is valid" : "account is invalid");
    return valid || Reject(errorMsg, "accountRegulation");
}

bool CommonUtils::isAccountInputtingValidErrorMsg(const std::string& text, std::string* errorMsg) {
    const bool valid =
        bytesOfString(text) <= kMaxInputBytes && text.size() <= 64 && IsAccountText(text);
    ORV_LOG(3, kLogModule, "%s", valid ? "account is valid" : "account is invalid");
    return valid || Reject(errorMsg, "accountRegulation");
}

bool CommonUtils::isPasswordValidErrorMsg(const std::string& text, std::string* errorMsg) {
    const bool valid =
        !text.empty() && bytesOfString(text) <= kMaxInputBytes && !includeChinese(text);
    return valid || Reject(errorMsg, "passwordRegulation");
}

bool CommonUtils::isNicknameValidErrorMsg(const std::string& text, std::string* errorMsg) {
    const int64_t bytes = bytesOfString(text);
    const bool valid = text.empty() || (bytes >= 4 && bytes <= kMaxInputBytes);
    return valid || Reject(errorMsg, "nicknameRegulation");
}

bool CommonUtils::isNicknameInputtingValidErrorMsg(const std::string& text, std::string* errorMsg) {
    return bytesOfString(text) <= kMaxInputBytes || Reject(errorMsg, "nicknameRegulation");
}

bool CommonUtils::isFileNameValidErrorMsg(const std::string* name, std::string* errorMsg) {
    if (!name || name->empty()) return Reject(errorMsg, "nameIsEmpty");
    if (name->find_first_of("\t/\\:*?\"<>|") != std::string::npos) {
        return Reject(errorMsg, "fileNameNotSupportChars");
    }
    return true;
}

bool CommonUtils::isValidatIP(const std::string& text) {
    std::string_view rest = text;
    for (int part = 0; part < 4; ++part) {
        const size_t dot = part < 3 ? rest.find('.') : rest.size();
        if (dot == std::string_view::npos || !IsIpOctet(rest.substr(0, dot))) return false;
        rest = part < 3 ? rest.substr(dot + 1) : std::string_view();
    }
    ORV_LOG(3, kLogModule, "%s", text.c_str());
    return true;
}

bool CommonUtils::isImage(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = fileName.substr(dot + 1);
    return strcasecmp(ext.c_str(), "jpg") == 0 || strcasecmp(ext.c_str(), "png") == 0;
}

const char* CommonUtils::iconNameForFileName(const std::string& f) {
    struct Kind {
        std::vector<const char*> ends;
        const char* icon;
    };
    static const Kind kKinds[] = {
        {{".doc", ".docx"}, "icon_word"}, {{".xls", ".xlsx"}, "icon_excel"},
        {{".ppt", ".pptx"}, "icon_ppt"},  {{".jpg", ".JPG"}, "icon_jpg"},
        {{".png", ".PNG"}, "icon_jpg"},   {{".pdf"}, "icon_pdf"},
        {{".txt"}, "icon_txt"},           {{".mov", ".MOV", ".mp4", ".avi"}, "icon_video"},
        {{".mp3"}, "icon_music"},
    };
    for (const Kind& kind : kKinds) {
        for (const char* end : kind.ends) {
            if (EndsWith(f, end)) return kind.icon;
        }
    }
    return "icon_default";
}

std::string CommonUtils::getDateStrWithDate(int64_t secondsSince1970) {
    const time_t t = static_cast<time_t>(secondsSince1970);
    tm local{};
    localtime_r(&t, &local);
    char text[32];
    strftime(text, sizeof text, "%Y.%m.%d %H:%M:%S", &local);
    return text;
}
