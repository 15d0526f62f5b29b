#include "Library/LibTeacherFrame/PendingMessages.h"

#include <algorithm>

uint64_t PendingMessages::Add(std::span<const uint8_t> command, std::string text,
                              std::span<const Student> students, uint64_t nowMs) {
    const uint64_t id = m_nextId++;
    Message& message = m_messages[id];
    message.command.assign(command.begin(), command.end());
    message.text = std::move(text);
    message.sentMs = nowMs;
    for (const Student& student : students)
        if (message.students.emplace(student, Addressee{Send::UnderWay, NewRandomGuid()}).second)
            ++message.undelivered;
    if (message.undelivered == 0) {
        m_toNoOne.emplace(id, std::move(message.text));
        m_messages.erase(id);
    }
    return id;
}

bool PendingMessages::SendEnded(uint64_t id, const Student& student, bool acknowledged) {
    const auto message = m_messages.find(id);
    if (message == m_messages.end()) return false;
    const auto found = message->second.students.find(student);
    if (found == message->second.students.end() || found->second.send == Send::Acknowledged)
        return false;
    if (!acknowledged) {
        const bool changed = found->second.send != Send::Kept;
        found->second.send = Send::Kept;
        return changed;
    }
    found->second.send = Send::Acknowledged;
    if (--message->second.undelivered == 0) m_messages.erase(message);
    return true;
}

std::vector<uint64_t> PendingMessages::Heard(const Student& student, uint64_t nowMs) {
    std::vector<uint64_t> ids;
    for (auto& [id, message] : m_messages) {
        const auto found = message.students.find(student);
        if (found == message.students.end() || found->second.send != Send::Kept ||
            nowMs - message.sentMs >= kKeepMs)
            continue;
        found->second.send = Send::UnderWay;
        ids.push_back(id);
    }
    return ids;
}

size_t PendingMessages::KeptFor(const Student& student) const {
    size_t kept = 0;
    for (const auto& [id, message] : m_messages) {
        const auto found = message.students.find(student);
        if (found != message.students.end() && found->second.send == Send::Kept) ++kept;
    }
    return kept;
}

std::vector<PendingMessages::NotDelivered> PendingMessages::Undelivered() const {
    std::vector<NotDelivered> out;
    for (const auto& [id, message] : m_messages) {
        NotDelivered entry{id, message.text, {}};
        for (const auto& [student, addressee] : message.students)
            if (addressee.send != Send::Acknowledged) entry.students.push_back(student);
        out.push_back(std::move(entry));
    }
    for (const auto& [id, text] : m_toNoOne) out.push_back({id, text, {}});
    std::sort(out.begin(), out.end(),
              [](const NotDelivered& a, const NotDelivered& b) { return a.id < b.id; });
    return out;
}

std::span<const uint8_t> PendingMessages::Command(uint64_t id) const {
    const auto found = m_messages.find(id);
    if (found == m_messages.end()) return {};
    return found->second.command;
}

_GUID PendingMessages::Transaction(uint64_t id, const Student& student) const {
    const auto message = m_messages.find(id);
    if (message == m_messages.end()) return {};
    const auto found = message->second.students.find(student);
    return found == message->second.students.end() ? _GUID{} : found->second.transaction;
}

PendingMessages::Status PendingMessages::StatusOf(uint64_t id) const {
    const auto found = m_messages.find(id);
    if (found == m_messages.end()) return {};
    return {static_cast<uint32_t>(found->second.students.size()), found->second.undelivered};
}
