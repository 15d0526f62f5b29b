// Interface choice: the setting, the default route, the first interface with IPv4; and the
// route table reader against malformed lines.
#include <arpa/inet.h>

#include <cstdlib>

#include "Library/LibNET/NetworkInterface.h"
#include "tests/support/NetSandbox.h"

namespace {

using sandbox::NetTest;
using sandbox::SandboxNetwork;
using sandbox::ScopedHostNetns;

constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

struct RouteCase {
    const char* name;
    std::string table;
    std::string expected;
};

TEST(DefaultRouteInterface, PicksTheLowestMetricDefaultRoute) {
    const RouteCase cases[] = {
        {"empty", "", ""},
        {"header only", kHeader, ""},
        {"one default",
         std::string(kHeader) + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "eth0"},
        {"network route only",
         std::string(kHeader) + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", ""},
        {"route down",
         std::string(kHeader) + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", ""},
        {"lower metric wins",
         std::string(kHeader) + "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                                "eth1\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "eth1"},
        {"truncated and garbage lines skipped",
         std::string(kHeader) + "eth0\t00000000\n" + "bad\tZZZZ\t0\t0003\t0\t0\t0\t00000000\n" +
             "eth2\t00000000\t0\t0003\t0\t0\t5\t00000000",
         "eth2"},
        {"no header line is not a route", "eth0\t00000000\t0\t0003\t0\t0\t0\t00000000\n", ""},
    };
    for (const RouteCase& c : cases) {
        EXPECT_EQ(c.expected, netif::DefaultRouteInterface(c.table)) << c.name;
    }
}

class NetworkInterfaceChoice : public NetTest {
protected:
    void TearDown() override { CNetworkInterface::SetPreferredName(""); }
};

in_addr_t Ipv4(const char* dotted) { return inet_addr(dotted); }

int InHost(const sandbox::SandboxHost& host, const std::string& command) {
    return std::system(("ip -n " + host.name + " " + command + " >/dev/null 2>&1").c_str());
}

TEST_F(NetworkInterfaceChoice, AutomaticTakesTheFirstInterfaceWithIpv4) {
    SandboxNetwork net;
    const auto& host = net.AddHost();
    ScopedHostNetns at(host);
    const auto chosen = CNetworkInterface::Current();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ("eth0", chosen->name);
    EXPECT_EQ(host.addressNetOrder, chosen->ipv4);
    EXPECT_TRUE(chosen->hasMac);
    EXPECT_EQ(host.mac, chosen->mac);
}

TEST_F(NetworkInterfaceChoice, DefaultRouteAndSettingOutrankTheInterfaceOrder) {
    SandboxNetwork net;
    const auto& host = net.AddHost();
    // A second link inside the host, later in the interface order, carries the default route.
    ASSERT_EQ(0, InHost(host, "link add sbvA type veth peer name sbvB"));
    ASSERT_EQ(0, InHost(host, "link set sbvA address 02:00:00:00:aa:01 up"));
    ASSERT_EQ(0, InHost(host, "link set sbvB up"));
    ASSERT_EQ(0, InHost(host, "addr add 10.201.0.1/24 dev sbvA"));
    ASSERT_EQ(0, InHost(host, "route add default via 10.201.0.2 dev sbvA"));
    ScopedHostNetns at(host);

    auto chosen = CNetworkInterface::Current();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ("sbvA", chosen->name);
    EXPECT_EQ(Ipv4("10.201.0.1"), chosen->ipv4);
    const std::array<uint8_t, 6> mac{0x02, 0x00, 0x00, 0x00, 0xaa, 0x01};
    EXPECT_EQ(mac, chosen->mac);

    CNetworkInterface::SetPreferredName("eth0");
    EXPECT_EQ("eth0", CNetworkInterface::PreferredName());
    chosen = CNetworkInterface::Current();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ("eth0", chosen->name);
    EXPECT_EQ(host.addressNetOrder, chosen->ipv4);

    // An interface without IPv4 is still reported when it is the one asked for.
    CNetworkInterface::SetPreferredName("sbvB");
    chosen = CNetworkInterface::Current();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(0u, chosen->ipv4);
    EXPECT_TRUE(chosen->hasMac);

    // A missing preferred interface is not silently replaced by another one.
    CNetworkInterface::SetPreferredName("wlan9");
    EXPECT_FALSE(CNetworkInterface::Current().has_value());
}

TEST_F(NetworkInterfaceChoice, LoopbackAloneGivesNothing) {
    // The test's own namespace holds only loopback and sandbox links without IPv4.
    SandboxNetwork net;
    const auto& host = net.AddHost();
    ScopedHostNetns at(host);
    ASSERT_EQ(0, InHost(host, "addr flush dev eth0"));
    EXPECT_FALSE(CNetworkInterface::Current().has_value());
}

}  // namespace
