#include "Library/LibTeacherFrame/MemberCommands.h"

#include <algorithm>
#include <array>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibFrameServices/FunctionRecords.h"

std::vector<uint8_t> MemberCommands::ChatBytes(std::span<const unsigned short> text) {
    const ChatCommand chat = BuildChatRecord(text);
    // The record's text field is whole; only the units counted (and the trailing byte) go.
    const size_t payload = std::min<size_t>(chat.record.size(), chat.length - kCommandHeaderSize);
    const auto command =
        m_commands.Build(kMessageWord, std::span(chat.record).first(payload), chat.length);
    return {command.begin(), command.end()};
}

bool MemberCommands::ApplicationTerminate(uint32_t address, uint32_t processId, int force) {
    // Its own zero-filled buffer, not the shared command buffer.
    std::array<uint8_t, kCommandBufferSize> buffer{};
    CByteWriter writer(buffer);
    writer.WriteU32(kTerminateCommandLength);
    writer.WriteU32(static_cast<uint32_t>(kTerminateWord));
    writer.WriteU32(static_cast<uint32_t>(kTerminateWord >> 32));
    const auto record = BuildTerminateRecord(processId, force);
    writer.WriteBytes(record.data(), record.size());
    const tagMEMBERINFO* member = m_members.FindMemberByIp(address);
    if (member == nullptr) return false;
    return m_commands.SendCommandToItem(
        *member, std::span<const uint8_t>(buffer).first(kTerminateCommandLength));
}

int MemberCommands::UpdateMemberAppPolicy(uint32_t address, const PolicyEntry* policy) {
    tagMEMBERINFO* member = m_members.FindMemberByIp(address);
    if (member == nullptr || policy == nullptr) return 0;
    ++member->appPolicySequence;
    member->currentAppPolicy = policy;
    return 0;
}
