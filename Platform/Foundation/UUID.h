// NSUUID: a random (version 4) identifier and its 36-character upper-case text. Immutable.
#pragma once

#include "Platform/Foundation/Object.h"

#include <array>
#include <cstdint>
#include <string>

class NSUUID : public NSObject {
public:
    static fnd::Ref<NSUUID> UUID();  // version 4 from getrandom
    // nullptr unless the text is 8-4-4-4-12 hexadecimal digits.
    static fnd::Ref<NSUUID> initWithUUIDString(const std::string& text);
    std::string UUIDString() const;
    void getUUIDBytes(uint8_t out[16]) const;
    const std::array<uint8_t, 16>& bytes() const { return m_bytes; }
    bool isEqual(const NSObject* other) const override;
    std::string description() const override { return UUIDString(); }

private:
    std::array<uint8_t, 16> m_bytes{};
};
