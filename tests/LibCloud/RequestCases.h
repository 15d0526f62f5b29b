// Every request class with its expected path, method and exact form fields: the unit test
// reads the forms directly, the sandbox test checks what reaches the simulated box.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/BoxPolicyRequests.h"

namespace cloudtest {

struct RequestCase {
    const char* name;
    std::function<std::shared_ptr<CloudBaseReq>()> make;
    const char* path;
    const char* method;
    FormFields fields;  // "token" stands for the client's token
};

template <class R>
std::function<std::shared_ptr<CloudBaseReq>()> Make(std::function<void(R&)> fill = {}) {
    return [fill] {
        auto r = std::make_shared<R>();
        if (fill) fill(*r);
        return r;
    };
}

inline const std::string kToken = "tok-123";

inline std::vector<RequestCase> Cases() {
    const FormFields t{{"token", kToken}};
    auto with = [&](FormFields more) {
        more.insert(t.begin(), t.end());
        return more;
    };
    return {
        {"login",
         Make<LoginReq>([](LoginReq& r) {
             r.account = "t1";
             r.password = "pw";
             r.hwid = "H";
         }),
         "login",
         "POST",
         {{"account", "t1"}, {"password", "pw"}}},
        {"login-escaped",
         Make<LoginReq>([](LoginReq& r) {
             r.account = "t&1";
             r.password = "p&w=+\u00e9";
         }),
         "login",
         "POST",
         {{"account", "t&1"}, {"password", "p&w=+\u00e9"}}},
        {"auto-login", Make<AutoLoginReq>([](AutoLoginReq& r) {
             r.account = "t1";
             r.hwid = "H";
         }),
         "auto-login", "POST", with({{"account", "t1"}, {"hwid", "H"}})},
        {"auto-login-all", Make<AutoLoginReq>([](AutoLoginReq& r) {
             r.account = "t1";
             r.password = "pw";
             r.hwid = "H";
         }),
         "auto-login", "POST", with({{"account", "t1"}, {"password", "pw"}, {"hwid", "H"}})},
        {"logout", Make<LogoutReq>(), "logout", "GET", t},
        {"logout-account", Make<LogoutReq>([](LogoutReq& r) { r.account = "t1"; }), "logout", "GET",
         with({{"account", "t1"}})},
        {"check-token", Make<HeartBitReq>(), "check-token", "GET", t},
        {"change-pwd", Make<ChangePasswordReq>([](ChangePasswordReq& r) {
             r.account = "a";
             r.oldPassword = "o";
             r.newsPassword = "n";
         }),
         "change-pwd", "POST",
         with({{"account", "a"}, {"old_password", "o"}, {"new_password", "n"}})},
        {"get-disk", Make<DiskCapReq>(), "get-disk", "GET", {}},
        {"disk-status-any", Make<GetCloudDiskStatusReq>(), "get-samba-vlan-status", "GET", {}},
        {"disk-status",
         Make<GetCloudDiskStatusReq>([](GetCloudDiskStatusReq& r) { r.account = "a"; }),
         "get-samba-vlan-status",
         "GET",
         {{"account", "a"}}},
        {"disk-start",
         Make<SetCloudDiskStatusReq>([](SetCloudDiskStatusReq& r) { r.bEnable = true; }),
         "set-samba-user-visit-cloud", "GET", with({{"state", "start"}})},
        {"disk-stop", Make<SetCloudDiskStatusReq>(), "set-samba-user-visit-cloud", "GET",
         with({{"state", "stop"}})},
        {"samba-users", Make<SambaUserReq>(), "get-samba-user", "GET", t},
        {"search", Make<SearchSambaUserReq>(), "search-samba-user", "GET", t},
        {"search-escaped",
         Make<SearchSambaUserReq>([](SearchSambaUserReq& r) { r.account = "p&w=+\u00e9 x"; }),
         "search-samba-user", "GET", with({{"account", "p&w=+\u00e9 x"}})},
        {"create", Make<CreateAccountReq>([](CreateAccountReq& r) {
             r.account = "s";
             r.password = "p";
             r.nickName = "N";
         }),
         "create-samba-user", "POST",
         with({{"account", "s"}, {"password", "p"}, {"nickname", "N"}})},
        {"edit", Make<EditAccountReq>([](EditAccountReq& r) {
             r.account = "s";
             r.password = "p";
         }),
         "edit-samba-user", "POST", with({{"account", "s"}, {"password", "p"}})},
        {"del-two", Make<DelSambaUserReq>([](DelSambaUserReq& r) {
             r.accounts = {"s1", "s2"};
         }),
         "del-samba-user", "GET", with({{"accounts", "s1,s2"}})},
        {"del-none", Make<DelSambaUserReq>(), "del-samba-user", "GET", with({{"accounts", ""}})},
        {"devices", Make<DeviceMgrReq>(), "get-equip-list", "GET", t},
        {"station-flag", Make<DeviceStatusFlagReq>(), "get-station-flag", "GET", {}},
        {"lock-state", Make<BoxLockStatusReq>(), "get-equip-lock-state", "GET", t},
        {"lock", Make<BoxLockSettingReq>([](BoxLockSettingReq& r) { r.lock_type = true; }),
         "set-equip-lock-state", "GET", with({{"lock_type", "1"}})},
        {"unlock", Make<BoxLockSettingReq>(), "set-equip-lock-state", "GET",
         with({{"lock_type", "0"}})},
        {"nolimit-empty", Make<DeviceUnlimitReq>(), "set-equip-nolimit", "GET", t},
        {"nolimit-two", Make<DeviceUnlimitReq>([](DeviceUnlimitReq& r) {
             r.unlimitedList = {"AA:BB", "CC:DD"};
         }),
         "set-equip-nolimit", "GET", with({{"macs", "AA:BB,CC:DD"}})},
        {"nolimit-remove", Make<DeviceUnlimitRemovedReq>([](DeviceUnlimitRemovedReq& r) {
             r.unlimitedRemovedList = {"m1"};
         }),
         "remove-equip-nolimit", "GET", with({{"macs", "m1"}})},
        {"forbid", Make<DeviceForbidConnectReq>([](DeviceForbidConnectReq& r) {
             r.forbiddenList = {"m1", "m2", "m3"};
         }),
         "set-equip-forbidden", "GET", with({{"macs", "m1,m2,m3"}})},
        {"forbid-remove", Make<DeviceForbidConnectRemovedReq>(), "remove-equip-forbidden", "GET",
         t},
        {"whitelist", Make<WhiteListReq>(), "get-whitelist", "GET",
         with({{"page_index", "0"}, {"page_number", "0"}})},
        {"whitelist-page", Make<WhiteListReq>([](WhiteListReq& r) {
             r.page_index = 3;
             r.page_number = -20;
         }),
         "get-whitelist", "GET", with({{"page_index", "3"}, {"page_number", "-20"}})},
        {"blacklist", Make<BlackListReq>(), "get-blacklist", "GET", t},
        {"white-add", Make<WhiteListAddReq>([](WhiteListAddReq& r) {
             r.website_name = "n";
             r.website_url = "u";
         }),
         "add-whitelist", "POST", with({{"website_name", "n"}, {"website_url", "u"}})},
        {"black-add", Make<BlackListAddReq>(), "add-blacklist", "POST",
         with({{"website_name", ""}, {"website_url", ""}})},
        {"white-edit",
         Make<WhiteListEditReq>([](WhiteListEditReq& r) { r.origin_website_url = "o"; }),
         "edit-whitelist", "POST",
         with({{"origin_website_url", "o"}, {"website_name", ""}, {"website_url", ""}})},
        {"black-edit", Make<BlackListEditReq>(), "edit-blacklist", "POST",
         with({{"origin_website_url", ""}, {"website_name", ""}, {"website_url", ""}})},
        {"white-del", Make<WhiteListDelReq>([](WhiteListDelReq& r) {
             r.delUrlArr = {"a", "b"};
         }),
         "del-whitelist", "GET", with({{"urls", "a,b"}})},
        {"black-del", Make<BlackListDelReq>(), "del-blacklist", "GET", t},
        {"net-off", Make<NetworkStatusSettingReq>(), "set-net-status", "GET",
         with({{"net_status", "0"}})},
        {"net-on-follow", Make<NetworkStatusSettingReq>([](NetworkStatusSettingReq& r) {
             r.bOpenNetwork = true;
             r.previousMode = "follow";
             r.mac = "m";
         }),
         "set-net-status", "GET",
         with({{"net_status", "1"}, {"previous_mode", "follow"}, {"mac", "m"}})},
        {"strategy", Make<StrategyModeReq>(), "strategy-mode", "GET", t},
        {"set-strategy", Make<StrategyModeSettingReq>([](StrategyModeSettingReq& r) {
             r.strategyMode = "follow";
             r.followMac = "m";
         }),
         "set-strategy-mode", "GET", with({{"strategry_mode_name", "follow"}, {"mac", "m"}})},
        {"category", Make<DeviceCategoryReq>(), "get-equip-list", "GET", t},
        {"class-info", Make<ClassInfoReq>(), "class-info", "GET", {}},
    };
}

}  // namespace cloudtest
