#include "tools/student-sim/DeviceText.h"

#include <algorithm>

UTF16String DeviceUnits(std::string_view text) {
    UTF16String units;
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead >= 0x80 && lead < 0xC0) || length > text.size() - at) {
            ++at;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) c = c << 6 | (text[at + k] & 0x3F);
        at += length;
        if (c < 0x10000) {
            units.push_back(static_cast<unsigned short>(c));
        } else {
            c -= 0x10000;
            units.push_back(static_cast<unsigned short>(0xD800 + (c >> 10)));
            units.push_back(static_cast<unsigned short>(0xDC00 + (c & 0x3FF)));
        }
    }
    return units;
}

void StoreDeviceName(MemberName& field, std::string_view text) {
    const UTF16String units = DeviceUnits(text);
    size_t count = std::min(units.size(), kMemberNameUnits - 1);
    const bool cutPair = count < units.size() && count > 0 && units[count - 1] >= 0xD800 &&
                         units[count - 1] <= 0xDBFF && units[count] >= 0xDC00 &&
                         units[count] <= 0xDFFF;
    if (cutPair) --count;
    field.fill(0);
    std::copy(units.begin(), units.begin() + static_cast<long>(count), field.begin());
}
