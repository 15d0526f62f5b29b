#include "Library/LibNET/IpAddress.h"

#include <arpa/inet.h>

#include <cstring>

#include "Library/LibNET/NetworkInterface.h"

bool IsMulticastAddress(uint32_t addressNetOrder) {
    return (ntohl(addressNetOrder) >> 24 & 0xF0) == 0xE0;
}

CIpAddress CIpAddress::FromHostPort(uint32_t addressNetOrder, uint16_t portHostOrder) {
    return CIpAddress(addressNetOrder, htons(portHostOrder));
}

bool CIpAddress::IsMulticast() const { return IsMulticastAddress(m_address); }

sockaddr_in CIpAddress::ToSockaddr() const {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = m_port;
    out.sin_addr.s_addr = m_address;
    return out;
}

CIpAddress CIpAddress::FromSockaddr(const sockaddr_in& address) {
    return CIpAddress(address.sin_addr.s_addr, address.sin_port);
}

bool CIpAddress::GetAddressString(unsigned long ip, char* buffer, unsigned long& length) {
    in_addr address{};
    address.s_addr = static_cast<uint32_t>(ip);
    char text[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &address, text, sizeof text)) return false;
    const unsigned long needed = std::strlen(text) + 1;
    if (!buffer || length < needed) return false;
    std::memcpy(buffer, text, needed);
    length = needed;
    return true;
}

uint32_t CIpAddress::GetLocalInterface() {
    const auto current = CNetworkInterface::Current();
    return current ? current->ipv4 : 0;
}
