// The hardware address reported for the device is that of the chosen classroom interface.
#include <array>

#include "Library/LibNET/NetworkInterface.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "tests/support/NetSandbox.h"

namespace {

class HardwareAddress : public sandbox::NetTest {
protected:
    void TearDown() override { CNetworkInterface::SetPreferredName(""); }
};

TEST_F(HardwareAddress, ComesFromTheChosenInterface) {
    sandbox::SandboxNetwork net;
    const auto& host = net.AddHost();
    sandbox::ScopedHostNetns at(host);
    std::array<unsigned char, 8> out{};
    EXPECT_EQ(0, CSystemInfo::getHWAddress(out.data(), static_cast<int>(out.size())));
    EXPECT_TRUE(std::equal(host.mac.begin(), host.mac.end(), out.begin()));
    EXPECT_EQ(0, out[6]);  // exactly six bytes written

    CNetworkInterface::SetPreferredName("no-such-interface");
    std::array<unsigned char, 6> untouched{9, 9, 9, 9, 9, 9};
    EXPECT_EQ(0, CSystemInfo::getHWAddress(untouched.data(), 6));
    EXPECT_EQ((std::array<unsigned char, 6>{9, 9, 9, 9, 9, 9}), untouched);
}

}  // namespace
