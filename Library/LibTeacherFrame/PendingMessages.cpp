#include "Library/LibTeacherFrame/PendingMessages.h"

uint64_t PendingMessages::Add(std::span<const uint8_t> command, std::span<const Student> students) {
    const uint64_t id = m_nextId++;
    Message& message = m_messages[id];
    message.command.assign(command.begin(), command.end());
    message.transaction = NewRandomGuid();
    for (const Student& student : students)
        if (message.students.emplace(student, Send::UnderWay).second) ++message.undelivered;
    if (message.undelivered == 0) m_messages.erase(id);
    return id;
}

bool PendingMessages::SendEnded(uint64_t id, const Student& student, bool acknowledged) {
    const auto message = m_messages.find(id);
    if (message == m_messages.end()) return false;
    const auto found = message->second.students.find(student);
    if (found == message->second.students.end() || found->second == Send::Acknowledged)
        return false;
    if (!acknowledged) {
        const bool changed = found->second != Send::Kept;
        found->second = Send::Kept;
        return changed;
    }
    found->second = Send::Acknowledged;
    if (--message->second.undelivered == 0) m_messages.erase(message);
    return true;
}

std::vector<uint64_t> PendingMessages::Heard(const Student& student) {
    std::vector<uint64_t> ids;
    for (auto& [id, message] : m_messages) {
        const auto found = message.students.find(student);
        if (found == message.students.end() || found->second != Send::Kept) continue;
        found->second = Send::UnderWay;
        ids.push_back(id);
    }
    return ids;
}

size_t PendingMessages::KeptFor(const Student& student) const {
    size_t kept = 0;
    for (const auto& [id, message] : m_messages) {
        const auto found = message.students.find(student);
        if (found != message.students.end() && found->second == Send::Kept) ++kept;
    }
    return kept;
}

std::span<const uint8_t> PendingMessages::Command(uint64_t id) const {
    const auto found = m_messages.find(id);
    if (found == m_messages.end()) return {};
    return found->second.command;
}

_GUID PendingMessages::Transaction(uint64_t id) const {
    const auto found = m_messages.find(id);
    return found == m_messages.end() ? _GUID{} : found->second.transaction;
}

PendingMessages::Status PendingMessages::StatusOf(uint64_t id) const {
    const auto found = m_messages.find(id);
    if (found == m_messages.end()) return {};
    return {static_cast<uint32_t>(found->second.students.size()), found->second.undelivered};
}
