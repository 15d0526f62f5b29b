#include "Library/LibTeacherFrame/MessageCourier.h"

#include <algorithm>

#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibBaseTrans/TakenCommands.h"
#include "Library/LibCommChannel/ChannelEngine.h"

static_assert(PendingMessages::kStudentMemoryMs <= CTakenCommands::kMaxRememberMs,
              "students remember a message's identifier as long as they are asked");

void MessageCourier::SetChannel(ICommunicationLayer* layer, uint32_t senderAddress) {
    m_layer = layer;
    m_senderAddress = senderAddress;
}

uint64_t MessageCourier::Send(std::span<const uint8_t> command, std::string text,
                              std::span<const Target> targets) {
    std::vector<Target> each;
    std::vector<PendingMessages::Student> students;
    for (const Target& target : targets) {
        if (std::any_of(each.begin(), each.end(),
                        [&](const Target& t) { return t.second == target.second; }))
            continue;
        each.push_back(target);
        students.push_back(target.second);
    }
    const uint64_t now = m_now ? m_now() : SteadyClockMs();
    const uint64_t id = m_kept.Add(command, std::move(text), students, now);
    for (const Target& target : each) SendTo(id, target);
    return id;
}

void MessageCourier::Heard(uint32_t address, const PendingMessages::Student& student) {
    const uint64_t now = m_now ? m_now() : SteadyClockMs();
    for (uint64_t id : m_kept.Heard(student, now)) SendTo(id, {address, student});
}

void MessageCourier::SendTo(uint64_t id, const Target& target) {
    if (m_layer == nullptr) {
        Ended(id, target.second, false);  // no channel: kept until the student is heard
        return;
    }
    const _GUID identifier = m_kept.Transaction(id, target.second);
    auto* transaction = new CCommandTransaction(m_layer, &identifier);
    if (!transaction->AddToTransactionManager()) {
        transaction->Release();  // an earlier send to this student is under way: its end tells
        return;
    }
    transaction->RememberFor(PendingMessages::kStudentMemoryMs);
    transaction->SetEndCallback(
        [this, post = m_post, id, student = target.second](uint32_t, bool acknowledged) {
            post([this, id, student, acknowledged] { Ended(id, student, acknowledged); });
        });
    const auto command = m_kept.Command(id);
    const uint32_t address = target.first;
    const int started = transaction->StartSendCommand(m_senderAddress, &address, 1, command.data(),
                                                      static_cast<uint32_t>(command.size()));
    transaction->Release();
    if (started == 0) Ended(id, target.second, false);
}

void MessageCourier::Ended(uint64_t id, const PendingMessages::Student& student,
                           bool acknowledged) {
    const uint32_t addressees = m_kept.StatusOf(id).addressees;
    if (!m_kept.SendEnded(id, student, acknowledged) || !acknowledged) return;
    if (m_delivered) m_delivered(id, {addressees, m_kept.StatusOf(id).undelivered});
}
