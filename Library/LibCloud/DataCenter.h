// The session data of the cloud-box screens: role, account, the box logged into, the cloud
// disk, demo mode and the lists cached from the box. In memory only; nothing is written out.
// One shared instance for the process (sharedInstance); a test may make its own.
// Thread: main thread only, no lock; the two change notifications post synchronously.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudModels.h"

inline constexpr const char* kAPWorkingModeChangedNoti = "APWorkingModeChangedNoti";
inline constexpr const char* kCloudDiskStatusChangedNoti = "CloudDiskStatusChangedNoti";

class DataCenter {
public:
    using WebsiteList = std::vector<fnd::Ref<ListData>>;

    static DataCenter& sharedInstance();
    DataCenter() = default;

    // The host used for the SMB server in demo mode. Configuration, empty until set: demo mode
    // itself is only ever switched on by explicit configuration.
    void setDemoServerHost(std::string host) { m_demoServerHost = std::move(host); }

    void setRole(const OptText& role) { _bTeacher = role && *role == "teacher"; }
    bool isTeacher() const { return _bTeacher; }
    void setAppStoreMode(bool on) { _bAppStoreMode = on; }
    bool isAppStoreMode() const { return _bAppStoreMode; }
    void setDeviceStatusFlag(int64_t flag) { _deviceStatusFlag = flag; }
    int64_t getDeviceStatusFlag() const { return _deviceStatusFlag; }
    void setLocalIp(const OptText& ip);
    OptText getLocalIp() const { return _localIp; }
    void setSambaServerIP(const OptText& ip);
    void setAPWorkingMode(const OptText& mode);
    bool isAPRoutingMode() const { return _routingModeStr == "routed-AP"; }
    void setHwid(const OptText& hwid) { _apHwid = hwid; }
    OptText getHwid() const { return _apHwid; }
    void setCloudDiskPath(const OptText& networkAddress);
    OptText getCloudDiskPath() const { return _sambaServerPath; }
    void setCloudDiskAccessStatus(int32_t status);
    bool getCloudDiskAccessStatus() const { return _cloudDiskAccessStatus == 1; }
    void setDiskExist(bool exist) { _bCloudDiskExist = exist; }
    bool isDiskExist() const { return _bCloudDiskExist; }
    void setAccountNamePassword(const OptText& name, const OptText& password);
    OptText getAccountName() const { return _accountName; }
    OptText getAccountPassword() const { return _accountPass; }
    void clearAccount() {  // the client's logout
        _accountName.reset();
        _accountPass.reset();
    }
    void setLocalHostMac(const OptText& mac);
    OptText getLocalHostMac() const { return _localHostMac; }
    void setLatestFollowMacName(const OptText& mac, const OptText& name);
    OptText getLatestFollowMac() const { return _latestFollowMac; }
    OptText getLatestFollowName() const { return _latestFollowName; }

    // Sorted by device name (absent names first); the argument is left as it was.
    void saveDeviceList(const std::vector<DeviceData>& list);
    void saveAccountList(const std::vector<SMBAccountInfo>& list) { _accountList = list; }
    void saveWhiteList(const WebsiteList& list) { _whiteList = list; }
    void saveBlackList(const WebsiteList& list) { _blackList = list; }
    std::optional<std::vector<DeviceData>>& getDeviceList() { return _deviceList; }
    std::optional<std::vector<SMBAccountInfo>>& getAccountList() { return _accountList; }
    std::optional<WebsiteList>& getWhiteList() { return _whiteList; }
    std::optional<WebsiteList>& getBlackList() { return _blackList; }

    // At logout: the four lists go; account, role and box stay until the next login. The
    // client's own logout clears the account and password.
    void clearData();

private:
    std::string m_demoServerHost;
    bool _bTeacher = false;
    bool _bCloudDiskExist = true;
    bool _bAppStoreMode = false;
    int32_t _cloudDiskAccessStatus = 1;
    OptText _localIp;
    int64_t _deviceStatusFlag = 0;
    OptText _accountName;
    OptText _accountPass;
    OptText _localHostMac;
    OptText _latestFollowMac;
    OptText _latestFollowName;
    OptText _serverIP;
    OptText _apHwid;
    OptText _sambaServerPath;
    OptText _routingModeStr;
    std::optional<std::vector<DeviceData>> _deviceList;
    std::optional<std::vector<SMBAccountInfo>> _accountList;
    std::optional<WebsiteList> _whiteList;
    std::optional<WebsiteList> _blackList;
};
