// CommandSender: the teacher's commands to members (tagCOMMANDPACKET {u32 length, u64 word,
// payload}). Builds each command in the one 2048-byte command buffer, sends it over the class
// group session (unreliable) or the command transaction (acknowledged), keeps each member's
// applied state word, remembers the last start command of every function and brings a member
// back in line after its state report.
// A command the group session refuses changes no applied word and is not remembered.
// Owned by the teacher core; main queue only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "Library/LibFrameServices/SessionServices.h"
#include "Library/LibGroupSession/GroupMember.h"
#include "Library/LibTeacherFrame/MemberList.h"

inline constexpr size_t kCommandHeaderSize = 12;
inline constexpr size_t kCommandBufferSize = 2048;
// A reliable command must fit one transaction packet.
inline constexpr size_t kMaxReliableCommand = 1399;

namespace cmdword {
inline constexpr uint64_t kStart = 1ull << 63;
inline constexpr uint64_t kStop = 1ull << 60;
inline constexpr uint64_t kModifier61 = 1ull << 61;
inline constexpr uint64_t kModifier62 = 1ull << 62;
inline constexpr uint64_t kCarriesValue = 1ull << 17;
inline constexpr uint64_t kValueBits = 0xFFull << 44;
inline constexpr uint64_t kHandUp = 1ull << 52;
inline constexpr uint64_t kGreeting = 0x8000;
inline constexpr uint64_t kLoginRequest = 0x1000;
inline constexpr uint64_t kTeacherReply = 0x200;
inline constexpr uint64_t kRefreshScreen = 0x10000;
}  // namespace cmdword

// A command's length and word as read from its first 12 bytes; length 0 when unreadable.
struct CommandHead {
    uint32_t length = 0;
    uint64_t word = 0;
};
CommandHead ReadCommandHead(std::span<const uint8_t> command);

class CommandSender {
public:
    // Slot 0: commands without function bits; slot n + 1: lowest function bit n (0 to 31).
    static constexpr size_t kRememberedSlots = 33;

    CommandSender(CQueuedGroupMember& group, MemberList& members, SessionState& state,
                  ISessionServices& services);

    // Writes {length, word, payload} into the command buffer; length = 12 + payload size, or
    // `length` when larger (the rest zero). The returned view stays valid until the next Build.
    std::span<const uint8_t> Build(uint64_t word, std::span<const uint8_t> payload = {},
                                   uint32_t length = 0);

    // Unreliable paths. Each returns whether the group session took the command.
    bool SendCommand(std::span<const uint32_t> addresses, std::span<const uint8_t> command);
    bool SendCommandAll(bool all, std::span<const uint8_t> command);
    bool SendCommandToMembers(std::span<tagMEMBERINFO* const> members,
                              std::span<const uint8_t> command);
    bool SendCommandToItem(const tagMEMBERINFO& member, std::span<const uint8_t> command);
    bool SendUnicast(uint32_t address, std::span<const uint8_t> command);

    // Acknowledged paths; they change no applied word and remember nothing.
    bool SendReliableCommand(std::span<const uint32_t> addresses, std::span<const uint8_t> command);
    bool SendReliableToMembers(std::span<tagMEMBERINFO* const> members,
                               std::span<const uint8_t> command);
    bool SendReliableAll(bool all, std::span<const uint8_t> command);

    static void ModifyMemberCommand(tagMEMBERINFO& member, uint64_t word);
    static void ModifyApplied(uint64_t& applied, uint64_t word);
    // The functions started on the whole class (every member with an address), applied as for
    // a member of it: a start to some members leaves it, a stop to some takes their functions
    // out. What a member who joins the class now is brought into.
    uint64_t ClassState() const { return m_classState; }
    void ForgetClassState() { m_classState = 0; }
    void SyncMemberState(tagMEMBERINFO& member);
    void CleanHandup(std::span<tagMEMBERINFO* const> members);
    void OnCleanHandup();

    // The remembered command of a slot (empty when never filled).
    std::span<const uint8_t> Remembered(size_t slot) const;
    // A start command for these members alone (a function whose members follow groups of their
    // own): sent and applied like SendCommand, and remembered for each of them in place of the
    // slot's, which stays. The slot's own command clears theirs, as does a new one for it.
    bool SendMemberStart(std::span<const uint32_t> addresses, std::span<const uint8_t> command);
    // The start command the member was last given for the slot: its own, else the slot's.
    std::span<const uint8_t> RememberedFor(size_t slot, uint32_t address) const;
    static size_t SlotOf(uint64_t word);

private:
    // After a successful send: apply the word to the targets and remember the command.
    void AfterSend(std::span<tagMEMBERINFO* const> targets, std::span<const uint8_t> command,
                   bool allForm);
    std::vector<uint32_t> LoggedInAddresses() const;
    bool ReachesWholeClass(std::span<tagMEMBERINFO* const> targets) const;

    CQueuedGroupMember& m_group;
    MemberList& m_members;
    SessionState& m_state;
    ISessionServices& m_services;
    std::array<uint8_t, kCommandBufferSize> m_buffer{};
    std::array<std::vector<uint8_t>, kRememberedSlots> m_remembered;
    std::map<std::pair<size_t, uint32_t>, std::vector<uint8_t>> m_memberStarts;
    uint64_t m_classState = 0;
};
