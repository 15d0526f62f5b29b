#include "Library/LibTeacherFrame/CommandSender.h"

#include <algorithm>
#include <bit>

#include "Library/LibComm/ByteCursor.h"

namespace {
constexpr uint64_t kFunctionBits = 0xFFFFFFFFull;
// Bits 5 and 19 survive a command without function bits.
constexpr uint64_t kSurvivingBits = (1ull << 5) | (1ull << 19);
}  // namespace

CommandHead ReadCommandHead(std::span<const uint8_t> command) {
    CommandHead head;
    CByteReader reader(command);
    uint32_t low = 0, high = 0;
    if (!reader.ReadU32(head.length) || !reader.ReadU32(low) || !reader.ReadU32(high)) return {};
    head.word = static_cast<uint64_t>(high) << 32 | low;
    return head;
}

CommandSender::CommandSender(CQueuedGroupMember& group, MemberList& members, SessionState& state,
                             ISessionServices& services)
    : m_group(group), m_members(members), m_state(state), m_services(services) {}

std::span<const uint8_t> CommandSender::Build(uint64_t word, std::span<const uint8_t> payload,
                                              uint32_t length) {
    const size_t natural = std::min(kCommandHeaderSize + payload.size(), m_buffer.size());
    const size_t total = std::clamp<size_t>(length, natural, m_buffer.size());
    CByteWriter writer(m_buffer);
    writer.WriteU32(static_cast<uint32_t>(total));
    writer.WriteU32(static_cast<uint32_t>(word));
    writer.WriteU32(static_cast<uint32_t>(word >> 32));
    writer.WriteBytes(payload.data(), std::min(payload.size(), writer.Remaining()));
    writer.WriteZeros(total - writer.Written());
    return {m_buffer.data(), total};
}

size_t CommandSender::SlotOf(uint64_t word) {
    const uint32_t low = static_cast<uint32_t>(word & kFunctionBits);
    return low == 0 ? 0 : static_cast<size_t>(std::countr_zero(low)) + 1;
}

std::span<const uint8_t> CommandSender::Remembered(size_t slot) const {
    if (slot >= m_remembered.size()) return {};
    return m_remembered[slot];
}

void CommandSender::ModifyMemberCommand(tagMEMBERINFO& member, uint64_t word) {
    ModifyApplied(member.appliedState, word);
}

void CommandSender::ModifyApplied(uint64_t& applied, uint64_t word) {
    const uint64_t low = word & kFunctionBits;
    if (low == 0) applied &= ~((kFunctionBits & ~kSurvivingBits) | cmdword::kValueBits);
    if ((word & cmdword::kStart) == 0) return;
    if (word & cmdword::kCarriesValue)
        applied = (applied & ~cmdword::kValueBits) | (word & cmdword::kValueBits);
    else if ((word & (1ull << 5)) == 0)
        applied &= ~cmdword::kValueBits;
    const uint64_t modifiers =
        word & (cmdword::kStop | cmdword::kModifier61 | cmdword::kModifier62);
    if (modifiers == cmdword::kStop)
        applied &= ~low;
    else if (modifiers == 0)
        applied |= low;
}

void CommandSender::AfterSend(std::span<tagMEMBERINFO* const> targets,
                              std::span<const uint8_t> command, bool allForm) {
    const CommandHead head = ReadCommandHead(command);
    const uint64_t word = head.word;
    if ((word & cmdword::kStart) == 0 && (word & kFunctionBits) != 0) return;
    for (tagMEMBERINFO* member : targets)
        if (member != nullptr) ModifyMemberCommand(*member, word);
    if (ReachesWholeClass(targets))
        ModifyApplied(m_classState, word);
    else if ((word & (cmdword::kStop | cmdword::kModifier61 | cmdword::kModifier62)) ==
             cmdword::kStop)
        m_classState &= ~(word & kFunctionBits);  // stopped for some: no longer the class's
    const uint64_t noRemember = allForm ? (cmdword::kStop | cmdword::kModifier61) : cmdword::kStop;
    if (word & noRemember) return;
    // A command without the start bit and without function bits is remembered in slot 0.
    const size_t slot = SlotOf(word);
    m_remembered[slot].assign(command.begin(), command.end());
    std::erase_if(m_memberStarts, [slot](const auto& item) { return item.first.first == slot; });
}

