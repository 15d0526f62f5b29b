// CFECGroupDecoder: the receiver's half of the forward error correction. Keeps a window of
// groups, stores data and parity packets in any order, rebuilds lost data packets as soon as
// a group holds k distinct packets, hands payloads upward strictly in group and index order
// and reports each payload it gives up. Malformed or useless packets are refused and counted
// by reason. The derived receiver hears the notifications. Payload memory is bound to a group
// only while it holds packets and goes back to a spare list when the group leaves, so memory
// follows the groups awaiting repair rather than the whole window. Driven by the receiver's
// one thread; no lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Library/LibNET/FecCodec.h"
#include "Library/LibNET/RmHeader.h"

class CFECGroupDecoder {
public:
    class CFECGroup {
    public:
        static constexpr uint8_t kEmpty = 255;

        void Allocate(int k, int payloadSize);
        void Reset(uint16_t group);
        uint8_t* Data(int index) { return m_payload.get() + index * m_payloadSize; }
        uint8_t* Parity(int slot) { return m_payload.get() + (m_k + slot) * m_payloadSize; }
        bool Complete() const { return m_dataCount + m_parityCount >= m_k; }

        std::unique_ptr<uint8_t[]> m_payload;  // k data then k parity slots; only while held
        std::vector<uint8_t> m_dataIndex;      // per data slot: its index, or kEmpty
        std::vector<uint8_t> m_parityRow;      // per held parity slot: its row (index - k)
        int m_dataCount = 0;
        int m_parityCount = 0;
        uint8_t m_byOutputIndex = 0;
        uint16_t m_wLongest = 0;
        uint16_t m_wGroup = 0;
        int m_k = 0;
        int m_payloadSize = 0;
    };

    enum class Drop : int {
        kShortHeader,      // fewer bytes than the 11-byte header
        kIndexOutOfRange,  // byIndexInGroup at or past k + 128
        kTooOld,           // group older than the oldest held one
        kDecodable,        // group already complete or handed upward
        kDuplicate,        // same data index or parity index held
        kNoMemory,         // no payload memory could be had for a new group
        kCount
    };

    CFECGroupDecoder() = default;
    virtual ~CFECGroupDecoder() = default;
    CFECGroupDecoder(const CFECGroupDecoder&) = delete;
    CFECGroupDecoder& operator=(const CFECGroupDecoder&) = delete;

    // groups 1..32767 (the 16-bit window must stay unambiguous), k 1..128.
    bool Create(int groups, int k, int payloadSize);
    void Destroy();
    void Reset();

    bool DecodePacket(std::span<const uint8_t> packet);
    bool AdvanceToGroup(uint16_t group);
    int GetNumPacketsLostInGroup(uint16_t group);
    CFECGroup* GetGroup(uint16_t group);

    uint16_t NewestGroup() const { return m_wNewestGroup; }
    int HeldGroups() const { return m_held; }
    int WindowGroups() const { return m_groups; }
    int GroupSize() const { return m_k; }
    int PayloadSize() const { return m_payloadSize; }
    uint32_t Session() const { return m_session; }
    bool AwaitingSession() const { return m_newSession != 0; }
    uint64_t Dropped(Drop reason) const { return m_drops[static_cast<int>(reason)]; }
    // Groups' worth of payload memory made so far: the peak of groups held with packets.
    int PayloadBuffers() const { return m_payloadBuffers; }

protected:
    virtual void OnNewSession(uint32_t /*session*/) {}
    virtual void OnPacketLost(uint16_t /*group*/, int /*missing*/) {}
    // The payload area of the slot (payload size bytes): the payload describes its own content.
    virtual void OnPayloadDecoded(uint16_t /*group*/, uint8_t /*index*/,
                                  std::span<const uint8_t> /*payload*/) {}
    virtual void OnPayloadLost(uint16_t /*group*/, uint8_t /*index*/) {}

private:
    CFECGroup& Slot(int behindNewest);
    bool BindPayload(CFECGroup& group);
    void Retire(CFECGroup& group);
    bool Refuse(Drop reason);
    bool AddPacket(CFECGroup& group, const _ADAPTIVE_FEC_PACKET& header,
                   std::span<const uint8_t> payload);
    void HandUpward();
    void DecodeAndOutput(CFECGroup& group);
    void OutputPrefix(CFECGroup& group);
    void OutputWithLosses(CFECGroup& group);

    std::vector<CFECGroup> m_ring;
    std::vector<std::unique_ptr<uint8_t[]>> m_spare;
    int m_payloadBuffers = 0;
    int m_groups = 0;
    int m_k = 0;
    int m_payloadSize = 0;
    uint16_t m_wNewestGroup = 0;
    int m_ringIndex = 0;
    int m_held = 0;
    uint32_t m_session = 0;
    int m_newSession = 1;
    CFecCodec m_codec;
    std::array<uint64_t, static_cast<int>(Drop::kCount)> m_drops{};
};
