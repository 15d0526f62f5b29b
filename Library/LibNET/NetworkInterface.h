// CNetworkInterface: which local interface the classroom traffic uses, and its IPv4 and
// hardware addresses. The choice is a setting (SetPreferredName, made at start-up from the
// options); left automatic it follows the default route.
// All functions may be called from any thread; Current() reads the calling thread's network
// namespace and takes the interface list afresh on every call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct NetworkInterfaceInfo {
    std::string name;
    uint32_t ipv4 = 0;  // network byte order, 0 if none
    std::array<uint8_t, 6> mac{};
    bool hasMac = false;
};

class CNetworkInterface {
public:
    static void SetPreferredName(const std::string& name);  // "" = automatic (default)
    static std::string PreferredName();
    // The preferred interface if one is set (nothing when it does not exist); else the
    // interface of the default route; else the first non-loopback interface with IPv4.
    static std::optional<NetworkInterfaceInfo> Current();
};

namespace netif {
// The interface of the default route (lowest metric) in a routing table in the text form of
// /proc/net/route; "" when there is none. Malformed lines are skipped.
std::string DefaultRouteInterface(std::string_view routeTable);
}  // namespace netif