bool CommandSender::ReachesWholeClass(std::span<tagMEMBERINFO* const> targets) const {
    std::vector<const tagMEMBERINFO*> reached(targets.begin(), targets.end());
    std::sort(reached.begin(), reached.end());
    // A member without an address cannot be reached; it gets one as it logs in.
    return std::all_of(m_members.All().begin(), m_members.All().end(), [&](const auto& member) {
        return member->ipAddress == 0 ||
               std::binary_search(reached.begin(), reached.end(), member.get());
    });
}

bool CommandSender::SendMemberStart(std::span<const uint32_t> addresses,
                                    std::span<const uint8_t> command) {
    if (addresses.empty() || !m_group.SendMessage(addresses, command)) return false;
    const uint64_t word = ReadCommandHead(command).word;
    const size_t slot = SlotOf(word);
    const std::vector<uint8_t>& own = m_remembered[slot];
    const bool slotsOwn = std::equal(command.begin(), command.end(), own.begin(), own.end());
    for (uint32_t address : addresses) {
        if (tagMEMBERINFO* member = m_members.FindMemberByIp(address))
            ModifyMemberCommand(*member, word);
        if (slotsOwn)
            m_memberStarts.erase({slot, address});
        else
            m_memberStarts[{slot, address}].assign(command.begin(), command.end());
    }
    return true;
}

std::span<const uint8_t> CommandSender::RememberedFor(size_t slot, uint32_t address) const {
    const auto own = m_memberStarts.find({slot, address});
    return own != m_memberStarts.end() ? std::span<const uint8_t>(own->second) : Remembered(slot);
}

bool CommandSender::SendCommand(std::span<const uint32_t> addresses,
                                std::span<const uint8_t> command) {
    if (addresses.empty()) return false;
    if (!m_group.SendMessage(addresses, command)) return false;
    std::vector<tagMEMBERINFO*> targets;
    for (uint32_t address : addresses) targets.push_back(m_members.FindMemberByIp(address));
    AfterSend(targets, command, false);
    return true;
}

bool CommandSender::SendCommandAll(bool all, std::span<const uint8_t> command) {
    const bool everyone = all || m_state.selection.empty();
    if (!m_group.SendMessage(everyone ? std::span<const uint32_t>() : m_state.selection, command))
        return false;
    std::vector<tagMEMBERINFO*> targets;
    for (const auto& member : m_members.All()) {
        if (everyone || std::find(m_state.selection.begin(), m_state.selection.end(),
                                  member->ipAddress) != m_state.selection.end())
            targets.push_back(member.get());
    }
    AfterSend(targets, command, true);
    return true;
}

bool CommandSender::SendCommandToMembers(std::span<tagMEMBERINFO* const> members,
                                         std::span<const uint8_t> command) {
    std::vector<uint32_t> addresses;
    for (tagMEMBERINFO* member : members.first(std::min(members.size(), MemberList::kMaxMembers)))
        if (member != nullptr) addresses.push_back(member->ipAddress);
    return SendCommand(addresses, command);
}

bool CommandSender::SendCommandToItem(const tagMEMBERINFO& member,
                                      std::span<const uint8_t> command) {
    const uint32_t one[1] = {member.ipAddress};
    if (member.ipAddress == 0 || !m_group.SendUnicastMessage(one, command)) return false;
    tagMEMBERINFO* const target[1] = {const_cast<tagMEMBERINFO*>(&member)};
    AfterSend(target, command, false);
    return true;
}

