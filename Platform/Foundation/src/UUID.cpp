#include "Platform/Foundation/UUID.h"

#include <sys/random.h>

#include <cstring>

fnd::Ref<NSUUID> NSUUID::UUID() {
    auto u = fnd::make<NSUUID>();
    size_t got = 0;
    while (got < u->m_bytes.size()) {
        const ssize_t n = getrandom(u->m_bytes.data() + got, u->m_bytes.size() - got, 0);
        if (n > 0) got += static_cast<size_t>(n);
    }
    u->m_bytes[6] = static_cast<uint8_t>((u->m_bytes[6] & 0x0F) | 0x40);  // version 4
    u->m_bytes[8] = static_cast<uint8_t>((u->m_bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return u;
}

fnd::Ref<NSUUID> NSUUID::initWithUUIDString(const std::string& text) {
    if (text.size() != 36) return nullptr;
    auto u = fnd::make<NSUUID>();
    size_t byte = 0;
    for (size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return nullptr;
            ++i;
            continue;
        }
        int v[2];
        for (int k = 0; k < 2; ++k) {
            const char c = text[i + static_cast<size_t>(k)];
            if (c >= '0' && c <= '9')
                v[k] = c - '0';
            else if (c >= 'a' && c <= 'f')
                v[k] = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v[k] = c - 'A' + 10;
            else
                return nullptr;
        }
        u->m_bytes[byte++] = static_cast<uint8_t>(v[0] * 16 + v[1]);
        i += 2;
    }
    return u;
}

std::string NSUUID::UUIDString() const {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[m_bytes[i] >> 4];
        out += hex[m_bytes[i] & 15];
    }
    return out;
}

void NSUUID::getUUIDBytes(uint8_t out[16]) const { std::memcpy(out, m_bytes.data(), 16); }

bool NSUUID::isEqual(const NSObject* other) const {
    const auto* o = dynamic_cast<const NSUUID*>(other);
    return o && o->m_bytes == m_bytes;
}
