#include "Library/LibCloud/DataCenter.h"

#include <algorithm>

#include "Platform/Foundation/Notification.h"

DataCenter& DataCenter::sharedInstance() {
    static DataCenter* instance = new DataCenter();  // lives to the end of the process
    return *instance;
}

void DataCenter::setLocalIp(const OptText& ip) {
    if (!_localIp || _localIp != ip) _localIp = ip;
}

void DataCenter::setSambaServerIP(const OptText& ip) {
    if (_bAppStoreMode) {
        _serverIP = m_demoServerHost;
    } else if (ip) {
        _serverIP = ip;
    }
}

void DataCenter::setAPWorkingMode(const OptText& mode) {
    if (_routingModeStr && _routingModeStr == mode) return;
    _routingModeStr = mode;
    NSNotificationCenter::defaultCenter().postNotificationNameObject(kAPWorkingModeChangedNoti,
                                                                     nullptr);
}

void DataCenter::setCloudDiskPath(const OptText& networkAddress) {
    if (!networkAddress || networkAddress->empty() || !_serverIP) {
        _sambaServerPath.reset();
        _bCloudDiskExist = false;
        return;
    }
    _sambaServerPath = "smb://" + *_serverIP + "/" + *networkAddress;
    _bCloudDiskExist = true;
}

void DataCenter::setCloudDiskAccessStatus(int32_t status) {
    if (status == _cloudDiskAccessStatus) return;
    _cloudDiskAccessStatus = status;
    _bCloudDiskExist = status != -1;
    NSNotificationCenter::defaultCenter().postNotificationNameObject(kCloudDiskStatusChangedNoti,
                                                                     nullptr);
}

void DataCenter::setAccountNamePassword(const OptText& name, const OptText& password) {
    if (name) _accountName = name;
    if (password) _accountPass = password;
}

void DataCenter::setLocalHostMac(const OptText& mac) {
    if (mac) _localHostMac = mac;
}

void DataCenter::setLatestFollowMacName(const OptText& mac, const OptText& name) {
    if (mac) _latestFollowMac = mac;
    if (name) _latestFollowName = name;
}

void DataCenter::saveDeviceList(const std::vector<DeviceData>& list) {
    _deviceList = list;
    std::stable_sort(_deviceList->begin(), _deviceList->end(),
                     [](const DeviceData& a, const DeviceData& b) { return a.name < b.name; });
}

void DataCenter::clearData() {
    _deviceList.reset();
    _accountList.reset();
    _whiteList.reset();
    _blackList.reset();
}
