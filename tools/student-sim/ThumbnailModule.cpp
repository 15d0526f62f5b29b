#include "tools/student-sim/ThumbnailModule.h"

#include <algorithm>

CThumbnailModule::CThumbnailModule(ICommunicationLayer* layer, SimIdentity& identity,
                                   SimJournal& journal)
    : CSimModule(layer, standing_guid::kThumbnails, identity, journal) {
    // Keys start from the address so that two students never share one by chance.
    m_key = identity.address * 2654435761u;
}

uint32_t CThumbnailModule::SendPicture(std::vector<uint8_t> jpeg) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_picture = std::move(jpeg);
    ++m_key;
    m_delivered = false;
    m_questions = 0;
    SendAll();
    AskEnd();
    m_pComLayer->UnregisterTimeout(GetID(), kAskTimer);
    m_pComLayer->RegisterTimeout(GetID(), kAskEveryMs, kAskTimer);
    return m_key;
}

bool CThumbnailModule::PolicyEnabled() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_policy.policy.enabled != 0;
}

ThumbnailPolicyPacket CThumbnailModule::Policy() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_policy;
}

bool CThumbnailModule::PictureDelivered() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_delivered;
}

void CThumbnailModule::SendSlot(uint32_t slot) {
    const size_t offset = size_t{slot} * ThumbnailPiece::kSlotBytes;
    if (offset >= m_picture.size()) return;
    const size_t length = std::min<size_t>(ThumbnailPiece::kSlotBytes, m_picture.size() - offset);
    const ThumbnailPiece piece{m_identity.address, m_key, static_cast<uint32_t>(m_picture.size()),
                               static_cast<uint32_t>(offset),
                               std::span<const uint8_t>(m_picture).subspan(offset, length)};
    SendToTeacher([&](CByteWriter& out) { return WriteThumbnailPiece(out, piece); });
}

void CThumbnailModule::SendAll() {
    const auto slots = static_cast<uint32_t>((m_picture.size() + ThumbnailPiece::kSlotBytes - 1) /
                                             ThumbnailPiece::kSlotBytes);
    for (uint32_t slot = 0; slot < slots; ++slot) SendSlot(slot);
}

void CThumbnailModule::AskEnd() {
    SendToTeacher([&](CByteWriter& out) {
        return WriteThumbnailEnd(out, {m_identity.address, m_identity.address, m_key});
    });
}

void CThumbnailModule::OnTimeout(uint32_t timerId) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (timerId != kAskTimer || m_delivered || m_picture.empty()) return;
    if (++m_questions > kMaxQuestions) return;
    AskEnd();
    m_pComLayer->RegisterTimeout(GetID(), kAskEveryMs, kAskTimer);
}

void CThumbnailModule::Handle(uint32_t type, std::span<const uint8_t> payload) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (type == packet_type::TNPL) {
        if (!ReadThumbnailPolicy(payload, m_policy)) return;
        const uint32_t version = m_policy.version;
        SendToTeacher([&](CByteWriter& out) {
            return WriteThumbnailPolicyAck(out, m_identity.address, version);
        });
    } else if (type == packet_type::TNRS) {
        ThumbnailMissing answer;
        if (!ReadThumbnailMissing(payload, answer) || answer.key != m_key || m_delivered) return;
        if (answer.complete) {
            m_delivered = true;
            m_pComLayer->UnregisterTimeout(GetID(), kAskTimer);
            return;
        }
        if (answer.count == ThumbnailMissing::kWholePicture) {
            SendAll();
        } else {
            for (uint16_t slot : answer.slots) SendSlot(slot);
        }
        AskEnd();
    }
}
