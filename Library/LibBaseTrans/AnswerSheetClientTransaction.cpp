#include "Library/LibBaseTrans/AnswerSheetClientTransaction.h"

#include <algorithm>
#include <new>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibBaseTrans/StandingFields.h"
#include "Library/LibBaseTrans/TransactionIO.h"

CAnswerSheetClientTransaction::CAnswerSheetClientTransaction(ICommunicationLayer* layer,
                                                             const _GUID* id,
                                                             uint32_t teacherAddress,
                                                             uint32_t sheetValue)
    : CTransactionHandler(layer, id), m_sheetValue(sheetValue), m_teacherAddress(teacherAddress) {}

uint32_t CAnswerSheetClientTransaction::Now() { return WireMs(m_pComLayer->NowMs()); }

uint32_t CAnswerSheetClientTransaction::GetState() {
    CAutoLock hold(m_lock);
    return m_state;
}

std::unique_ptr<tagANSWERDATA_STUDENT_SIDE> CAnswerSheetClientTransaction::CreateAnswerData(
    uint32_t length, const uint8_t* bytes) {
    if (length == 0 || length > kMaxAnswerBytes || !bytes) return nullptr;
    auto answer =
        std::unique_ptr<tagANSWERDATA_STUDENT_SIDE>(new (std::nothrow) tagANSWERDATA_STUDENT_SIDE);
    if (!answer) return nullptr;
    answer->creationTime = WireMs(m_pComLayer->WallMs());  // read by the teacher
    answer->lastSendingTime = Now();
    answer->length = length;
    answer->pieceCount = (length - 1) / kPieceBytes + 1;
    answer->pieceFlags.assign(answer->pieceCount, 1);
    answer->answer.assign(bytes, bytes + length);
    return answer;
}

void CAnswerSheetClientTransaction::SetAnswer(uint32_t question, uint32_t length,
                                              const uint8_t* bytes) {
    CAutoLock hold(m_lock);
    if (!m_started || m_state != kAnswering || length == 0 || !bytes) return;
    auto answer = CreateAnswerData(length, bytes);
    if (!answer) return;
    auto& slot = m_answers[question];
    slot = std::move(answer);
    SendAnswer(question, *slot);
}

bool CAnswerSheetClientTransaction::HasFlaggedFrom(const tagANSWERDATA_STUDENT_SIDE& answer,
                                                   uint32_t from) {
    return from < answer.pieceCount &&
           std::any_of(answer.pieceFlags.begin() + from, answer.pieceFlags.end(),
                       [](uint8_t flag) { return flag != 0; });
}

void CAnswerSheetClientTransaction::SendPiece(uint32_t question,
                                              const tagANSWERDATA_STUDENT_SIDE& answer,
                                              uint32_t index) {
    const uint64_t start = uint64_t{index} * kPieceBytes;
    const uint32_t length =
        static_cast<uint32_t>(std::min<uint64_t>(start + kPieceBytes, answer.length) - start);
    SendTransactionPacket(*m_pComLayer, *GetID(), m_teacherAddress, [&](CByteWriter& out) {
        const uint8_t pieceSize[2] = {static_cast<uint8_t>(answer.pieceSize),
                                      static_cast<uint8_t>(answer.pieceSize >> 8)};
        return WritePacketHeader(out, packet_type::ASFR, length + AnswerPiece::kFixedBytes + 1,
                                 *GetID()) &&
               out.WriteU32(m_sheetValue) && out.WriteU32(question) &&
               out.WriteU32(answer.creationTime) && out.WriteU32(answer.length) &&
               out.WriteU32(length) && out.WriteU32(answer.nextPiece) && out.WriteU32(index) &&
               out.WriteBytes(pieceSize, 2) && out.WriteU32(answer.pieceCount) &&
               out.WriteBytes(answer.answer.data() + start, length) && out.WriteZeros(1);
    });
}

