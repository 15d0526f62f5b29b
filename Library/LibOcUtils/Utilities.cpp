#include "Library/LibOcUtils/Utilities.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/String.h"
#include "Platform/Foundation/UserDefaults.h"

namespace {
constexpr const char* kDeviceIdentifierKey = "classroom.ios.tessarin.uuid";
constexpr size_t kIdentifierDigits = 32;
constexpr size_t kAddressBytes = 6;
constexpr unsigned kLogLevel = 3;
constexpr unsigned kLogModule = 10;

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A stored identifier we can derive a non-zero address from; anything else is made anew.
bool isUsableIdentifier(const std::string& text) {
    if (text.size() != kIdentifierDigits || !std::all_of(text.begin(), text.end(), isUpperHex)) {
        return false;
    }
    return text.find_first_not_of('0') < 2 * kAddressBytes;
}

std::string newIdentifier() {
    std::string text = UIDevice::currentDevice().identifierForVendor()->UUIDString();
    std::erase(text, '-');
    if (isUsableIdentifier(text)) return text;
    text = NSUUID::UUID()->UUIDString();  // the vendor identifier would give a zero address
    std::erase(text, '-');
    return text;
}

uint8_t hexValue(char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); }
}  // namespace

std::string Utilities::dateWhitLocaleIdentifier(
    const NSDate& date, const std::optional<std::string>& localeIdentifier) {
    auto formatter = fnd::make<NSDateFormatter>();
    formatter->setDateStyle(NSDateFormatterMediumStyle);
    formatter->setTimeStyle(NSDateFormatterMediumStyle);
    formatter->setLocale(NSLocale::localeWithLocaleIdentifier(localeIdentifier.value_or("en")));
    return formatter->stringFromDate(date);
}

std::string Utilities::formatFileSize(int64_t bytes) {
    constexpr int64_t kK = 1024, kM = kK * 1024, kG = kM * 1024;
    const double n = static_cast<double>(bytes);
    if (bytes < kK) return fnd::stringWithFormat("%ld B", bytes);
    if (bytes < kM) return fnd::stringWithFormat("%.2f K", n / kK);
    if (bytes < kG) return fnd::stringWithFormat("%.2f M", n / kM);
    return fnd::stringWithFormat("%.2f G", n / kG);
}

void Utilities::utf16StrLengthFromNSString(uint16_t* buffer, int64_t length,
                                           const std::string& text) {
    if (!buffer || length <= 0) return;
    std::memset(buffer, 0, static_cast<size_t>(length));
    CConvertUTF::UTF8ToUTF16(
        reinterpret_cast<unsigned short*>(buffer), static_cast<long>(length / 2),
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<long>(text.size()));
}

namespace {
// The identifier and whether the user defaults hold it on storage.
std::pair<std::string, bool> storedIdentifier() {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    if (auto stored = defaults.stringForKey(kDeviceIdentifierKey);
        stored && isUsableIdentifier(*stored)) {
        return {*stored, defaults.synchronize()};
    }
    std::string made = newIdentifier();
    defaults.setObjectForKey(fnd::Value(made), kDeviceIdentifierKey);
    return {made, defaults.synchronize()};
}
}  // namespace

std::string Utilities::UUId() { return storedIdentifier().first; }

bool Utilities::getMacAddressSize(uint8_t* buffer, int64_t size) {
    if (!buffer || size < static_cast<int64_t>(kAddressBytes)) return false;
    std::memset(buffer, 0, static_cast<size_t>(size));
    // The platform's system version is never below 7, so the address always comes from the
    // identifier and never from a network interface.
    const auto [identifier, stored] = storedIdentifier();
    for (size_t i = 0; i < kAddressBytes; ++i) {
        buffer[i] = static_cast<uint8_t>(hexValue(identifier[2 * i]) << 4 |
                                         hexValue(identifier[2 * i + 1]));
    }
    ORV_LOG(kLogLevel, kLogModule, "macAddress[%02x:%02x:%02x:%02x:%02x:%02x]", buffer[0],
            buffer[1], buffer[2], buffer[3], buffer[4], buffer[5]);
    return stored;
}
