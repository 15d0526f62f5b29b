#include "Library/LibOcUtils/UIColorUtils.h"

#include <algorithm>
#include <cctype>

#include "Platform/Foundation/String.h"

namespace {
constexpr size_t kDigits = 8;  // AARRGGBB, counted in UTF-16 units as the platform's texts are

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The component at `index` (0 alpha .. 3 blue); a pair that is not hexadecimal reads as 0.
float component(const std::u16string& digits, size_t index) {
    const int high = hexDigit(digits[2 * index]);
    const int low = hexDigit(digits[2 * index + 1]);
    if (high < 0 || low < 0) return 0;
    return static_cast<float>(high * 16 + low) / 255.0f;
}
}  // namespace

fnd::Ref<UIColor> UIColorUtils::colorWithHexString(const std::string& text) {
    std::string upper = fnd::trimWhitespaceAndNewlines(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::u16string hex = fnd::toUTF16(upper);
    if (hex.size() < kDigits) return UIColor::whiteColor();
    if (hex.front() == u'#') hex.erase(0, 1);
    if (hex.size() != kDigits) return UIColor::whiteColor();
    return UIColor::colorWithRedGreenBlueAlpha(component(hex, 1), component(hex, 2),
                                               component(hex, 3), component(hex, 0));
}
