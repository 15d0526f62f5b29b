// The announcement envelope, its JSON keys and the address and SMB helpers, as tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibCloud/AnnouncementFormat.h"
#include "tools/cloudbox-sim/CloudBoxSim.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> head, const std::string& tail = "") {
    std::vector<uint8_t> out(head);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

const std::string kJson15 = R"({"hwid":"H1"}  )";  // 15 bytes

struct EnvelopeCase {
    const char* name;
    std::vector<uint8_t> datagram;
    AnnouncementDrop drop;
    std::string message;
};

std::vector<uint8_t> Padded(uint32_t length, size_t total) {
    std::vector<uint8_t> out = WriteAnnouncementDatagram(kJson15);
    out[4] = static_cast<uint8_t>(length >> 24);
    out[5] = static_cast<uint8_t>(length >> 16);
    out[6] = static_cast<uint8_t>(length >> 8);
    out[7] = static_cast<uint8_t>(length);
    out.resize(total, ' ');
    out.resize(std::min(total, cloud::kAnnounceReadBytes));  // what the receiver reads
    return out;
}

TEST(AnnouncementEnvelope, TheSimulatedBoxWritesItsOwnEnvelope) {
    EXPECT_EQ(BoxAnnouncementDatagram(kJson15),
              Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0, 0, 0, 0x0F}, kJson15));
}

TEST(AnnouncementEnvelope, UnpacksOrDropsEachCase) {
    const std::vector<EnvelopeCase> cases = {
        {"fifteen_bytes_of_json", Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0, 0, 0, 0x0F}, kJson15),
         AnnouncementDrop::None, kJson15},
        {"little_endian_magic", Bytes({0x4D, 0x3C, 0x2B, 0x1A, 0, 0, 0, 0x0F}, kJson15),
         AnnouncementDrop::BadMagic, ""},
        {"length_zero", Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0, 0, 0, 0}, kJson15),
         AnnouncementDrop::None, ""},
        {"seven_bytes", Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0, 0, 0}), AnnouncementDrop::TooShort, ""},
        {"empty", {}, AnnouncementDrop::TooShort, ""},
        {"length_past_the_datagram", Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0, 0, 0, 0x10}, kJson15),
         AnnouncementDrop::LengthTooLarge, ""},
        {"length_all_ones", Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0xFF, 0xFF, 0xFF, 0xFF}, kJson15),
         AnnouncementDrop::LengthTooLarge, ""},
        {"1500_bytes_read_to_1024", Padded(15, 1500), AnnouncementDrop::None, kJson15},
        {"1500_bytes_claiming_all", Padded(1492, 1500), AnnouncementDrop::LengthTooLarge, ""},
        {"1024_bytes_claiming_all_read", Padded(1016, 1500), AnnouncementDrop::None,
         kJson15 + std::string(1016 - 15, ' ')},
        {"text_ends_at_nul", Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0, 0, 0, 5}, std::string("ab\0cd", 5)),
         AnnouncementDrop::None, "ab"},
    };
    for (const EnvelopeCase& c : cases) {
        MulticastPkg pkg;
        EXPECT_EQ(UnpackAnnouncement(c.datagram, pkg), c.drop) << c.name;
        if (c.drop == AnnouncementDrop::None) {
            EXPECT_EQ(pkg.magic, cloud::kAnnounceMagic) << c.name;
            EXPECT_EQ(pkg.message, c.message) << c.name;
        }
    }
}

TEST(AnnouncementEnvelope, WriterMatchesTheHeaderExample) {
    const std::vector<uint8_t> datagram = WriteAnnouncementDatagram(kJson15);
    EXPECT_EQ(datagram, Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0, 0, 0, 0x0F}, kJson15));
}

struct ParseCase {
    const char* name;
    std::string json;
    bool accepted;
    AP_Entity_Struct expected;  // only when accepted
};

AP_Entity_Struct Box(std::string hwid, std::string ip = "", std::string mask = "",
                     std::string mode = "", std::string smb = "") {
    AP_Entity_Struct box;
    box.m_strHWID = std::move(hwid);
    box.m_strIp = std::move(ip);
    box.m_strMask = std::move(mask);
    box.m_strMode = std::move(mode);
    box.m_strSmbStatus = std::move(smb);
    return box;
}

