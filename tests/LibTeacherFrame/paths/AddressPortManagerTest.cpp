// The multicast address and port pool of a class session.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Library/LibTeacherFrame/OrvAddressPortManager.h"

namespace {

constexpr int kPoolSize = 100;  // what the teacher core lists at network start
constexpr uint16_t kFirstPort = 5003;

uint32_t Address(const std::string& dotted) { return inet_addr(dotted.c_str()); }

std::string Dotted(uint32_t address) {
    in_addr raw{};
    raw.s_addr = address;
    return inet_ntoa(raw);
}

class AddressPool : public ::testing::Test {
protected:
    void SetUp() override { pool.Initialize(Address("225.2.1.2"), kFirstPort, kPoolSize, 0); }
    COrvAddressPortManager pool;
};

TEST_F(AddressPool, ListsTheChannelSequenceWithTheLastOctetWrapping) {
    std::vector<std::string> expected;
    for (int octet = 2; octet <= 254; octet += 3)
        expected.push_back("225.2.1." + std::to_string(octet));
    for (int octet = 1; octet <= 43; octet += 3)
        expected.push_back("225.2.1." + std::to_string(octet));
    ASSERT_EQ(100u, expected.size());
    std::vector<std::string> lent;
    for (int i = 0; i < kPoolSize; ++i) lent.push_back(Dotted(pool.GetAddress(1)));
    EXPECT_EQ(expected, lent);
    EXPECT_EQ(0u, pool.GetAddress(1));  // the 101st

    for (int i = 0; i < kPoolSize; ++i) EXPECT_EQ(kFirstPort + 3 * i, pool.GetPort(2));
    EXPECT_EQ(0, pool.GetPort(2));
}

TEST_F(AddressPool, ReturnedValuesQueueBehindTheFreeOnes) {
    const uint32_t first = pool.GetAddress(1);
    pool.PutAddress(first);
    for (int i = 0; i < kPoolSize - 1; ++i) EXPECT_NE(first, pool.GetAddress(2));
    EXPECT_EQ(first, pool.GetAddress(2));

    pool.PutAddress(Address("225.2.9.9"));  // never lent: ignored
    EXPECT_EQ(0u, pool.GetAddress(3));
    pool.PutPort(4242);
    EXPECT_EQ(kFirstPort, pool.GetPort(3));
}

TEST_F(AddressPool, PutAllGivesBackOneIdsLoansInAscendingOrder) {
    EXPECT_EQ(5003, pool.GetPort(7));
    EXPECT_EQ(5006, pool.GetPort(8));
    EXPECT_EQ(5009, pool.GetPort(7));
    const uint32_t first = pool.GetAddress(7);   // 225.2.1.2
    const uint32_t second = pool.GetAddress(7);  // 225.2.1.5
    pool.PutAllAddressPortByID(7);

    std::vector<uint16_t> ports;
    for (uint16_t port; (port = pool.GetPort(0)) != 0;) ports.push_back(port);
    ASSERT_EQ(99u, ports.size());
    EXPECT_EQ(5300, ports[96]);
    EXPECT_EQ(5003, ports[97]);  // appended after every free port, ascending
    EXPECT_EQ(5009, ports[98]);

    std::vector<uint32_t> addresses;
    for (uint32_t address; (address = pool.GetAddress(0)) != 0;) addresses.push_back(address);
    ASSERT_EQ(100u, addresses.size());
    EXPECT_EQ(std::min(first, second), addresses[98]);
    EXPECT_EQ(std::max(first, second), addresses[99]);
}

TEST(AddressPoolBroadcast, LendsTheBroadcastAddressAndPortsAsUsual) {
    COrvAddressPortManager pool;
    pool.Initialize(Address("255.255.255.255"), kFirstPort, kPoolSize, 1);
    for (uint32_t id = 0; id < 3; ++id) EXPECT_EQ(0xFFFFFFFFu, pool.GetAddress(id));
    pool.PutAddress(0xFFFFFFFFu);
    EXPECT_EQ(0xFFFFFFFFu, pool.GetAddress(5));
    EXPECT_EQ(kFirstPort, pool.GetPort(5));
    pool.PutAllAddressPortByID(5);
    for (int i = 0; i < kPoolSize - 1; ++i) pool.GetPort(6);
    EXPECT_EQ(kFirstPort, pool.GetPort(6));
}

TEST(AddressPoolInitialize, NeverListsAValueTwiceOrWhatIsOnLoan) {
    COrvAddressPortManager pool;
    pool.Initialize(Address("225.2.1.2"), 65530, 300, 0);  // more than the octet cycle
    const uint32_t kept = pool.GetAddress(4);
    const uint16_t keptPort = pool.GetPort(4);
    pool.Initialize(Address("225.2.1.2"), 65530, 300, 0);  // the next network start
    std::vector<uint32_t> addresses;
    for (uint32_t a; (a = pool.GetAddress(1)) != 0;) addresses.push_back(a);
    EXPECT_EQ(255u, addresses.size());  // 256 octets, one still on loan
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses.end(), std::adjacent_find(addresses.begin(), addresses.end()));
    EXPECT_FALSE(std::binary_search(addresses.begin(), addresses.end(), kept));
    std::vector<uint16_t> ports;
    for (uint16_t p; (p = pool.GetPort(1)) != 0 && ports.size() < 400;) ports.push_back(p);
    EXPECT_EQ(298u, ports.size());  // wrapped past 65535, without port 0 and the lent one
    EXPECT_EQ(ports.end(), std::find(ports.begin(), ports.end(), keptPort));
}

}  // namespace
