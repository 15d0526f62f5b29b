// Session data: the disk path and status rules, demo mode, the change notifications and the
// cached lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibCloud/DataCenter.h"
#include "Platform/Foundation/Notification.h"

namespace {

struct PostCounter {
    explicit PostCounter(const char* name)
        : token(NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
              name, nullptr, nullptr, [this](NSNotification*) { ++count; })) {}
    int count = 0;
    fnd::ObserverToken token;
};

TEST(SessionData, DiskStatusPostsOnlyOnChangeAndMinusOneMeansNoDisk) {
    DataCenter data;
    PostCounter posts(kCloudDiskStatusChangedNoti);
    EXPECT_TRUE(data.getCloudDiskAccessStatus());
    data.setCloudDiskAccessStatus(1);
    EXPECT_EQ(posts.count, 0);
    data.setCloudDiskAccessStatus(0);
    EXPECT_EQ(posts.count, 1);
    EXPECT_FALSE(data.getCloudDiskAccessStatus());
    EXPECT_TRUE(data.isDiskExist());
    data.setCloudDiskAccessStatus(-1);
    EXPECT_EQ(posts.count, 2);
    EXPECT_FALSE(data.isDiskExist());
}

TEST(SessionData, DiskPathNeedsServerAndAddress) {
    DataCenter data;
    data.setCloudDiskPath(std::string("disk1"));
    EXPECT_FALSE(data.getCloudDiskPath());
    EXPECT_FALSE(data.isDiskExist());
    data.setSambaServerIP(std::string("192.168.1.1"));
    data.setCloudDiskPath(std::string("disk1"));
    EXPECT_EQ(data.getCloudDiskPath(), "smb://192.168.1.1/disk1");
    EXPECT_TRUE(data.isDiskExist());
    data.setCloudDiskPath(std::string());
    EXPECT_FALSE(data.getCloudDiskPath());
    EXPECT_FALSE(data.isDiskExist());
}

TEST(SessionData, DemoModeStoresTheConfiguredDemoHost) {
    DataCenter data;
    data.setDemoServerHost("demo.example.test");
    data.setSambaServerIP(std::string("10.0.0.9"));
    data.setAppStoreMode(true);
    data.setSambaServerIP(std::string("10.0.0.2"));
    data.setCloudDiskPath(std::string("d"));
    EXPECT_EQ(data.getCloudDiskPath(), "smb://demo.example.test/d");
}

TEST(SessionData, RoleAccountAndWorkingMode) {
    DataCenter data;
    data.setRole(std::string("Teacher"));
    EXPECT_FALSE(data.isTeacher());
    data.setRole(std::string("teacher"));
    EXPECT_TRUE(data.isTeacher());
    data.setRole(std::nullopt);
    EXPECT_FALSE(data.isTeacher());

    data.setAccountNamePassword(std::string("t1"), std::string("pw"));
    data.setAccountNamePassword(std::string("t2"), std::nullopt);
    EXPECT_EQ(data.getAccountName(), "t2");
    EXPECT_EQ(data.getAccountPassword(), "pw");

    PostCounter posts(kAPWorkingModeChangedNoti);
    data.setAPWorkingMode(std::string("routed-AP"));
    data.setAPWorkingMode(std::string("routed-AP"));
    EXPECT_EQ(posts.count, 1);
    EXPECT_TRUE(data.isAPRoutingMode());
}

TEST(SessionData, DeviceListSortedByNameAndClearDropsLists) {
    DataCenter data;
    std::vector<DeviceData> devices(2);
    devices[0].name = "b";
    devices[1].name = "a";
    data.saveDeviceList(devices);
    EXPECT_EQ(devices[0].name, "b");
    ASSERT_TRUE(data.getDeviceList());
    EXPECT_EQ((*data.getDeviceList())[0].name, "a");
    EXPECT_EQ((*data.getDeviceList())[1].name, "b");

    data.saveWhiteList({fnd::make<ListData>()});
    data.saveAccountList({});
    data.setAccountNamePassword(std::string("t"), std::string("p"));
    data.clearData();
    EXPECT_FALSE(data.getDeviceList());
    EXPECT_FALSE(data.getWhiteList());
    EXPECT_FALSE(data.getAccountList());
    EXPECT_EQ(data.getAccountName(), "t");
}

}  // namespace
