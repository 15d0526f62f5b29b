#include "Library/LibCloud/ApInfo.h"

#include <cstdint>

#include "Platform/Foundation/String.h"

namespace {
std::string Checked(const std::string& text) { return IsValidUtf8(text) ? text : std::string(); }
}  // namespace

bool IsValidUtf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        size_t extra = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (extra > bytes.size() - i - 1) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = value << 6 | (next & 0x3F);
        }
        if ((extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000) ||
            (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

fnd::Ref<ApInfo> ApInfo::fromRecord(const AP_Entity_Struct& record) {
    auto info = fnd::make<ApInfo>();
    info->m_hostName = Checked(record.m_strHostName);
    info->m_hwid = Checked(record.m_strHWID);
    info->m_accountName = Checked(record.m_strAccountName);
    info->m_password = Checked(record.m_strPassword);
    info->m_lastLoginIp = Checked(record.m_strLastLoginIp);
    info->m_ip = Checked(record.m_strIp);
    info->m_description = Checked(record.m_strDescription);
    info->m_mode = Checked(record.m_strMode);
    return info;
}

void ApInfo::changeInfoWithAnotherAP(const ApInfo* other) {
    if (other == nullptr) return;
    m_hostName = other->m_hostName;
    m_description = other->m_description;
    m_mode = other->m_mode;
}

std::string ApInfo::description() const {
    return fnd::stringWithFormat("apInfo{hostname:%@, IP:%@, workmode:%@, hwid:%@, description:%@}",
                                 m_hostName, m_ip, m_mode, m_hwid, m_description);
}
