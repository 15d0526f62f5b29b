// Requests of the box's devices, locks, website lists and internet policy.
// Each request fills its form fields when the client asks for its path; a field held as an
// optional is sent only when set. Passwords and tokens cross plain HTTP: the box offers
// nothing else. Thread: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudBaseReq.h"

class DeviceMgrReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(DeviceMgrReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        return "get-equip-list";
    }
};

class DeviceStatusFlagReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(DeviceStatusFlagReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override { return "get-station-flag"; }
};

class BoxLockStatusReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(BoxLockStatusReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        return "get-equip-lock-state";
    }
};

class BoxLockSettingReq : public CloudBaseReq {
public:
    bool lock_type = false;
    CLOUD_REQUEST_NAME(BoxLockSettingReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["lock_type"] = lock_type ? "1" : "0";
        return "set-equip-lock-state";
    }
};

class DeviceUnlimitReq : public CloudBaseReq {
public:
    std::vector<std::string> unlimitedList;
    CLOUD_REQUEST_NAME(DeviceUnlimitReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        setJoinedIfAny("macs", unlimitedList);
        return "set-equip-nolimit";
    }
};

class DeviceUnlimitRemovedReq : public CloudBaseReq {
public:
    std::vector<std::string> unlimitedRemovedList;
    CLOUD_REQUEST_NAME(DeviceUnlimitRemovedReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        setJoinedIfAny("macs", unlimitedRemovedList);
        return "remove-equip-nolimit";
    }
};

class DeviceForbidConnectReq : public CloudBaseReq {
public:
    std::vector<std::string> forbiddenList;
    CLOUD_REQUEST_NAME(DeviceForbidConnectReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        setJoinedIfAny("macs", forbiddenList);
        return "set-equip-forbidden";
    }
};

class DeviceForbidConnectRemovedReq : public CloudBaseReq {
public:
    std::vector<std::string> forbiddenRemovedList;
    CLOUD_REQUEST_NAME(DeviceForbidConnectRemovedReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        setJoinedIfAny("macs", forbiddenRemovedList);
        return "remove-equip-forbidden";
    }
};

class WhiteListReq : public CloudBaseReq {
public:
    int64_t page_index = 0;
    int64_t page_number = 0;
    CLOUD_REQUEST_NAME(WhiteListReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["page_index"] = std::to_string(page_index);
        dataDic["page_number"] = std::to_string(page_number);
        return "get-whitelist";
    }
};

class BlackListReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(BlackListReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        return "get-blacklist";
    }
};

class WhiteListAddReq : public CloudBaseReq {
public:
    std::string website_name;
    std::string website_url;
    CLOUD_REQUEST_NAME(WhiteListAddReq)
    std::string getHttpMethod() const override { return postMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["website_name"] = website_name;
        dataDic["website_url"] = website_url;
        return "add-whitelist";
    }
};

class BlackListAddReq : public CloudBaseReq {
public:
    std::string website_name;
    std::string website_url;
    CLOUD_REQUEST_NAME(BlackListAddReq)
    std::string getHttpMethod() const override { return postMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["website_name"] = website_name;
        dataDic["website_url"] = website_url;
        return "add-blacklist";
    }
};

class WhiteListEditReq : public CloudBaseReq {
public:
    std::string origin_website_url;
    std::string website_name;
    std::string website_url;
    CLOUD_REQUEST_NAME(WhiteListEditReq)
    std::string getHttpMethod() const override { return postMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["origin_website_url"] = origin_website_url;
        dataDic["website_name"] = website_name;
        dataDic["website_url"] = website_url;
        return "edit-whitelist";
    }
};

class BlackListEditReq : public CloudBaseReq {
public:
    std::string origin_website_url;
    std::string website_name;
    std::string website_url;
    CLOUD_REQUEST_NAME(BlackListEditReq)
    std::string getHttpMethod() const override { return postMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["origin_website_url"] = origin_website_url;
        dataDic["website_name"] = website_name;
        dataDic["website_url"] = website_url;
        return "edit-blacklist";
    }
};

class WhiteListDelReq : public CloudBaseReq {
public:
    std::vector<std::string> delUrlArr;
    CLOUD_REQUEST_NAME(WhiteListDelReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        setJoinedIfAny("urls", delUrlArr);
        return "del-whitelist";
    }
};

class BlackListDelReq : public CloudBaseReq {
public:
    std::vector<std::string> delUrlArr;
    CLOUD_REQUEST_NAME(BlackListDelReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        setJoinedIfAny("urls", delUrlArr);
        return "del-blacklist";
    }
};

class NetworkStatusSettingReq : public CloudBaseReq {
public:
    bool bOpenNetwork = false;
    OptText previousMode;
    OptText mac;
    CLOUD_REQUEST_NAME(NetworkStatusSettingReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["net_status"] = bOpenNetwork ? "1" : "0";
        setIfPresent("previous_mode", previousMode);
        setIfPresent("mac", mac);
        return "set-net-status";
    }
};

class StrategyModeReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(StrategyModeReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        return "strategy-mode";
    }
};

class StrategyModeSettingReq : public CloudBaseReq {
public:
    std::string strategyMode;
    OptText followMac;
    CLOUD_REQUEST_NAME(StrategyModeSettingReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["strategry_mode_name"] = strategyMode;
        setIfPresent("mac", followMac);
        return "set-strategy-mode";
    }
};

class DeviceCategoryReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(DeviceCategoryReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        return "get-equip-list";
    }
};

class ClassInfoReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(ClassInfoReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override { return "class-info"; }
};
