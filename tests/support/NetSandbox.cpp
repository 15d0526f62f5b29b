#include "tests/support/NetSandbox.h"

#include <fstream>

namespace sandbox {

void NetTest::SetUp() {
    ASSERT_TRUE(InsidePrivateNetns())
        << "network tests run only inside a private namespace: use tools/netns";
}

bool SetEphemeralPorts(uint16_t first, uint16_t last) {
    const char* const kRange = "/proc/sys/net/ipv4/ip_local_port_range";
    std::ofstream(kRange) << first << " " << last;
    uint16_t nowFirst = 0, nowLast = 0;
    std::ifstream(kRange) >> nowFirst >> nowLast;
    return nowFirst == first && nowLast == last;
}

}  // namespace sandbox
