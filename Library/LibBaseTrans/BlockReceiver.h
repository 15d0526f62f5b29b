// The receiving side of block transfers.
//
// CBlockPacketHandler (registered for BLCK) creates a CBlockRecverTransaction for the first
// packet of a transfer whose identifier matches no live transaction. The receiver collects
// the pieces, answers synchronise packets with the pieces it still misses (BKRT), reports
// 0x80002005 {source, tag, total, u64 pointer to a malloc'd copy of the block} at the first
// stop packet, answers later packets with BKCS and deletes itself 20 s after that stop.
// The event also names the address the transfer's datagrams came from (the block's own
// source word is only what the peer claims); datagrams of the transfer from any other
// address are ignored, and the answers go to that address.
//
// Peers choose the sizes, so: a block over 16 MiB, an empty block, or one that would exceed
// the shared receive budget is refused (and counted); a receiver that hears nothing for 60 s
// deletes itself, whether or not its transfer ended.
//
// Callbacks on the layer's network thread; the transaction's entry points hold its lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Library/LibBaseTrans/BlockPackets.h"
#include "Library/LibBaseTrans/ReceiveBudget.h"
#include "Library/LibComm/CriticalSection.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

class CBlockRecverTransaction final : public CTransactionHandler {
public:
    static constexpr uint32_t kLingerTimer = 0;
    static constexpr uint32_t kIdleTimer = 1;
    static constexpr uint32_t kLingerAfterStopMs = 20000;
    static constexpr uint32_t kMaxIdleMs = 60000;
    static constexpr uint32_t kMaxBlockBytes = 16u << 20;

    CBlockRecverTransaction(ICommunicationLayer* layer, const _GUID* id, CReceiveTicket ticket);

    // The first packet; 1 when taken, 0 when the buffers cannot be made (later packets of the
    // transfer are then ignored until the idle limit ends the receiver).
    int ProcessBlock(const tagPACKET_BLOCK& block);

    void OnTimeout(uint32_t timerId) override;
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void* data, uint32_t length) override;

private:
    ~CBlockRecverTransaction() override = default;
    bool StorePiece(const tagPACKET_BLOCK& block);
    uint32_t AnswerAddress() const;
    void SendBlockRet(uint32_t passNumber);
    void SendBlockClose();
    void ReportBlockArrivedEvent();

    CCriticalSection m_lock;
    uint32_t m_source = 0;
    uint32_t m_sender = 0;  // where the first datagram came from
    uint32_t m_destination = 0;
    uint32_t m_tag = 0;
    uint32_t m_total = 0;
    uint32_t m_received = 0;
    std::vector<uint8_t> m_block;
    std::vector<uint8_t> m_have;  // per piece
    bool m_ready = false;
    bool m_reported = false;
    uint64_t m_lastPacketMs = 0;
    CReceiveTicket m_ticket;
};

struct BlockHandlerDrops {
    std::atomic<uint64_t> malformed{0};  // not a BLCK, or its piece does not fit
    std::atomic<uint64_t> badTotal{0};   // empty, or over the size cap
    std::atomic<uint64_t> overBudget{0};
};

class CBlockPacketHandler final : public CPacketHandler {
public:
    explicit CBlockPacketHandler(ICommunicationLayer* layer,
                                 std::shared_ptr<CReceiveBudget> budget = nullptr);

    uint32_t GetPacketMagic() override;
    void ProcessPacket(const void* data, uint32_t length) override;

    const BlockHandlerDrops& Drops() const { return m_drops; }

private:
    ~CBlockPacketHandler() override = default;
    std::shared_ptr<CReceiveBudget> m_budget;
    BlockHandlerDrops m_drops;
};

// The consumer's side of event 0x80002005: the fields and the block, whose copy it now owns.
struct BlockArrived {
    uint32_t source = 0;  // the block's own source word
    uint32_t tag = 0;
    std::vector<uint8_t> block;
    uint32_t sender = 0;  // the address its datagrams came from; 0 when not known
};
// u32 source, tag, total, u64 heap pointer, u32 sender.
inline constexpr uint32_t kBlockArrivedPayloadBytes = 24;
// From the event's payload (20 bytes, or 24 with the sender); takes over and frees the heap
// copy. False, touching nothing, when the payload is too short.
bool TakeBlockArrived(const uint8_t* payload, uint32_t payloadLength, BlockArrived& out);