TEST(AnnouncementJson, ReadsTheKeysOrIgnoresTheAnnouncement) {
    AP_Entity_Struct full = Box("H1", "192.168.1.9", "255.255.255.0", "routed-AP", "0,1");
    full.m_strHostName = "box";
    full.m_strDescription = "lab";
    full.m_listMac = {"aa", "bb"};
    const std::vector<ParseCase> cases = {
        {"all_keys",
         R"({"hwid":"H1","hostname":"box","description":"lab","mode":"routed-AP",
             "samba_state":"0,1","ip_list":["10.0.0.5:255.255.255.0","192.168.1.9:255.255.255.0"],
             "mac_list":["aa","bb"],"other":[1,2]})",
         true, full},
        {"ip_without_colon", R"({"hwid":"H1","ip_list":["192.168.1.9"]})", true,
         Box("H1", "192.168.1.9", "192.168.1.9")},
        {"ip_list_not_an_array", R"({"hwid":"H1","ip_list":"1.2.3.4:255.0.0.0"})", true, Box("H1")},
        {"smb_management_off", R"({"hwid":"H1","smb_mgnt":"0","samba_state":"1,1"})", true,
         Box("H1", "", "", "", "-2")},
        {"network_management_off", R"({"hwid":"H1","net_mgnt":"0","mode":"bridge"})", true,
         Box("H1", "", "", "0")},
        {"numbers_and_null_as_text", R"({"hwid":42,"mode":true,"samba_state":null})", true,
         Box("42", "", "", "true")},
        {"comments_allowed", "// a box\n{\"hwid\":\"H1\" /* id */}", true, Box("H1")},
        {"array_where_text_expected", R"({"hwid":"H1","hostname":["a"]})", false, {}},
        {"object_where_text_expected", R"({"hwid":"H1","description":{"a":1}})", false, {}},
        {"array_inside_ip_list", R"({"hwid":"H1","ip_list":[["1.2.3.4"]]})", false, {}},
        {"empty_hwid", R"({"hwid":"","hostname":"x"})", false, {}},
        {"missing_hwid", R"({"hostname":"x"})", false, {}},
        {"root_is_an_array", R"([{"hwid":"H1"}])", false, {}},
        {"not_json", "{\"hwid\":", false, {}},
        {"empty_text", "", false, {}},
        {"nested_1001_deep", std::string(1001, '['), false, {}},
        {"hwid_beside_1000_arrays",
         R"({"hwid":"H1","x":)" + std::string(1000, '[') + std::string(1000, ']') + "}",
         false,
         {}},
    };
    for (const ParseCase& c : cases) {
        AP_Entity_Struct box;
        ASSERT_EQ(ParseAnnouncement(c.json, box), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(box, c.expected) << c.name;
        }
    }
}

TEST(CloudHelpers, SmbStatusTable) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0,1", "1"}, {"1,0", "0"}, {"2,0", "1"}, {"2,1", "0"}, {"2,2", "-1"},
        {",0", "-1"}, {"5", "-1"},  {"-2", "-2"}, {"-1", "-1"}, {"", "-1"}};
    for (const auto& [raw, status] : cases) EXPECT_EQ(getSmbStatus(raw), status) << raw;
}

TEST(CloudHelpers, SameNetworkSegmentTable) {
    struct Case {
        const char* a;
        const char* mask;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"192.168.1.1", "255.255.255.0", "192.168.1.200", 1},
        {"192.168.1.1", "255.255.255.0", "192.168.2.200", 0},
        {"300.1.1.1", "255.255.255.0", "192.168.1.200", -1},
        {"192.168.1.1", "255.255.255.0", "300.1.1.1", -1},
        {"192.168.1.1", "255.255.0", "192.168.1.2", -1},
        {nullptr, "255.255.255.0", "192.168.1.2", 0},
        {"192.168.1.1", "255.255.255.0", nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameNetworkSegment(c.a, c.mask, c.b), c.expected)
            << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
    }
}

TEST(CloudHelpers, JudgeIpReadsLikeAtoi) {
    struct Case {
        const char* text;
        bool ok;
        IP_Struct::IpAdress_Struct numbers;
    };
    const Case cases[] = {
        {"192.168.1.7", true, {{192, 168, 1, 7}}},
        {"192.168.1.7:24", true, {{192, 168, 1, 7}}},
        {" -5.+1.0x2.9", true, {{-5, 1, 0, 9}}},
        {"1.2.3", false, {{1, 2, 3, 0}}},  // fewer than three dots: earlier numbers stay
        {"1.", false, {{1, 0, 0, 0}}},
        {"", false, {{0, 0, 0, 0}}},
        {"256.1.1.1", false, {{0, 0, 0, 0}}},
        {"1.2.999.4", false, {{1, 2, 0, 0}}},
        {"99999999999999999999.1.1.1", false, {{0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        IP_Struct::IpAdress_Struct out;
        EXPECT_EQ(JudgeIp(c.text, &out), c.ok) << c.text;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out.n[i], c.numbers.n[i]) << c.text << " #" << i;
    }
    EXPECT_FALSE(JudgeIp(nullptr, nullptr));
    EXPECT_TRUE(JudgeIp("10.0.0.1", nullptr));
}

}  // namespace
