// COrvAddressPortManager: lends multicast group addresses and UDP ports to the features of a
// class session so that two features running at once never share a group or a port. Each
// loan is recorded under the borrower's function id; PutAllAddressPortByID returns them all.
//
// Owned by the teacher core, filled at each network start; main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

class COrvAddressPortManager {
public:
    // Lists count addresses from firstAddress (network byte order), each the previous with
    // its last octet raised by 3 modulo 256 (none in broadcast mode), and count ports
    // firstPort + 3 * i modulo 2^16. What is on loan stays on loan and is not listed again;
    // no address or port is listed twice, and 0 never. Always true.
    bool Initialize(uint32_t firstAddress, uint16_t firstPort, int count, int broadcast);
    // The first free address, now lent to id; 255.255.255.255 in broadcast mode; 0 if none.
    uint32_t GetAddress(uint32_t id);
    // The first free port, now lent to id; 0 if none.
    uint16_t GetPort(uint32_t id);
    // Gives back a lent address (ignored in broadcast mode or when not lent).
    void PutAddress(uint32_t address);
    // Gives back a lent port (ignored when not lent).
    void PutPort(uint16_t port);
    void PutAddressPort(uint32_t address, uint16_t port);
    // Gives back everything lent to id, each kind in ascending order.
    void PutAllAddressPortByID(uint32_t id);

private:
    std::deque<uint32_t> m_freeAddresses;
    std::deque<uint16_t> m_freePorts;
    std::map<uint32_t, uint32_t> m_lentAddresses;  // address -> function id
    std::map<uint16_t, uint32_t> m_lentPorts;      // port -> function id
    int m_broadcast = 0;
};
