// CBlockSenderTransaction: sends one block reliably to one peer over the command channel, in
// pieces of 1024 bytes with selective retransmission driven by the receiver's BKRT answers.
// Each pass sends the marked pieces; a synchronise packet every 400-599 ms asks for an answer.
// Once the receiver reports the block complete it reports 0x80002004 {destination, tag} and
// repeats the stop packet until the receiver closes (BKCS) or 60 s have passed. If nothing is
// heard from the receiver for 30 s before delivery it gives up and reports 0x80002006
// {destination, tag}.
//
// Creation order: construct, AddToTransactionManager, StartSendBlock, Release. StartSendBlock
// on the creator's thread; callbacks on the network thread; all under the transaction's lock.
#pragma once

#include <cstdint>
#include <vector>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

class CBlockSenderTransaction final : public CTransactionHandler {
public:
    static constexpr uint32_t kSyncTimer = 0;
    static constexpr uint32_t kStopTimer = 1;
    static constexpr uint32_t kEndTimer = 2;
    static constexpr uint32_t kGiveUpTimer = 3;
    static constexpr uint32_t kEndAfterDeliveryMs = 60000;
    static constexpr uint32_t kGiveUpMs = 30000;
    // The largest block a receiver accepts (CBlockRecverTransaction::kMaxBlockBytes).
    static constexpr uint32_t kMaxBlockBytes = 16u << 20;

    explicit CBlockSenderTransaction(ICommunicationLayer* layer, const _GUID* id = nullptr);

    // 1 when the transfer started; 0 for an empty block, one over 16 MiB, or no memory (the
    // transaction then leaves the manager).
    int StartSendBlock(uint32_t source, uint32_t destination, uint32_t tag, const void* block,
                       uint32_t length);

    void OnTimeout(uint32_t timerId) override;
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void* data, uint32_t length) override;

private:
    ~CBlockSenderTransaction() override = default;
    void CheckAndSendBlock();
    void SendDataPacket(uint32_t pieceIndex);
    void SendSyncPacket();
    void SendStopPacket();
    void SendControlPacket(uint32_t kind);
    void ReportSendOutEvent(uint32_t code);
    void ArmRandom(uint32_t timerId);
    void Finish();

    CCriticalSection m_lock;
    uint32_t m_source = 0;
    uint32_t m_destination = 0;
    uint32_t m_tag = 0;
    std::vector<uint8_t> m_block;
    std::vector<uint8_t> m_marked;  // per piece: send in the next pass
    uint32_t m_pass = 0;
    bool m_started = false;
    bool m_delivered = false;
    uint64_t m_lastAnswerMs = 0;
};
