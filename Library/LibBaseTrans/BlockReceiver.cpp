#include "Library/LibBaseTrans/BlockReceiver.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/TransactionIO.h"
#include "Library/LibComm/Log.h"

namespace {
constexpr uint32_t kPiece = tagPACKET_BLOCK::kPieceBytes;
}

CBlockRecverTransaction::CBlockRecverTransaction(ICommunicationLayer* layer, const _GUID* id,
                                                 CReceiveTicket ticket)
    : CTransactionHandler(layer, id), m_ticket(std::move(ticket)) {}

int CBlockRecverTransaction::ProcessBlock(const tagPACKET_BLOCK& block) {
    CAutoLock hold(m_lock);
    m_lastPacketMs = m_pComLayer->NowMs();
    m_pComLayer->RegisterTimeout(GetID(), kMaxIdleMs, kIdleTimer);
    if (block.totalLength == 0 || block.totalLength > kMaxBlockBytes) return 0;
    m_sender = m_pComLayer->DatagramSender();
    m_source = block.source;
    m_destination = block.destination;
    m_tag = block.tag;
    m_total = block.totalLength;
    try {
        m_block.assign(m_total, 0);
        m_have.assign((m_total + kPiece - 1) / kPiece, 0);
    } catch (const std::bad_alloc&) {
        m_block.clear();
        m_have.clear();
        return 0;
    }
    m_ready = true;
    if (block.kind == block_kind::kSync) {
        SendBlockRet(block.passNumber);
        return 1;
    }
    if (block.kind == block_kind::kData) {
        if (block.pieceIndex >= m_have.size()) return 0;
        StorePiece(block);
        if (m_received == m_total) SendBlockRet(block.passNumber + 1);
        return 1;
    }
    ORV_LOG(2, 0, "CBlockRecverTransaction internal error. ");
    return 1;
}

bool CBlockRecverTransaction::StorePiece(const tagPACKET_BLOCK& block) {
    // A piece must be exactly the slice its index names: any other length or a different
    // total would leave a hole that is never asked for again.
    if (block.totalLength != m_total || block.pieceIndex >= m_have.size() ||
        m_have[block.pieceIndex]) {
        return false;
    }
    const size_t offset = static_cast<size_t>(block.pieceIndex) * kPiece;
    const size_t expected = std::min<size_t>(kPiece, m_total - offset);
    if (block.piece.size() != expected) return false;
    std::memcpy(m_block.data() + offset, block.piece.data(), expected);
    m_have[block.pieceIndex] = 1;
    m_received += static_cast<uint32_t>(expected);
    return true;
}

uint32_t CBlockRecverTransaction::AnswerAddress() const {
    // Answers go where the datagrams came from, never to an address a peer merely names.
    return m_sender ? m_sender : m_source;
}

void CBlockRecverTransaction::SendBlockRet(uint32_t passNumber) {
    BlockReturn answer;
    answer.passNumber = passNumber;
    answer.receiverAddress = m_destination;
    answer.bytesReceived = m_received;
    if (m_received == 0) {
        answer.count = BlockReturn::kNothingReceived;
    } else if (m_received == m_total) {
        answer.count = BlockReturn::kComplete;
    } else {
        for (uint32_t piece = 0;
             piece < m_have.size() && answer.missing.size() < BlockReturn::kMaxListed; ++piece) {
            if (!m_have[piece]) answer.missing.push_back(piece);
        }
        answer.count = static_cast<int32_t>(answer.missing.size());
    }
    SendTransactionPacket(*m_pComLayer, *GetID(), AnswerAddress(), [&](CByteWriter& out) {
        return WriteBlockReturnDatagram(out, *GetID(), answer);
    });
}

void CBlockRecverTransaction::SendBlockClose() {
    SendTransactionPacket(*m_pComLayer, *GetID(), AnswerAddress(), [this](CByteWriter& out) {
        return WriteBlockCloseDatagram(out, *GetID(), m_destination);
    });
}

void CBlockRecverTransaction::ReportBlockArrivedEvent() {
    // The copy is made before an event item is reserved, so a failed copy leaves none behind.
    auto* copy = static_cast<uint8_t*>(std::malloc(m_total));
    if (!copy) return;
    std::memcpy(copy, m_block.data(), m_total);
    std::array<uint8_t, kBlockArrivedPayloadBytes> payload{};
    CByteWriter out(payload);
    out.WriteU32(m_source);
    out.WriteU32(m_tag);
    out.WriteU32(m_total);
    const auto pointer = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(copy));
    out.WriteU32(static_cast<uint32_t>(pointer));
    out.WriteU32(static_cast<uint32_t>(pointer >> 32));
    out.WriteU32(m_sender);
    if (!ReportTransactionEvent(*m_pComLayer, event_code::kBlockArrived, payload)) std::free(copy);
}

