#include "Library/LibNET/NetworkInterface.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <vector>

namespace {

constexpr unsigned kRouteUp = 0x1;          // RTF_UP in the route table's flags column
constexpr size_t kRouteTableCap = 1 << 20;  // far beyond any real table; stops a runaway read
constexpr size_t kHardwareAddressBytes = 6;

std::mutex g_preferredLock;
std::string g_preferredName;

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        const size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
        if (pos > start) fields.push_back(line.substr(start, pos - start));
    }
    return fields;
}

bool ParseNumber(std::string_view text, int base, unsigned long& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    return error == std::errc() && stop == end;
}

// The table of the calling thread's namespace: /proc/net follows the process's main thread.
std::string ReadRouteTable() {
    std::ifstream file("/proc/thread-self/net/route");
    if (!file) file.open("/proc/net/route");
    std::string table;
    char chunk[4096];
    while (file && table.size() < kRouteTableCap) {
        file.read(chunk, sizeof chunk);
        table.append(chunk, static_cast<size_t>(file.gcount()));
    }
    return table;
}

struct InterfaceList {
    std::vector<NetworkInterfaceInfo> all;  // in the system's order of first appearance
    std::vector<size_t> withIpv4Order;      // indexes into all, in the order of their IPv4 entries
    std::vector<bool> loopback;
};

size_t IndexOf(InterfaceList& list, const char* name) {
    for (size_t i = 0; i < list.all.size(); ++i) {
        if (list.all[i].name == name) return i;
    }
    list.all.push_back(NetworkInterfaceInfo{name, 0, {}, false});
    list.loopback.push_back(false);
    return list.all.size() - 1;
}

std::optional<InterfaceList> ReadInterfaces() {
    ifaddrs* head = nullptr;
    if (getifaddrs(&head) != 0) return std::nullopt;
    InterfaceList list;
    for (const ifaddrs* it = head; it != nullptr; it = it->ifa_next) {
        if (it->ifa_name == nullptr) continue;
        const size_t index = IndexOf(list, it->ifa_name);
        NetworkInterfaceInfo& info = list.all[index];
        if ((it->ifa_flags & IFF_LOOPBACK) != 0) list.loopback[index] = true;
        if (it->ifa_addr == nullptr) continue;
        if (it->ifa_addr->sa_family == AF_INET && info.ipv4 == 0) {
            sockaddr_in address;
            std::memcpy(&address, it->ifa_addr, sizeof address);
            info.ipv4 = address.sin_addr.s_addr;
            if (info.ipv4 != 0) list.withIpv4Order.push_back(index);
        } else if (it->ifa_addr->sa_family == AF_PACKET && !info.hasMac) {
            sockaddr_ll link;
            std::memcpy(&link, it->ifa_addr, sizeof link);
            if (link.sll_halen == kHardwareAddressBytes) {
                std::memcpy(info.mac.data(), link.sll_addr, kHardwareAddressBytes);
                info.hasMac = true;
            }
        }
    }
    freeifaddrs(head);
    return list;
}

std::optional<NetworkInterfaceInfo> Named(const InterfaceList& list, const std::string& name) {
    if (name.empty()) return std::nullopt;
    for (const NetworkInterfaceInfo& info : list.all) {
        if (info.name == name) return info;
    }
    return std::nullopt;
}

}  // namespace

namespace netif {

std::string DefaultRouteInterface(std::string_view table) {
    std::string best;
    unsigned long bestMetric = std::numeric_limits<unsigned long>::max();
    bool found = false;
    bool header = true;
    while (!table.empty()) {
        const size_t newline = table.find('\n');
        const std::string_view line = table.substr(0, newline);
        table = newline == std::string_view::npos ? std::string_view() : table.substr(newline + 1);
        if (header) {  // the first line names the columns
            header = false;
            continue;
        }
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.size() < 8) continue;
        unsigned long destination = 0, flags = 0, metric = 0, mask = 0;
        if (!ParseNumber(fields[1], 16, destination) || !ParseNumber(fields[3], 16, flags) ||
            !ParseNumber(fields[6], 10, metric) || !ParseNumber(fields[7], 16, mask)) {
            continue;
        }
        if (destination != 0 || mask != 0 || (flags & kRouteUp) == 0) continue;
        if (!found || metric < bestMetric) {
            best = std::string(fields[0]);
            bestMetric = metric;
            found = true;
        }
    }
    return best;
}

}  // namespace netif

void CNetworkInterface::SetPreferredName(const std::string& name) {
    std::lock_guard<std::mutex> guard(g_preferredLock);
    g_preferredName = name;
}

std::string CNetworkInterface::PreferredName() {
    std::lock_guard<std::mutex> guard(g_preferredLock);
    return g_preferredName;
}

std::optional<NetworkInterfaceInfo> CNetworkInterface::Current() {
    const std::optional<InterfaceList> list = ReadInterfaces();
    if (!list) return std::nullopt;
    const std::string preferred = PreferredName();
    if (!preferred.empty()) return Named(*list, preferred);
    if (auto routed = Named(*list, netif::DefaultRouteInterface(ReadRouteTable()))) return routed;
    for (size_t index : list->withIpv4Order) {
        if (!list->loopback[index]) return list->all[index];
    }
    return std::nullopt;
}
