// Utilities: small class operations of the views: date and file-size texts, UTF-16 buffers,
// image files, and the device's identifier with the 6-byte address derived from it.
// Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Date.h"

class UIImage;

class Utilities {
public:
    // Medium date and time styles in the locale, "en" when none.
    static std::string dateWhitLocaleIdentifier(const NSDate& date,
                                                const std::optional<std::string>& localeIdentifier);
    // "1023 B", "1.50 K", "1024.00 M", "1.00 G".
    static std::string formatFileSize(int64_t bytes);
    // Clears `length` bytes of the buffer and writes the text as UTF-16 into them (at most
    // length / 2 units, so the conversion never passes the cleared bytes).
    static void utf16StrLengthFromNSString(uint16_t* buffer, int64_t length,
                                           const std::string& text);
    // PNG for the extension "png", else JPEG at the strongest compression, written through a
    // temporary file. True only when the write succeeded. Defined in LibOcCustom, which
    // encodes through Graphics: link it to call this.
    static bool saveImageToFileAtPath(const UIImage* image, const std::string& path);

    // The device's identifier: 32 upper-case hexadecimal digits, made once and kept in the user
    // defaults under "classroom.ios.tessarin.uuid".
    static std::string UUId();
    static std::string serialNumber() { return UUId(); }
    // Fills the first 6 bytes with the first 12 digits of the identifier after clearing `size`
    // bytes. False, touching nothing, for no buffer or a size below 6; false too when the
    // identifier cannot be stored (the bytes are then the unstored identifier's, never zeros).
    static bool getMacAddressSize(uint8_t* buffer, int64_t size);
};
