#include "Library/LibCloud/AnnouncementFormat.h"

#include <json/value.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "Library/LibCloud/JsonText.h"
#include "Library/LibComm/ByteCursor.h"

namespace {

// A datagram holds at most kAnnounceReadBytes; a box-info answer read the same way is a few
// hundred bytes.
constexpr size_t kMaxAnnouncementText = 64 * 1024;

// The announcement's integers are big-endian, unlike the classroom protocols'.
bool ReadBigEndianU32(CByteReader& reader, uint32_t& value) {
    uint8_t raw[4];
    if (!reader.ReadInto(raw, sizeof raw)) return false;
    value = static_cast<uint32_t>(raw[0]) << 24 | static_cast<uint32_t>(raw[1]) << 16 |
            static_cast<uint32_t>(raw[2]) << 8 | static_cast<uint32_t>(raw[3]);
    return true;
}

void AppendBigEndianU32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A missing key and null read as the empty text; numbers and booleans as their text form;
// an array or an object throws, which ignores the announcement.
std::string TextOf(const Json::Value& root, const char* key) { return root[key].asString(); }

std::vector<std::string> TextsOf(const Json::Value& root, const char* key) {
    std::vector<std::string> texts;
    const Json::Value& list = root[key];
    if (!list.isArray()) return texts;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) texts.push_back(list[i].asString());
    return texts;
}

// atoi's reading without its overflow: values far out of range saturate.
long ReadDecimal(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long value = 0;
    while (*text >= '0' && *text <= '9') {
        if (value < INT_MAX) value = value * 10 + (*text - '0');
        ++text;
    }
    return negative ? -value : value;
}

}  // namespace

AnnouncementDrop UnpackAnnouncement(std::span<const uint8_t> datagram, MulticastPkg& pkg) {
    CByteReader reader(datagram);
    uint32_t magic = 0;
    uint32_t length = 0;
    if (!ReadBigEndianU32(reader, magic) || !ReadBigEndianU32(reader, length)) {
        return AnnouncementDrop::TooShort;
    }
    if (magic != cloud::kAnnounceMagic) return AnnouncementDrop::BadMagic;
    std::span<const uint8_t> text;
    if (length > reader.Remaining() || !reader.Take(length, text)) {
        return AnnouncementDrop::LengthTooLarge;
    }
    pkg.magic = magic;
    pkg.length = length;
    const auto* chars = reinterpret_cast<const char*>(text.data());
    pkg.message.assign(chars, strnlen(chars, text.size()));  // the text ends at a NUL
    return AnnouncementDrop::None;
}

std::vector<uint8_t> WriteAnnouncementDatagram(std::string_view json) {
    std::vector<uint8_t> out;
    out.reserve(cloud::kAnnounceHeaderBytes + json.size());
    AppendBigEndianU32(out, cloud::kAnnounceMagic);
    AppendBigEndianU32(out, static_cast<uint32_t>(json.size()));
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

bool ParseAnnouncement(std::string_view text, AP_Entity_Struct& box) {
    Json::Value root;
    if (cloudjson::readJsonObject(text, kMaxAnnouncementText, root) != cloudjson::JsonError::None) {
        return false;
    }

    AP_Entity_Struct parsed;
    try {
        parsed.m_strHWID = TextOf(root, "hwid");
        if (parsed.m_strHWID.empty()) return false;
        const std::string sambaState = TextOf(root, "samba_state");
        parsed.m_strMode = TextOf(root, "mode");
        const std::vector<std::string> addresses = TextsOf(root, "ip_list");
        if (!addresses.empty()) {
            const std::string& last = addresses.back();
            const size_t colon = last.find(':');
            parsed.m_strIp = last.substr(0, colon);
            parsed.m_strMask = colon == std::string::npos ? last : last.substr(colon + 1);
        }
        parsed.m_strSmbStatus = TextOf(root, "smb_mgnt") == "0" ? "-2" : sambaState;
        if (TextOf(root, "net_mgnt") == "0") parsed.m_strMode = "0";
        parsed.m_strDescription = TextOf(root, "description");
        parsed.m_strHostName = TextOf(root, "hostname");
        parsed.m_listMac = TextsOf(root, "mac_list");
    } catch (const Json::Exception&) {
        return false;
    }
    box = std::move(parsed);
    return true;
}

std::string getSmbStatus(const std::string& raw) {
    if (raw == "-1") return "-1";
    if (raw == "-2") return "-2";
    const size_t comma = raw.find(',');
    if (comma == std::string::npos || comma == 0) return "-1";
    const std::string before = raw.substr(0, comma);
    const std::string after = raw.substr(comma + 1);
    if (before == "0") return "1";
    if (before == "1") return "0";
    if (after == "0") return "1";
    if (after == "1") return "0";
    return "-1";
}

bool JudgeIp(const char* text, IP_Struct::IpAdress_Struct* out) {
    if (text == nullptr) return false;
    const char* start = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*start == '\0') return false;
            const char* dot = std::strchr(start + 1, '.');
            if (dot == nullptr) return false;  // fewer than three dots
            start = dot + 1;
        }
        const long value = ReadDecimal(start);
        if (value > 255) return false;
        if (out != nullptr) out->n[i] = static_cast<int32_t>(value < INT_MIN ? INT_MIN : value);
    }
    return true;
}

int IsSameNetworkSegment(const char* a, const char* mask, const char* b) {
    if (a == nullptr || mask == nullptr || b == nullptr) return 0;
    IP_Struct::IpAdress_Struct first, second, bits;
    if (!JudgeIp(a, &first) || !JudgeIp(b, &second) || !JudgeIp(mask, &bits)) return -1;
    for (int i = 0; i < 4; ++i) {
        if ((first.n[i] & bits.n[i]) != (second.n[i] & bits.n[i])) return 0;
    }
    return 1;
}
