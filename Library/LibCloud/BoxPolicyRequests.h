// Requests of the box's devices, locks, website lists and internet policy, each a shape and a
// table of form fields (BoxRequest). A field held as an optional is sent only when set.
// Passwords and tokens cross plain HTTP: the box offers nothing else. Thread: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibCloud/BoxRequest.h"

class DeviceMgrReq : public BoxRequest<DeviceMgrReq> {
public:
    static constexpr RequestShape kShape{"DeviceMgrReq", kGet, "get-equip-list", kWithToken};
};

class DeviceStatusFlagReq : public BoxRequest<DeviceStatusFlagReq> {
public:
    static constexpr RequestShape kShape{"DeviceStatusFlagReq", kGet, "get-station-flag", kNoToken};
};

class BoxLockStatusReq : public BoxRequest<BoxLockStatusReq> {
public:
    static constexpr RequestShape kShape{"BoxLockStatusReq", kGet, "get-equip-lock-state",
                                         kWithToken};
};

class BoxLockSettingReq : public BoxRequest<BoxLockSettingReq> {
public:
    static constexpr RequestShape kShape{"BoxLockSettingReq", kGet, "set-equip-lock-state",
                                         kWithToken};
    bool lock_type = false;
    static constexpr Field kForm[] = {{"lock_type", &BoxLockSettingReq::lock_type}};
};

class DeviceUnlimitReq : public BoxRequest<DeviceUnlimitReq> {
public:
    static constexpr RequestShape kShape{"DeviceUnlimitReq", kGet, "set-equip-nolimit", kWithToken};
    std::vector<std::string> unlimitedList;
    static constexpr Field kForm[] = {{"macs", &DeviceUnlimitReq::unlimitedList}};
};

class DeviceUnlimitRemovedReq : public BoxRequest<DeviceUnlimitRemovedReq> {
public:
    static constexpr RequestShape kShape{"DeviceUnlimitRemovedReq", kGet, "remove-equip-nolimit",
                                         kWithToken};
    std::vector<std::string> unlimitedRemovedList;
    static constexpr Field kForm[] = {{"macs", &DeviceUnlimitRemovedReq::unlimitedRemovedList}};
};

class DeviceForbidConnectReq : public BoxRequest<DeviceForbidConnectReq> {
public:
    static constexpr RequestShape kShape{"DeviceForbidConnectReq", kGet, "set-equip-forbidden",
                                         kWithToken};
    std::vector<std::string> forbiddenList;
    static constexpr Field kForm[] = {{"macs", &DeviceForbidConnectReq::forbiddenList}};
};

class DeviceForbidConnectRemovedReq : public BoxRequest<DeviceForbidConnectRemovedReq> {
public:
    static constexpr RequestShape kShape{"DeviceForbidConnectRemovedReq", kGet,
                                         "remove-equip-forbidden", kWithToken};
    std::vector<std::string> forbiddenRemovedList;
    static constexpr Field kForm[] = {
        {"macs", &DeviceForbidConnectRemovedReq::forbiddenRemovedList}};
};

class WhiteListReq : public BoxRequest<WhiteListReq> {
public:
    static constexpr RequestShape kShape{"WhiteListReq", kGet, "get-whitelist", kWithToken};
    int64_t page_index = 0;
    int64_t page_number = 0;
    static constexpr Field kForm[] = {{"page_index", &WhiteListReq::page_index},
                                      {"page_number", &WhiteListReq::page_number}};
};

class BlackListReq : public BoxRequest<BlackListReq> {
public:
    static constexpr RequestShape kShape{"BlackListReq", kGet, "get-blacklist", kWithToken};
};

// Adding and editing a website of either list: the same fields under four paths.
template <class R>
class WebsiteReq : public BoxRequest<R> {
public:
    using Field = FormField<R>;
    std::string website_name;
    std::string website_url;
    static constexpr Field kForm[] = {{"website_name", &R::website_name},
                                      {"website_url", &R::website_url}};
};

template <class R>
class WebsiteEditReq : public BoxRequest<R> {
public:
    using Field = FormField<R>;
    std::string origin_website_url;
    std::string website_name;
    std::string website_url;
    static constexpr Field kForm[] = {{"origin_website_url", &R::origin_website_url},
                                      {"website_name", &R::website_name},
                                      {"website_url", &R::website_url}};
};

class WhiteListAddReq : public WebsiteReq<WhiteListAddReq> {
public:
    static constexpr RequestShape kShape{"WhiteListAddReq", kPost, "add-whitelist", kWithToken};
};

class BlackListAddReq : public WebsiteReq<BlackListAddReq> {
public:
    static constexpr RequestShape kShape{"BlackListAddReq", kPost, "add-blacklist", kWithToken};
};

class WhiteListEditReq : public WebsiteEditReq<WhiteListEditReq> {
public:
    static constexpr RequestShape kShape{"WhiteListEditReq", kPost, "edit-whitelist", kWithToken};
};

class BlackListEditReq : public WebsiteEditReq<BlackListEditReq> {
public:
    static constexpr RequestShape kShape{"BlackListEditReq", kPost, "edit-blacklist", kWithToken};
};

class WhiteListDelReq : public BoxRequest<WhiteListDelReq> {
public:
    static constexpr RequestShape kShape{"WhiteListDelReq", kGet, "del-whitelist", kWithToken};
    std::vector<std::string> delUrlArr;
    static constexpr Field kForm[] = {{"urls", &WhiteListDelReq::delUrlArr}};
};

class BlackListDelReq : public BoxRequest<BlackListDelReq> {
public:
    static constexpr RequestShape kShape{"BlackListDelReq", kGet, "del-blacklist", kWithToken};
    std::vector<std::string> delUrlArr;
    static constexpr Field kForm[] = {{"urls", &BlackListDelReq::delUrlArr}};
};

class NetworkStatusSettingReq : public BoxRequest<NetworkStatusSettingReq> {
public:
    static constexpr RequestShape kShape{"NetworkStatusSettingReq", kGet, "set-net-status",
                                         kWithToken};
    bool bOpenNetwork = false;
    OptText previousMode;
    OptText mac;
    static constexpr Field kForm[] = {{"net_status", &NetworkStatusSettingReq::bOpenNetwork},
                                      {"previous_mode", &NetworkStatusSettingReq::previousMode},
                                      {"mac", &NetworkStatusSettingReq::mac}};
};

class StrategyModeReq : public BoxRequest<StrategyModeReq> {
public:
    static constexpr RequestShape kShape{"StrategyModeReq", kGet, "strategy-mode", kWithToken};
};

class StrategyModeSettingReq : public BoxRequest<StrategyModeSettingReq> {
public:
    static constexpr RequestShape kShape{"StrategyModeSettingReq", kGet, "set-strategy-mode",
                                         kWithToken};
    std::string strategyMode;
    OptText followMac;
    static constexpr Field kForm[] = {
        {"strategry_mode_name", &StrategyModeSettingReq::strategyMode},  // the box's spelling
        {"mac", &StrategyModeSettingReq::followMac}};
};

class DeviceCategoryReq : public BoxRequest<DeviceCategoryReq> {
public:
    static constexpr RequestShape kShape{"DeviceCategoryReq", kGet, "get-equip-list", kWithToken};
};

class ClassInfoReq : public BoxRequest<ClassInfoReq> {
public:
    static constexpr RequestShape kShape{"ClassInfoReq", kGet, "class-info", kNoToken};
};
