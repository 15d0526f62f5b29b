#include "Library/LibBaseTrans/BlockSender.h"

#include <algorithm>
#include <new>

#include "Library/LibBaseTrans/BlockPackets.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/TransactionIO.h"

namespace {
constexpr uint32_t kPiece = tagPACKET_BLOCK::kPieceBytes;
}

CBlockSenderTransaction::CBlockSenderTransaction(ICommunicationLayer* layer, const _GUID* id)
    : CTransactionHandler(layer, id) {}

int CBlockSenderTransaction::StartSendBlock(uint32_t source, uint32_t destination, uint32_t tag,
                                            const void* block, uint32_t length) {
    CAutoLock hold(m_lock);
    // An empty block has no piece and could never complete.
    if (m_started) return 0;
    if (length == 0 || length > kMaxBlockBytes || !block) {
        DeleteFromTransactionManager();  // nothing will ever end it otherwise
        return 0;
    }
    try {
        const auto* bytes = static_cast<const uint8_t*>(block);
        m_block.assign(bytes, bytes + length);
        m_marked.assign((length + kPiece - 1) / kPiece, 1);
    } catch (const std::bad_alloc&) {
        m_block.clear();
        m_marked.clear();
        DeleteFromTransactionManager();
        return 0;
    }
    m_source = source;
    m_destination = destination;
    m_tag = tag;
    m_started = true;
    m_lastAnswerMs = m_pComLayer->NowMs();
    CheckAndSendBlock();
    ArmRandom(kSyncTimer);
    m_pComLayer->RegisterTimeout(GetID(), kGiveUpMs, kGiveUpTimer);
    return 1;
}

void CBlockSenderTransaction::ArmRandom(uint32_t timerId) {
    // 400-599 ms, drawn anew each time, spreads the control traffic of parallel transfers.
    m_pComLayer->RegisterTimeout(GetID(), 400 + m_pComLayer->Random() % 200, timerId);
}

void CBlockSenderTransaction::CheckAndSendBlock() {
    for (uint32_t piece = 0; piece < m_marked.size(); ++piece) {
        if (m_marked[piece]) SendDataPacket(piece);
    }
    std::fill(m_marked.begin(), m_marked.end(), 0);
    ++m_pass;
}

void CBlockSenderTransaction::SendDataPacket(uint32_t pieceIndex) {
    const size_t offset = static_cast<size_t>(pieceIndex) * kPiece;
    tagPACKET_BLOCK packet;
    packet.kind = block_kind::kData;
    packet.source = m_source;
    packet.destination = m_destination;
    packet.tag = m_tag;
    packet.totalLength = static_cast<uint32_t>(m_block.size());
    packet.pieceIndex = pieceIndex;
    packet.passNumber = m_pass;
    packet.piece = std::span<const uint8_t>(m_block).subspan(
        offset, std::min<size_t>(kPiece, m_block.size() - offset));
    SendTransactionPacket(*m_pComLayer, *GetID(), m_destination, [&](CByteWriter& out) {
        return WriteBlockDatagram(out, *GetID(), packet);
    });
}

void CBlockSenderTransaction::SendControlPacket(uint32_t kind) {
    tagPACKET_BLOCK packet;
    packet.kind = kind;
    packet.source = m_source;
    packet.destination = m_destination;
    packet.tag = m_tag;
    packet.totalLength = static_cast<uint32_t>(m_block.size());
    packet.passNumber = kind == block_kind::kSync ? m_pass : 0;
    SendTransactionPacket(*m_pComLayer, *GetID(), m_destination, [&](CByteWriter& out) {
        return WriteBlockDatagram(out, *GetID(), packet);
    });
}

void CBlockSenderTransaction::SendSyncPacket() { SendControlPacket(block_kind::kSync); }
void CBlockSenderTransaction::SendStopPacket() { SendControlPacket(block_kind::kStop); }

void CBlockSenderTransaction::ReportSendOutEvent(uint32_t code) {
    ReportTransactionEvent(*m_pComLayer, code, PackU32s<2>({m_destination, m_tag}));
}

void CBlockSenderTransaction::Finish() {
    for (uint32_t timer : {kSyncTimer, kStopTimer, kEndTimer, kGiveUpTimer}) {
        m_pComLayer->UnregisterTimeout(GetID(), timer);
    }
    DeleteFromTransactionManager();
}

void CBlockSenderTransaction::OnTimeout(uint32_t timerId) {
    CAutoLock hold(m_lock);
    if (!m_started) return;
    switch (timerId) {
        case kSyncTimer:
            SendSyncPacket();
            ArmRandom(kSyncTimer);
            break;
        case kStopTimer:
            SendStopPacket();
            ArmRandom(kStopTimer);
            break;
        case kEndTimer:
            Finish();
            break;
        case kGiveUpTimer: {
            if (m_delivered) break;
            const uint64_t silent = m_pComLayer->NowMs() - m_lastAnswerMs;
            if (silent < kGiveUpMs) {
                m_pComLayer->RegisterTimeout(GetID(), static_cast<uint32_t>(kGiveUpMs - silent),
                                             kGiveUpTimer);
                break;
            }
            ReportSendOutEvent(event_code::kBlockSendFailed);
            Finish();
            break;
        }
        default:
            break;
    }
}

void CBlockSenderTransaction::OnReceiveComplete(const void* data, uint32_t length) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    if (ReadPacketHeader({static_cast<const uint8_t*>(data), length}, header, payload) !=
        HeaderCheck::Ok) {
        return;
    }
    CAutoLock hold(m_lock);
    if (!m_started) return;
    if (header.type == packet_type::BKCS) {
        Finish();
        return;
    }
    BlockReturn answer;
    if (header.type != packet_type::BKRT || !ReadBlockReturnPayload(payload, answer)) return;
    m_lastAnswerMs = m_pComLayer->NowMs();
    if (static_cast<int32_t>(answer.passNumber) < static_cast<int32_t>(m_pass)) return;  // stale
    m_pComLayer->UnregisterTimeout(GetID(), kSyncTimer);
    if (answer.count == BlockReturn::kComplete) {
        SendStopPacket();
        if (!m_delivered) {
            m_delivered = true;
            m_pComLayer->UnregisterTimeout(GetID(), kGiveUpTimer);
            ReportSendOutEvent(event_code::kBlockDelivered);
            ArmRandom(kStopTimer);
            m_pComLayer->RegisterTimeout(GetID(), kEndAfterDeliveryMs, kEndTimer);
        }
        return;
    }
    if (answer.count == BlockReturn::kNothingReceived) {
        std::fill(m_marked.begin(), m_marked.end(), 1);
    } else {
        for (uint32_t index : answer.missing) {
            if (index < m_marked.size()) m_marked[index] = 1;
        }
    }
    CheckAndSendBlock();
    ArmRandom(kSyncTimer);
}