bool CommandSender::SendUnicast(uint32_t address, std::span<const uint8_t> command) {
    const uint32_t one[1] = {address};
    return address != 0 && m_group.SendUnicastMessage(one, command);
}

bool CommandSender::SendReliableCommand(std::span<const uint32_t> addresses,
                                        std::span<const uint8_t> command) {
    if (addresses.empty() || command.size() > kMaxReliableCommand) return false;
    return m_services.SendReliable(addresses, command);
}

std::vector<uint32_t> CommandSender::LoggedInAddresses() const {
    std::vector<uint32_t> addresses;
    for (const auto& member : m_members.All())
        if (member->bLoggedIn && addresses.size() < MemberList::kMaxMembers)
            addresses.push_back(member->ipAddress);
    return addresses;
}

bool CommandSender::SendReliableToMembers(std::span<tagMEMBERINFO* const> members,
                                          std::span<const uint8_t> command) {
    if (!m_state.started || members.empty()) return false;
    std::vector<uint32_t> addresses;
    for (tagMEMBERINFO* member : members)
        if (member != nullptr && member->bLoggedIn && addresses.size() < MemberList::kMaxMembers)
            addresses.push_back(member->ipAddress);
    return !addresses.empty() && SendReliableCommand(addresses, command);
}

bool CommandSender::SendReliableAll(bool all, std::span<const uint8_t> command) {
    if (!m_state.started) return false;
    std::vector<uint32_t> addresses;
    if (!all && !m_state.selection.empty())
        addresses.assign(m_state.selection.begin(),
                         m_state.selection.begin() +
                             std::min(m_state.selection.size(), MemberList::kMaxMembers));
    else
        addresses = LoggedInAddresses();
    return !addresses.empty() && SendReliableCommand(addresses, command);
}

void CommandSender::SyncMemberState(tagMEMBERINFO& member) {
    if (!m_state.WarmUpOver() || !m_state.activeTeacher) return;
    for (uint32_t n = 0; n < 32; ++n) {
        const uint64_t bit = 1ull << n;
        const bool applied = member.appliedState & bit;
        const bool reported = member.nState & bit;
        if (applied && !reported) {
            // The demonstrating student is asked to share by the core, not the monitor control.
            const bool demonstrates =
                m_state.function == 3 && m_state.demoMember == member.ipAddress;
            if (n == 3 && !demonstrates) {
                m_services.MonitorSyncMember(member.ipAddress);
            } else {
                const auto given = RememberedFor(n + 1, member.ipAddress);
                const std::vector<uint8_t> remembered(given.begin(), given.end());
                const CommandHead head = ReadCommandHead(remembered);
                if (head.length != 0 && head.length <= remembered.size())
                    SendUnicast(member.ipAddress,
                                std::span<const uint8_t>(remembered).first(head.length));
            }
            if (n == 0 && m_state.function == 3 && m_state.demoMember != 0) {
                if (tagMEMBERINFO* demo = m_members.FindMemberByIp(m_state.demoMember))
                    SendCommandToItem(*demo, Build(cmdword::kRefreshScreen, {}, 13));
            }
        } else if (!applied && reported) {
            SendUnicast(member.ipAddress, Build(bit | cmdword::kStart | cmdword::kStop, {}, 13));
        }
    }
}

void CommandSender::CleanHandup(std::span<tagMEMBERINFO* const> members) {
    for (tagMEMBERINFO* member : members) {
        if (member == nullptr || (member->nState & cmdword::kHandUp) == 0) continue;
        const uint32_t one[1] = {member->ipAddress};
        SendReliableCommand(
            one, Build(cmdword::kModifier61 | cmdword::kStop | cmdword::kHandUp, {}, 13));
    }
}

void CommandSender::OnCleanHandup() {
    std::vector<tagMEMBERINFO*> all;
    for (const auto& member : m_members.All()) all.push_back(member.get());
    CleanHandup(all);
}
