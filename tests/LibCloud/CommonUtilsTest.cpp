// Cloud utilities: the box-address setting, the website-list archives and the size texts.
#include <gtest/gtest.h>

#include <string>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class CloudUtils : public fnd::test::MainLoopTest {};

TEST_F(CloudUtils, IpAddrIgnoresEmptyAndKeepsLatest) {
    EXPECT_FALSE(CommonUtils::getIpAddr());
    CommonUtils::saveIpAddr(std::string());
    EXPECT_FALSE(CommonUtils::getIpAddr());
    CommonUtils::saveIpAddr(std::string("10.0.0.2:8080"));
    CommonUtils::saveIpAddr(std::nullopt);
    EXPECT_EQ(CommonUtils::getIpAddr(), "10.0.0.2:8080");
}

TEST_F(CloudUtils, WebsiteListsArchiveInOrderAndSkipKnownAddresses) {
    CommonUtils::saveWhiteListUrl(std::string("B"), std::string("b.test"));
    CommonUtils::saveWhiteListUrl(std::string("A"), std::string("a.test"));
    CommonUtils::saveWhiteListUrl(std::string("again"), std::string("b.test"));
    CommonUtils::saveWhiteListUrl(std::string("none"), std::string());
    NSUserDefaults::resetStandardUserDefaults();  // read back from the file
    auto list = CommonUtils::websitesForKey("whiteList");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, "B");
    EXPECT_EQ(list[1]->url, "a.test");
    EXPECT_TRUE(CommonUtils::websitesForKey("blackList").empty());
    CommonUtils::saveBlackList({list[1]});
    EXPECT_EQ(CommonUtils::websitesForKey("blackList")[0]->name, "A");
}

TEST(CloudSizeText, Table) {
    struct Case {
        int64_t bytes;
        const char* text;
    } cases[] = {{0, "0 B"},           {512, "512 B"},
                 {1023, "1023 B"},     {1024, "1 KB"},
                 {1536, "1.5 KB"},     {1100, "1.07 KB"},
                 {2048, "2 KB"},       {1048576, "1 MB"},
                 {1073741824, "1 GB"}, {int64_t(5) << 40, "5120 GB"}};
    for (const Case& c : cases)
        EXPECT_EQ(CommonUtils::getSizeStrWithByte(c.bytes), c.text) << c.bytes;
    EXPECT_DOUBLE_EQ(CommonUtils::unitConversionWithByte(1000), 1000);
    EXPECT_DOUBLE_EQ(CommonUtils::unitConversionWithByte(1536), 1.5);
    EXPECT_EQ(CommonUtils::maxTwoBitAfterPoint(1.25), "1.25 KB");
}

}  // namespace
