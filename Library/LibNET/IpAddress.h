// CIpAddress: an IPv4 socket address (family, port and address, both in network byte order),
// copied by value. CIPAddress is the same address behind a virtual destructor, used by the
// general-purpose socket CUDPSocket. Plain values; any thread.
#pragma once

#include <netinet/in.h>

#include <cstdint>

class CIpAddress {
public:
    static constexpr uint16_t kFamilyIPv4 = 2;

    CIpAddress() = default;
    CIpAddress(uint32_t addressNetOrder, uint16_t portNetOrder)
        : m_port(portNetOrder), m_address(addressNetOrder) {}
    // From an address in network order and a port in host order.
    static CIpAddress FromHostPort(uint32_t addressNetOrder, uint16_t portHostOrder);

    uint16_t family() const { return m_family; }
    uint32_t address() const { return m_address; }  // network order
    uint16_t port() const { return m_port; }        // network order
    uint16_t hostPort() const { return ntohs(m_port); }
    void SetAddress(uint32_t addressNetOrder) { m_address = addressNetOrder; }
    void SetPort(uint16_t portNetOrder) { m_port = portNetOrder; }

    bool IsMulticast() const;  // first octet in 224-239
    sockaddr_in ToSockaddr() const;
    static CIpAddress FromSockaddr(const sockaddr_in& address);

    // Dotted text of ip (network order) with its terminator; length is the buffer's size on
    // entry and the text length plus one on success. False, writing nothing, when too small.
    static bool GetAddressString(unsigned long ip, char* buffer, unsigned long& length);
    // The IPv4 address (network order) of the interface the classroom traffic uses; 0 if none.
    static uint32_t GetLocalInterface();

    friend bool operator==(const CIpAddress&, const CIpAddress&) = default;

private:
    uint16_t m_family = kFamilyIPv4;
    uint16_t m_port = 0;
    uint32_t m_address = 0;
};

class CIPAddress : public CIpAddress {
public:
    CIPAddress() = default;
    CIPAddress(const CIpAddress& address) : CIpAddress(address) {}
    CIPAddress(const CIPAddress&) = default;
    CIPAddress& operator=(const CIPAddress&) = default;
    virtual ~CIPAddress() = default;
};

// True when the first octet of an address in network order lies in 224-239.
bool IsMulticastAddress(uint32_t addressNetOrder);