void CAnswerSheetClientTransaction::SendAnswer(uint32_t question,
                                               tagANSWERDATA_STUDENT_SIDE& answer) {
    CAutoLock hold(m_lock);
    if (!HasFlaggedFrom(answer, answer.nextPiece)) return;
    answer.lastSendingTime = Now();
    const uint32_t end =
        std::min<uint32_t>(answer.nextPiece + answer.piecesPerSending, answer.pieceCount);
    for (uint32_t i = answer.nextPiece; i < end; ++i) {
        if (answer.pieceFlags[i]) SendPiece(question, answer, i);
    }
}

void CAnswerSheetClientTransaction::SetWorkingQuestion(uint32_t question) {
    CAutoLock hold(m_lock);
    if (!m_started || m_state != kAnswering) return;
    m_workingQuestion = question;
    SendAnnouncePacket();
}

int CAnswerSheetClientTransaction::SendAnswerLoop() {
    CAutoLock hold(m_lock);
    int left = 0;
    for (auto& [question, answer] : m_answers) {
        if (!HasFlaggedFrom(*answer, answer->nextPiece)) continue;
        left = 1;
        if (Now() - answer->lastSendingTime < kResendAfterMs) continue;
        const auto first = std::find(answer->pieceFlags.begin(), answer->pieceFlags.end(), 1);
        answer->nextPiece = static_cast<uint32_t>(first - answer->pieceFlags.begin());
        answer->piecesPerSending = 1;
        SendAnswer(question, *answer);
    }
    return left;
}

void CAnswerSheetClientTransaction::Submit() {
    CAutoLock hold(m_lock);
    if (!m_started || m_state != kAnswering) return;
    m_state = kSubmitting;
    if (SendAnswerLoop() == 0) {
        m_state = kSubmitted;
        ReportSubmittedEvent();
        m_pComLayer->UnregisterTimeout(GetID(), kResendTimer);
    }
    SendAnnouncePacket();
}

void CAnswerSheetClientTransaction::StartPaper() {
    CAutoLock hold(m_lock);
    if (!m_started || m_state == kAnswering) return;
    m_answers.clear();
    m_state = kAnswering;
    m_workingQuestion = 0;
    SendAnnouncePacket();
}

void CAnswerSheetClientTransaction::AnnouncePaperRefused() {
    CAutoLock hold(m_lock);
    if (m_started) SendStatePacket(kPaperRefused);
}

void CAnswerSheetClientTransaction::SendAnnouncePacket() {
    CAutoLock hold(m_lock);
    SendStatePacket(m_state);
}

void CAnswerSheetClientTransaction::SendStatePacket(uint32_t state) {
    SendTransactionPacket(*m_pComLayer, *GetID(), m_teacherAddress, [&](CByteWriter& out) {
        return WritePacketHeader(out, packet_type::ASAN, 12, *GetID()) &&
               out.WriteU32(m_sheetValue) && out.WriteU32(state) && out.WriteU32(m_workingQuestion);
    });
}

void CAnswerSheetClientTransaction::ReportSubmittedEvent() {
    ReportTransactionEvent(*m_pComLayer, event_code::kAnswerSheetSubmitted, {});
}

bool ReadAnswerPiece(std::span<const uint8_t> payload, AnswerPiece& out) {
    CByteReader in(payload);
    uint32_t length = 0;
    uint8_t pieceSize[2];
    if (!in.ReadU32(out.sheetValue) || !in.ReadU32(out.question) || !in.ReadU32(out.creationTime) ||
        !in.ReadU32(out.answerLength) || !in.ReadU32(length) || !in.ReadU32(out.nextPiece) ||
        !in.ReadU32(out.pieceIndex) || !in.ReadInto(pieceSize, 2) || !in.ReadU32(out.pieceCount)) {
        return false;
    }
    out.pieceSize = static_cast<uint16_t>(pieceSize[0] | pieceSize[1] << 8);
    if (in.Remaining() < 1 || length > in.Remaining() - 1) return false;
    return in.Take(length, out.piece);
}