void CBlockRecverTransaction::OnTimeout(uint32_t timerId) {
    CAutoLock hold(m_lock);
    if (timerId == kLingerTimer) {
        DeleteFromTransactionManager();
    } else if (timerId == kIdleTimer) {
        const uint64_t idle = m_pComLayer->NowMs() - m_lastPacketMs;
        if (idle < kMaxIdleMs) {
            m_pComLayer->RegisterTimeout(GetID(), static_cast<uint32_t>(kMaxIdleMs - idle),
                                         kIdleTimer);
            return;
        }
        m_pComLayer->UnregisterTimeout(GetID(), kLingerTimer);
        DeleteFromTransactionManager();
    }
}

void CBlockRecverTransaction::OnReceiveComplete(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    tagPACKET_BLOCK block;
    if (ReadPacketHeader({static_cast<const uint8_t*>(data), length}, header, payload) !=
            HeaderCheck::Ok ||
        header.type != packet_type::BLCK || !ReadBlockPayload(payload, block)) {
        return;
    }
    CAutoLock hold(m_lock);
    if (!m_ready) return;
    // Chunks of a transfer come from the peer that began it; a third party guessing the
    // identifier cannot write into it.
    if (m_pComLayer->DatagramSender() != m_sender) return;
    m_lastPacketMs = m_pComLayer->NowMs();
    if (m_reported) {
        SendBlockClose();
        return;
    }
    switch (block.kind) {
        case block_kind::kStop:
            SendBlockClose();
            m_pComLayer->RegisterTimeout(GetID(), kLingerAfterStopMs, kLingerTimer);
            m_reported = true;
            ReportBlockArrivedEvent();
            break;
        case block_kind::kSync:
            SendBlockRet(block.passNumber);
            break;
        case block_kind::kData:
            if (StorePiece(block) && m_received == m_total) SendBlockRet(block.passNumber + 1);
            break;
        default:
            break;
    }
}

CBlockPacketHandler::CBlockPacketHandler(ICommunicationLayer* layer,
                                         std::shared_ptr<CReceiveBudget> budget)
    : CPacketHandler(layer),
      m_budget(budget ? std::move(budget) : std::make_shared<CReceiveBudget>()) {}

uint32_t CBlockPacketHandler::GetPacketMagic() { return packet_type::BLCK; }

void CBlockPacketHandler::ProcessPacket(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    tagPACKET_BLOCK block;
    if (ReadPacketHeader({static_cast<const uint8_t*>(data), length}, header, payload) !=
            HeaderCheck::Ok ||
        header.type != packet_type::BLCK || !ReadBlockPayload(payload, block)) {
        ++m_drops.malformed;
        return;
    }
    if (block.totalLength == 0 || block.totalLength > CBlockRecverTransaction::kMaxBlockBytes) {
        ++m_drops.badTotal;
        return;
    }
    CReceiveTicket ticket = CReceiveTicket::Acquire(m_budget, block.totalLength);
    if (!ticket) {
        ++m_drops.overBudget;
        return;
    }
    auto* transaction = new CBlockRecverTransaction(m_pComLayer, &header.guid, std::move(ticket));
    if (transaction->AddToTransactionManager()) transaction->ProcessBlock(block);
    transaction->Release();
}

bool TakeBlockArrived(const uint8_t* payload, uint32_t payloadLength, BlockArrived& out) {
    CByteReader in(std::span<const uint8_t>(payload, payloadLength));
    uint32_t total = 0;
    uint32_t low = 0;
    uint32_t high = 0;
    if (!in.ReadU32(out.source) || !in.ReadU32(out.tag) || !in.ReadU32(total) || !in.ReadU32(low) ||
        !in.ReadU32(high)) {
        return false;
    }
    out.sender = 0;
    in.ReadU32(out.sender);  // absent from records of older producers
    auto* copy =
        reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(static_cast<uint64_t>(high) << 32 | low));
    out.block.assign(copy, copy + total);
    std::free(copy);
    return true;
}
