// The sandbox itself: tests may trust it only if it really isolates and really connects.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/NetSandbox.h"
#include "tools/sandbox/LinkReady.h"

namespace {

using sandbox::NetTest;
using sandbox::SandboxNetwork;
using sandbox::ScopedHostNetns;

int BoundUdpSocket(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return -1;
    }
    timeval wait{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return fd;
}

TEST_F(NetTest, RunsInsidePrivateNamespace) { EXPECT_TRUE(sandbox::InsidePrivateNetns()); }

TEST_F(NetTest, HostsReachEachOtherByUnicastAndMulticast) {
    SandboxNetwork net;
    const auto& sender = net.AddHost();
    net.AddHosts(2);  // made together with one more
    const auto& receiver = net.Host(1);

    int in = -1;
    {
        ScopedHostNetns at(receiver);
        in = BoundUdpSocket(4705);
        ip_mreq join{};
        inet_pton(AF_INET, "224.50.50.42", &join.imr_multiaddr);
        join.imr_interface.s_addr = receiver.addressNetOrder;
        ASSERT_EQ(0, setsockopt(in, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join));
    }
    ASSERT_GE(in, 0);

    int out = -1;
    {
        ScopedHostNetns at(sender);
        out = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    }
    for (const char* target : {"224.50.50.42", receiver.address.c_str()}) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(4705);
        inet_pton(AF_INET, target, &to.sin_addr);
        ASSERT_EQ(4, sendto(out, "ping", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to));

        char got[16] = {};
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ASSERT_EQ(4,
                  recvfrom(in, got, sizeof got, 0, reinterpret_cast<sockaddr*>(&from), &fromLength))
            << target;
        EXPECT_EQ(0, std::memcmp(got, "ping", 4));
        EXPECT_EQ(sender.addressNetOrder, from.sin_addr.s_addr);
    }
    close(in);
    close(out);
}

// Hosts made in one go are numbered on from the last, each with its own address and hardware
// address inside its namespace; destroying the network removes every one of them.
TEST_F(NetTest, HostsMadeTogetherAreNumberedOnAndRemovedTogether) {
    std::vector<std::string> names;
    {
        SandboxNetwork net;
        net.AddHost();
        net.AddHosts(3);
        // Handed out ready: each host's bridge port forwards and its own link is up, at once.
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < net.HostCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(sandbox::WaitForLinksReady({{"sbv" + net.Host(i).name, true}}, now));
            ScopedHostNetns inside(net.Host(i));
            EXPECT_TRUE(sandbox::WaitForLinksReady({{"eth0", false}}, now));
        }
        net.AddHosts(0);
        ASSERT_EQ(net.HostCount(), 4u);
        for (size_t i = 0; i < net.HostCount(); ++i) {
            SCOPED_TRACE(i);
            const auto& host = net.Host(i);
            names.push_back(host.name);
            EXPECT_EQ(host.address, "10.200.0." + std::to_string(i + 1));
            ScopedHostNetns at(host);
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ifreq request{};
            std::strcpy(request.ifr_name, "eth0");
            ASSERT_EQ(0, ioctl(fd, SIOCGIFHWADDR, &request));
            EXPECT_EQ(0, std::memcmp(request.ifr_hwaddr.sa_data, host.mac.data(), 6));
            ASSERT_EQ(0, ioctl(fd, SIOCGIFADDR, &request));
            EXPECT_EQ(reinterpret_cast<sockaddr_in*>(&request.ifr_addr)->sin_addr.s_addr,
                      host.addressNetOrder);
            close(fd);
        }
    }
    for (const auto& name : names)
        EXPECT_FALSE(std::filesystem::exists("/run/netns/" + name)) << name;
}

}  // namespace
