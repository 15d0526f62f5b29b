#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibComm/Log.h"
#include "Library/LibNET/NetworkInterface.h"

namespace {
constexpr unsigned kLogModule = 9;  // the cloud-box client
}  // namespace

std::optional<std::map<std::string, std::string>> CommonUtils::getIPAddresses() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::map<std::string, std::string> addresses;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP)) continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (i->ifa_addr->sa_family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(i->ifa_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
                addresses[std::string(i->ifa_name) + "/ipv4"] = text;
            }
        } else if (i->ifa_addr->sa_family == AF_INET6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(i->ifa_addr);
            if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text)) {
                addresses[std::string(i->ifa_name) + "/ipv6"] = text;
            }
        }
    }
    freeifaddrs(list);
    if (addresses.empty()) return std::nullopt;
    return addresses;
}

std::string CommonUtils::getIPAddress(bool preferIPv4) {
    auto current = CNetworkInterface::Current();
    if (!current) return "0.0.0.0";
    const std::string v4 = current->name + "/ipv4";
    const std::string v6 = current->name + "/ipv6";
    const std::string order[] = {preferIPv4 ? v4 : v6, preferIPv4 ? v6 : v4};
    auto addresses = getIPAddresses();
    std::optional<std::string> candidate;
    for (const std::string& key : order) {
        candidate.reset();
        if (addresses && addresses->count(key)) candidate = addresses->at(key);
        if (candidate && isValidatIP(*candidate)) break;
    }
    ORV_LOG(3, kLogModule, "address: %s", candidate ? candidate->c_str() : "none");
    return candidate.value_or("0.0.0.0");
}

OptText CommonUtils::macAddress() {
    auto current = CNetworkInterface::Current();
    if (!current || !current->hasMac) return std::nullopt;
    const auto& m = current->mac;
    char text[32];
    snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4],
             m[5]);
    return std::string(text);
}
