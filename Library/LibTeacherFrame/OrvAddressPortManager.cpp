#include "Library/LibTeacherFrame/OrvAddressPortManager.h"

#include <arpa/inet.h>

#include <set>

namespace {

constexpr uint32_t kBroadcastAddress = 0xFFFFFFFFu;  // 255.255.255.255 in either byte order
constexpr unsigned kStep = 3;                        // between addresses' last octets and ports

uint32_t RaiseLastOctet(uint32_t networkOrder) {
    const uint32_t host = ntohl(networkOrder);
    return htonl((host & 0xFFFFFF00u) | ((host + kStep) & 0xFFu));
}

}  // namespace

bool COrvAddressPortManager::Initialize(uint32_t firstAddress, uint16_t firstPort, int count,
                                        int broadcast) {
    m_broadcast = broadcast;
    m_freeAddresses.clear();
    m_freePorts.clear();
    // The octet cycle repeats after 256 steps and the ports after 65536; a repeat or an
    // address still on loan would lend one value to two ids. 0 means "none" to borrowers.
    std::set<uint32_t> listedAddresses;
    std::set<uint16_t> listedPorts;
    uint32_t address = firstAddress;
    for (int i = 0; i < count; ++i) {
        if (broadcast == 0 && address != 0 && !m_lentAddresses.contains(address) &&
            listedAddresses.insert(address).second) {
            m_freeAddresses.push_back(address);
        }
        address = RaiseLastOctet(address);
        const uint16_t port = static_cast<uint16_t>(firstPort + kStep * static_cast<unsigned>(i));
        if (port != 0 && !m_lentPorts.contains(port) && listedPorts.insert(port).second) {
            m_freePorts.push_back(port);
        }
    }
    return true;
}

uint32_t COrvAddressPortManager::GetAddress(uint32_t id) {
    if (m_broadcast != 0) return kBroadcastAddress;
    if (m_freeAddresses.empty()) return 0;
    const uint32_t address = m_freeAddresses.front();
    m_freeAddresses.pop_front();
    m_lentAddresses[address] = id;
    return address;
}

uint16_t COrvAddressPortManager::GetPort(uint32_t id) {
    if (m_freePorts.empty()) return 0;
    const uint16_t port = m_freePorts.front();
    m_freePorts.pop_front();
    m_lentPorts[port] = id;
    return port;
}

void COrvAddressPortManager::PutAddress(uint32_t address) {
    if (m_broadcast != 0) return;
    if (m_lentAddresses.erase(address) == 0) return;
    m_freeAddresses.push_back(address);
}

void COrvAddressPortManager::PutPort(uint16_t port) {
    if (m_lentPorts.erase(port) == 0) return;
    m_freePorts.push_back(port);
}

void COrvAddressPortManager::PutAddressPort(uint32_t address, uint16_t port) {
    PutAddress(address);
    PutPort(port);
}

void COrvAddressPortManager::PutAllAddressPortByID(uint32_t id) {
    if (m_broadcast == 0) {
        for (auto it = m_lentAddresses.begin(); it != m_lentAddresses.end();) {
            if (it->second == id) {
                m_freeAddresses.push_back(it->first);
                it = m_lentAddresses.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto it = m_lentPorts.begin(); it != m_lentPorts.end();) {
        if (it->second == id) {
            m_freePorts.push_back(it->first);
            it = m_lentPorts.erase(it);
        } else {
            ++it;
        }
    }
}
