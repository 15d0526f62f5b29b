#include "Library/LibCloud/CloudModels.h"

#include <charconv>

namespace cloudjson {

OptText text(const Json::Value& object, const char* key) {
    if (!object.isObject() || !object.isMember(key)) return std::nullopt;
    const Json::Value& v = object[key];
    if (v.isString()) return v.asString();
    if (v.isInt64()) return std::to_string(v.asInt64());
    if (v.isUInt64()) return std::to_string(v.asUInt64());
    if (v.isDouble() || v.isBool()) return v.asString();
    return std::nullopt;  // null, arrays and objects fill no text
}

int64_t integer(const Json::Value& object, const char* key) {
    if (!object.isObject() || !object.isMember(key)) return 0;
    const Json::Value& v = object[key];
    if (v.isInt64()) return v.asInt64();
    if (v.isUInt64()) return static_cast<int64_t>(v.asUInt64());
    if (v.isDouble()) {
        double d = v.asDouble();
        return (d > -9.2e18 && d < 9.2e18) ? static_cast<int64_t>(d) : 0;
    }
    if (v.isBool()) return v.asBool() ? 1 : 0;
    if (v.isString()) {
        const std::string s = v.asString();
        int64_t out = 0;
        const char* first = s.data();
        if (!s.empty() && s[0] == '+') ++first;
        std::from_chars(first, s.data() + s.size(), out);  // leading digits; else 0
        return out;
    }
    return 0;
}

}  // namespace cloudjson

using cloudjson::integer;
using cloudjson::text;

namespace {

void put(Json::Value& out, const char* key, const OptText& value) {
    if (value) out[key] = *value;
}

template <class Element, class Read>
std::optional<std::vector<Element>> readList(const Json::Value& json, Read read) {
    if (!json.isObject() || !json.isMember("list") || !json["list"].isArray()) return std::nullopt;
    std::vector<Element> out;
    for (const Json::Value& item : json["list"]) {
        if (item.isObject()) out.push_back(read(item));
    }
    return out;
}

}  // namespace

CloudBaseResponse CloudBaseResponse::fromJson(const Json::Value& json) {
    CloudBaseResponse r;
    r.errorcode = text(json, "errorcode");
    r.message = text(json, "message");
    r.res = text(json, "res");
    return r;
}

fnd::Ref<ListData> ListData::fromJson(const Json::Value& json) {
    auto item = fnd::make<ListData>();
    item->name = text(json, "name");
    item->url = text(json, "url");
    return item;
}

Json::Value ListData::toJson() const {
    Json::Value out(Json::objectValue);
    put(out, "name", name);
    put(out, "url", url);
    return out;
}

void ListData::encodeWithCoder(NSCoder& coder) const {
    if (name) coder.encodeStringForKey(*name, "name");
    if (url) coder.encodeStringForKey(*url, "url");
}

NSObject* ListData::initWithCoder(const NSCoder& coder) {
    name = coder.containsValueForKey("name") ? OptText(coder.decodeStringForKey("name"))
                                             : std::nullopt;
    url =
        coder.containsValueForKey("url") ? OptText(coder.decodeStringForKey("url")) : std::nullopt;
    return this;
}

void ListData::registerArchiveClass() {
    static const NSClass* registered = fnd::registerClass<ListData>("ListData");
    (void)registered;
}

WhiteListResp WhiteListResp::fromJson(const Json::Value& json) {
    WhiteListResp r;
    static_cast<CloudBaseResponse&>(r) = CloudBaseResponse::fromJson(json);
    r.total = integer(json, "total");
    r.pageMax = integer(json, "pageMax");
    r.list = readList<fnd::Ref<ListData>>(json, ListData::fromJson);
    return r;
}

DeviceData DeviceData::fromJson(const Json::Value& json) {
    DeviceData d;
    d.name = text(json, "name");
    d.mac_address = text(json, "mac_address");
    d.is_class = text(json, "is_class");
    d.is_forbidden = text(json, "is_forbidden");
    d.is_localhost = text(json, "is_localhost");
    d.is_no_limit = text(json, "is_no_limit");
    d.is_online = text(json, "is_online");
    return d;
}

Json::Value DeviceData::toJson() const {
    Json::Value out(Json::objectValue);
    put(out, "name", name);
    put(out, "mac_address", mac_address);
    put(out, "is_class", is_class);
    put(out, "is_forbidden", is_forbidden);
    put(out, "is_localhost", is_localhost);
    put(out, "is_no_limit", is_no_limit);
    put(out, "is_online", is_online);
    return out;
}

DeviceMgrResp DeviceMgrResp::fromJson(const Json::Value& json) {
    DeviceMgrResp r;
    static_cast<CloudBaseResponse&>(r) = CloudBaseResponse::fromJson(json);
    r.total = integer(json, "total");
    r.deviceStatusVersion = integer(json, "onlinenum");
    r.list = readList<DeviceData>(json, DeviceData::fromJson);
    return r;
}

SMBAccountInfo SMBAccountInfo::fromJson(const Json::Value& json) {
    SMBAccountInfo a;
    a.name = text(json, "Name");
    a.nickName = text(json, "Nickname");
    a.type = text(json, "Type");
    a.password = text(json, "Password");
    a.fileSizeStr = text(json, "Filesize");
    a.noConvertFileSize = integer(json, "NoCovertFilesize");
    return a;
}

ClassMember ClassMember::fromJson(const Json::Value& json) {
    return {text(json, "userName"), text(json, "ip"), text(json, "mac")};
}

Json::Value ClassMember::toJson() const {
    Json::Value out(Json::objectValue);
    put(out, "userName", userName);
    put(out, "ip", ip);
    put(out, "mac", mac);
    return out;
}

CloudBoxInfo CloudBoxInfo::fromJson(const Json::Value& json) {
    CloudBoxInfo info;
    info.descriptor = text(json, "descriptor");
    info.host_name = text(json, "host_name");
    info.hwid = text(json, "hwid");
    info.mode = text(json, "mode");
    auto texts = [&](const char* key) {
        std::vector<std::string> out;
        if (json.isObject() && json[key].isArray()) {
            for (const Json::Value& v : json[key]) {
                if (v.isString()) out.push_back(v.asString());
            }
        }
        return out;
    };
    info.ip_list = texts("ip_list");
    info.mac_list = texts("mac_list");
    return info;
}
