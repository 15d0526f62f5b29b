// MemberCommands: the teacher's single commands to members: a text message (acknowledged),
// ending a process on a student's device, and a member's application policy (recorded on its
// record; the student fetches the policy when its sequence number moves).
// Owned by the teacher core; main queue only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibTeacherFrame/CommandSender.h"
#include "Library/LibTeacherFrame/MemberList.h"

class MemberCommands {
public:
    static constexpr uint64_t kMessageWord = 0x800;
    static constexpr uint64_t kTerminateWord = 0x100000;

    MemberCommands(CommandSender& commands, MemberList& members)
        : m_commands(commands), m_members(members) {}

    // The chat command of `text`, built in the command buffer and copied out. `text` is the
    // caller's whole buffer; the count stops at its zero unit or at 447 units.
    std::vector<uint8_t> ChatBytes(std::span<const unsigned short> text);
    // Nothing is sent to an address that belongs to no member.
    bool ApplicationTerminate(uint32_t address, uint32_t processId, int force);
    // Moves the member's policy sequence and points it at `policy`; 0 in every case.
    int UpdateMemberAppPolicy(uint32_t address, const PolicyEntry* policy);

private:
    CommandSender& m_commands;
    MemberList& m_members;
};
