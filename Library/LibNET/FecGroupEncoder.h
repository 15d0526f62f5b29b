// CFECGroupEncoder: the sender's half of the forward error correction. Numbers the groups,
// places each payload into the next data packet of the current group, keeps the last n groups
// for repairs and makes their parity packets on demand. Owned by the sender engine and driven
// by its send thread only; no lock.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "Library/LibNET/FecCodec.h"
#include "Library/LibNET/RmHeader.h"

class CFECGroupEncoder {
public:
    // One group of k data packets (header + payload space each) in one block.
    class CFECGroup {
    public:
        void Allocate(int k, int payloadSize);  // throws std::bad_alloc
        void Reset(uint16_t group);
        std::span<uint8_t> Packet(int index);
        uint8_t* Payload(int index);

        struct FreeBlock {
            void operator()(uint8_t* block) const { std::free(block); }
        };
        // Headers are written as packets are placed; untouched packets stay unbacked pages.
        std::unique_ptr<uint8_t[], FreeBlock> m_block;
        size_t m_blockSize = 0;
        std::vector<uint16_t> m_lengths;
        uint16_t m_wCurrentIndex = 0;  // data packets placed; then the next parity index
        uint16_t m_wLongest = 0;
        uint16_t m_wGroup = 0;
        int m_k = 0;
        int m_payloadSize = 0;
    };

    CFECGroupEncoder() = default;
    virtual ~CFECGroupEncoder() { Destroy(); }
    CFECGroupEncoder(const CFECGroupEncoder&) = delete;
    CFECGroupEncoder& operator=(const CFECGroupEncoder&) = delete;

    // groups >= 1 and below 32,768 (the 16-bit window must stay unambiguous), 1 <= k <= 128.
    bool Create(uint32_t session, int groups, int k, int payloadSize, int horizonMode);
    void Destroy();

    // Places a payload (length <= payload size) in the next data packet; returns the packet
    // (header + length bytes), valid until its group's slot is reused n groups later. The
    // caller may rewrite the sequence field. Empty when the length does not fit.
    std::span<uint8_t> EncodePayloadPacket(const void* payload, int length, int newHorizon);
    // The next parity packet not yet made of a complete group in the window.
    bool EncodeFECPacket(uint16_t group, std::span<uint8_t>& packet);
    // The parity packet of an index k .. k + 127 of a complete group in the window.
    bool EncodeFECPacket(uint16_t group, uint8_t index, std::span<uint8_t>& packet);
    // A random data or parity packet of a complete group in the window.
    bool GetRandomPacket(uint16_t group, std::span<uint8_t>& packet);

    CFECGroup* GetGroup(uint16_t group);
    int GetCurrentGroupPacketIndex() const;
    uint16_t CurrentGroup() const { return m_wCurrentGroup; }
    int GroupSize() const { return m_cRawPacketsInGroup; }
    int WindowGroups() const { return m_groups; }

private:
    std::vector<CFECGroup> m_ring;
    int m_groups = 0;
    int m_cRawPacketsInGroup = 0;
    int m_payloadSize = 0;
    uint16_t m_wCurrentGroup = 0;
    int m_filled = 0;
    int m_ringIndex = 0;
    uint32_t m_session = 0;
    std::vector<uint8_t> m_parity;
    std::vector<const uint8_t*> m_sources;  // one group's payloads, for the codec
    int m_horizonMode = 0;
    uint16_t m_wOldestRepairable = 0;
    CFecCodec m_codec;
    std::minstd_rand m_random;
};
