// Identity: UUID text forms and the device's stable vendor identifier.
#include <gtest/gtest.h>

#include <regex>

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class DeviceTest : public fnd::test::MainLoopTest {};

TEST_F(DeviceTest, UuidsAreVersion4AndRoundTripThroughText) {
    auto a = NSUUID::UUID();
    const std::string text = a->UUIDString();
    EXPECT_TRUE(std::regex_match(
        text, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
    auto b = NSUUID::initWithUUIDString(text);
    ASSERT_TRUE(b);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(NSUUID::UUID().get()));
    auto lower = NSUUID::initWithUUIDString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->UUIDString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    for (const char* bad :
         {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
          "E621E1F8-C36C-495A-93FC_0C247A3E6E5F"}) {
        EXPECT_FALSE(NSUUID::initWithUUIDString(bad)) << bad;
    }
}

TEST_F(DeviceTest, VendorIdentifierIsMadeOnceAndKept) {
    auto& device = UIDevice::currentDevice();
    EXPECT_EQ(device.userInterfaceIdiom(), UIUserInterfaceIdiomPad);
    EXPECT_EQ(device.systemVersion(), "13.0");
    EXPECT_FALSE(device.name().empty());
    auto first = device.identifierForVendor();
    auto second = device.identifierForVendor();
    EXPECT_TRUE(first->isEqual(second.get()));
}

}  // namespace
