// CRmPacketBatch: the reliable-multicast sender's outgoing datagrams held back briefly so that
// several leave in one system call; at full rate the call, not the copy, is the cost of a
// packet. Owned by the sender and used on its send thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CUDPSocket;
class CIPAddress;

class CRmPacketBatch {
public:
    static constexpr size_t kCapacity = 8;  // about 100 us of packets at 800 Mbit/s

    // Room for kCapacity packets of up to largestPacket bytes each.
    void Create(size_t largestPacket);
    enum class Added { kHeld, kNowFull, kTooLarge };
    // Copies the packet in; kNowFull asks for a flush. A packet larger than the batch was made
    // for is refused and nothing is held.
    Added Add(std::span<const uint8_t> packet);
    // Sends what is held, in order, to the address; afterwards the batch is empty.
    void Flush(CUDPSocket& socket, const CIPAddress& address);

private:
    std::vector<uint8_t> m_storage;
    size_t m_slot = 0;
    std::array<size_t, kCapacity> m_lengths{};
    size_t m_count = 0;
};
