// The box's JSON answers as models. Every reader takes any JSON value and never throws: a
// missing key leaves a text absent and a number 0, a number fills a text with its decimal
// text, and a numeric text fills a number. Wire names keep the box's spelling.
// Plain values; any thread.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/UserDefaults.h"

using OptText = std::optional<std::string>;

struct CloudBaseResponse {
    OptText errorcode;
    OptText message;
    OptText res;

    static CloudBaseResponse fromJson(const Json::Value& json);
};

// One website of the white or the black list; archived as a keyed record.
class ListData : public NSObject, public NSCoding {
public:
    OptText name;
    OptText url;

    static fnd::Ref<ListData> fromJson(const Json::Value& json);
    Json::Value toJson() const;
    void encodeWithCoder(NSCoder& coder) const override;
    NSObject* initWithCoder(const NSCoder& coder) override;
    static void registerArchiveClass();  // before unarchiving
};

struct WhiteListResp : CloudBaseResponse {
    int64_t total = 0;
    int64_t pageMax = 0;
    std::optional<std::vector<fnd::Ref<ListData>>> list;  // absent when the answer has none

    static WhiteListResp fromJson(const Json::Value& json);
};

// Yes/no fields hold "Y" for yes; anything else is no.
struct DeviceData {
    OptText name;
    OptText mac_address;
    OptText is_class;
    OptText is_forbidden;
    OptText is_localhost;
    OptText is_no_limit;
    OptText is_online;

    static DeviceData fromJson(const Json::Value& json);
    Json::Value toJson() const;
    static bool isYes(const OptText& flag) { return flag && *flag == "Y"; }
};

struct DeviceMgrResp : CloudBaseResponse {
    int64_t total = 0;
    int64_t deviceStatusVersion = 0;  // "onlinenum" on the wire
    std::optional<std::vector<DeviceData>> list;

    static DeviceMgrResp fromJson(const Json::Value& json);
};

struct SMBAccountInfo {
    OptText name;                   // "Name"
    OptText nickName;               // "Nickname"
    OptText type;                   // "Type"
    OptText password;               // "Password"; never logged
    OptText fileSizeStr;            // "Filesize", as the box words it
    int64_t noConvertFileSize = 0;  // "NoCovertFilesize"

    static SMBAccountInfo fromJson(const Json::Value& json);
};

struct ClassMember {
    OptText userName;
    OptText ip;
    OptText mac;

    static ClassMember fromJson(const Json::Value& json);
    Json::Value toJson() const;  // absent values left out
};

// Declared for completeness: the box-info answer goes on to discovery as text.
struct CloudBoxInfo {
    OptText descriptor;
    OptText host_name;
    OptText hwid;
    OptText mode;
    std::vector<std::string> ip_list;
    std::vector<std::string> mac_list;

    static CloudBoxInfo fromJson(const Json::Value& json);
};

namespace cloudjson {
OptText text(const Json::Value& object, const char* key);
int64_t integer(const Json::Value& object, const char* key);
}  // namespace cloudjson
