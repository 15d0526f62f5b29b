#include "Library/LibTeacherFrame/MemberActions.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/LookAlikeNames.h"
#include "Library/LibFrameServices/FunctionRecords.h"

namespace {
// Kind of a student's message: bits 0 to 31 and 52 to 59 of its word.
constexpr uint64_t kMessageKindMask = 0x0FF00000FFFFFFFFull;
constexpr uint64_t kChat = 0x800;
constexpr uint64_t kHand = 1ull << 52;
constexpr uint64_t kFullScreen = 1ull << 54;
constexpr uint64_t kConditionA = 1ull << 55;
constexpr uint64_t kConditionB = 1ull << 57;
constexpr uint64_t kApplicationState = (1ull << 56) | (1ull << 57);
constexpr uint64_t kConditionC = (1ull << 56) | (1ull << 58);
constexpr uint64_t kConditionBit = 1ull << 58;
constexpr uint32_t kRegistrationAnswerLength = 205;
constexpr size_t kChatTextBytes = 896;
constexpr size_t kChatEventSize = 64 + kChatTextBytes + 4;
constexpr size_t kStateReportMax = 52;
constexpr size_t kPolicyReportMin = 48;
constexpr uint32_t kTeacherReplyLength = 865;

bool HandIsUp(const tagMEMBERINFO& member) { return (member.nState & kHand) != 0; }

uint32_t U32(std::span<const uint8_t> bytes, size_t at) {
    uint32_t value = 0;
    CByteReader reader(bytes);
    if (reader.Skip(at)) reader.ReadU32(value);
    return value;
}
uint64_t U64(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint64_t>(U32(bytes, at + 4)) << 32 | U32(bytes, at);
}
// The kind word of a state report; bytes past a short report read as 0.
uint32_t ReportKind(std::span<const uint8_t> report) {
    std::array<uint8_t, 4> kind{};
    std::memcpy(kind.data(), report.data(), std::min(kind.size(), report.size()));
    return U32(kind, 0);
}
}  // namespace

bool SameMemberName(const MemberName& a, const MemberName& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

bool MemberNameEmpty(const MemberName& name) { return name[0] == 0; }

MemberActions::MemberActions(MemberList& members, CommandSender& commands, SessionState& state,
                             ISessionServices& services)
    : m_members(members), m_commands(commands), m_state(state), m_services(services) {}

void MemberActions::RaiseMember(int event, const tagMEMBERINFO& member) {
    const auto bytes = WriteMemberInfo(member);
    m_services.RaiseEvent(event, bytes);
}

bool MemberActions::NameInUse(const MemberName& name, const tagMEMBERINFO* except) const {
    for (const auto& member : m_members.All())
        if (member.get() != except && textmarks::NamesLookAlike(member->defaultName, name))
            return true;
    return false;
}

void MemberActions::ProcessMemberAction(const _ACTION_ITEM& item) {
    const auto data = item.Data();
    if (item.kind == kActionLogin) {
        Login(item.address, data);
        return;
    }
    if (item.kind == kActionAnnounce && !data.empty() && ReportKind(data) != 0) {
        TeacherAnnounced(item.address, item.timeMs);
        return;
    }
    if (item.kind == kActionLogout || item.kind == kActionTimeout) {
        PeerGone(item.address);
        if (!m_state.activeTeacher) {
            LeftWhileYielding(item.address);
            return;
        }
    }
    if (item.kind == kActionSilent || item.kind == kActionHeard) {
        MemberSilence(item.address, item.kind == kActionSilent);
        return;
    }
    if (item.kind < kActionLogout || item.kind > kActionAnnounce) return;
    if (!m_state.WarmUpOver() || !m_state.activeTeacher) return;
    switch (item.kind) {
        case kActionLogout:
        case kActionTimeout:
            Logout(item.address);
            break;
        case kActionMessage:
            Message(item.address, data, item.timeMs);
            break;
        case kActionFirstAnnounce:
            SendLoginRequest(item.address);
            break;
        case kActionAnnounce:
            StateReport(item.address, data, item.timeMs);
            break;
        default:
            break;
    }
}

void MemberActions::TeacherAnnounced(uint32_t source, uint32_t nowMs) {
    ++m_teacherAnnouncements;
    for (auto it = m_rivalCandidates.begin(); it != m_rivalCandidates.end();) {
        if (nowMs - it->second.lastMs >= kRivalSilenceMs)
            it = m_rivalCandidates.erase(it);
        else
            ++it;
    }
    auto it = m_rivalCandidates.find(source);
    if (it == m_rivalCandidates.end()) {
        // Senders of one datagram each must not crowd out a teacher that keeps announcing.
        if (m_rivalCandidates.size() >= kMaxRivalCandidates) {
            auto stalest =
                std::min_element(m_rivalCandidates.begin(), m_rivalCandidates.end(),
                                 [&](const auto& a, const auto& b) {
                                     return nowMs - a.second.lastMs > nowMs - b.second.lastMs;
                                 });
            m_rivalCandidates.erase(stalest);
        }
        it = m_rivalCandidates.emplace(source, RivalCandidate{nowMs, nowMs, 0}).first;
    }
    RivalCandidate& candidate = it->second;
    ++candidate.count;
    candidate.lastMs = nowMs;
    if (m_rival == 0 && candidate.count >= kRivalAnnouncements &&
        nowMs - candidate.firstMs >= kRivalSpanMs)
        SetRival(source);
}

void MemberActions::PeerGone(uint32_t source) {
    m_rivalCandidates.erase(source);
    if (m_rival != 0 && source == m_rival) SetRival(0);
}

void MemberActions::LeftWhileYielding(uint32_t source) {
    const tagMEMBERINFO* member = m_members.FindMemberByIp(source);
    if (member == nullptr || !member->bLoggedIn) return;
    if (std::find(m_leftWhileYielding.begin(), m_leftWhileYielding.end(), source) ==
        m_leftWhileYielding.end())
        m_leftWhileYielding.push_back(source);
}

void MemberActions::SetRival(uint32_t address) {
    m_rival = address;
    m_state.activeTeacher = address == 0;
    uint8_t present[4];
    CByteWriter(present).WriteU32(address != 0 ? 1 : 0);
    m_services.RaiseEvent(kEvOtherTeacher, present);
    m_services.OtherTeacherOnChannel(address);
    if (address != 0) return;
    // The session has forgotten them already, so no later time-out would log them out. One
    // who came back meanwhile is asked to log in again at its next announcement.
    for (uint32_t gone : std::exchange(m_leftWhileYielding, {})) Logout(gone);
}

void MemberActions::SendGreeting(uint32_t address) {
    uint8_t payload[15] = {};
    CByteWriter writer(payload);
    writer.WriteU32(m_state.tcpMode);
    const uint8_t port[2] = {static_cast<uint8_t>(m_state.mediaPort),
                             static_cast<uint8_t>(m_state.mediaPort >> 8)};
    writer.WriteBytes(port, 2);
    writer.WriteZeros(4);
    writer.WriteU32(m_state.versionWord);
    m_commands.SendUnicast(address, m_commands.Build(cmdword::kGreeting, payload, 27));
}

void MemberActions::SendLoginRequest(uint32_t address) {
    m_commands.SendUnicast(address, m_commands.Build(cmdword::kLoginRequest, {}, 13));
}

void MemberActions::SendTeacherReply(uint32_t address, uint32_t subCommand,
                                     std::span<const uint8_t> values, bool reliable) {
    std::array<uint8_t, 4 + 20> payload{};
    CByteWriter writer(payload);
    writer.WriteU32(subCommand);
    writer.WriteBytes(values.data(), std::min(values.size(), writer.Remaining()));
    const auto command = m_commands.Build(cmdword::kTeacherReply, payload, kTeacherReplyLength);
    const uint32_t one[1] = {address};
    if (reliable)
        m_commands.SendReliableCommand(one, command);
    else
        m_commands.SendUnicast(address, command);
}

void MemberActions::Login(uint32_t source, std::span<const uint8_t> data) {
    m_state.warmUp = SessionState::kWarmUpTicks;
    if (!m_state.activeTeacher || data.empty()) return;
    tagMEMBERINFO record;
    if (!ReadMemberInfo(data, record)) {
        ++m_drops.shortRecord;
        return;
    }
    if (record.ipAddress == 0) return;
    if (record.ipAddress != source) {
        ++m_drops.loginAddressMismatch;
        return;
    }
    tagMEMBERINFO* member = m_members.FindMember(record.macAddress.data());
    if (member == nullptr) {
        for (const auto& m : m_members.All()) {
            if (m->bLoggedIn && m->ipAddress == record.ipAddress) {
                m_services.RejectConnect(record.ipAddress, 0);
                return;
            }
            if (textmarks::NamesLookAlike(m->defaultName, record.defaultName)) {
                m_services.RejectConnect(record.ipAddress, 1);
                return;
            }
        }
        RaiseMember(kEvConnectRequest, record);
        return;
    }
    member->ipAddress = record.ipAddress;
    member->computerName = record.computerName;
    for (const auto& m : m_members.All())
        if (m.get() != member && !m->bLoggedIn && m->ipAddress == record.ipAddress)
            m->ipAddress = 0;
    bool conflict = false;
    if (MemberNameEmpty(record.defaultName)) {
        conflict = true;
    } else if (!SameMemberName(record.defaultName, member->defaultName)) {
        if (NameInUse(record.defaultName, member))
            conflict = true;
        else
            m_services.NamesSetClientName(*member);
    }
    if (member->bLoggedIn) {
        SendGreeting(source);
        m_services.StopThumbnailStream(member->ipAddress);
        OnMemberLogin(*member, true);
        return;
    }
    if (!conflict) {
        member->defaultName = record.defaultName;
        member->loginName = record.loginName;
        member->userName = record.userName;
    }
    member->nState = record.nState;
    member->bLoggedIn = 1;
    m_hands.erase(source);
    member->platForm = record.platForm;
    member->deviceValues = record.deviceValues;
    member->loginValue = record.loginValue;
    SendGreeting(source);
    ++m_members.loggedIn;
    OnMemberLogin(*member, false);
    if (conflict)
        m_services.NamesNameConflicted(*member);
    else
        m_services.NamesSetClientName(*member);
}

void MemberActions::Logout(uint32_t source) {
    tagMEMBERINFO* member = m_members.FindMemberByIp(source);
    if (member == nullptr || !member->bLoggedIn) return;
    member->bLoggedIn = 0;
    --m_members.loggedIn;
    OnMemberLogout(*member);
}

void MemberActions::SetHand(tagMEMBERINFO& member, bool up) {
    const bool isUp = member.nState & kHand;
    if (isUp == up) return;
    if (up)
        member.nState |= kHand;
    else
        member.nState &= ~kHand;
    RaiseMember(up ? kEvHandUp : kEvHandDown, member);
    OnMemberStateChanged(member);
}

MemberActions::HandNews& MemberActions::NewsOf(const tagMEMBERINFO& member) {
    return m_hands.try_emplace(member.ipAddress, HandNews{HandIsUp(member)}).first->second;
}

bool MemberActions::ReportMovesHand(const tagMEMBERINFO& member, bool reportUp, uint32_t nowMs) {
    HandNews& news = NewsOf(member);
    const bool changed = reportUp != news.lastReportUp;
    news.lastReportUp = reportUp;
    return changed || !news.messageSeen || nowMs - news.messageMs >= kStaleReportMs;
}

void MemberActions::Message(uint32_t source, std::span<const uint8_t> data, uint32_t nowMs) {
    if (data.empty()) return;
    tagMEMBERINFO* member = m_members.FindMemberByIp(source);
    if (member == nullptr) return;
    const CommandHead head = ReadCommandHead(data);
    if (head.length < kCommandHeaderSize) return;
    // Only the bytes that both the length field and the datagram hold.
    const auto command = data.first(std::min<size_t>(head.length, data.size()));
    const auto body = command.subspan(kCommandHeaderSize);
    switch (head.word & kMessageKindMask) {
        case kChat: {
            // Name and text, then the sender's address: names repeat within a class, so the
            // panel finds the student by address (the event never leaves the process).
            std::array<uint8_t, kChatEventSize> event{};
            const auto name = WriteMemberInfo(*member);
            std::memcpy(event.data(), name.data() + 228, 64);
            if (body.size() > 4)
                std::memcpy(event.data() + 64, body.data() + 4,
                            std::min(kChatTextBytes, body.size() - 4));
            CByteWriter(std::span(event).subspan(64 + kChatTextBytes)).WriteU32(member->ipAddress);
            m_services.RaiseEvent(kEvChatMessage, event);
            break;
        }
        case kHand:
            if (head.length == kRegistrationAnswerLength && command.size() == head.length) {
                const int result = SetMemberName(*member, body);
                uint8_t value[4];
                CByteWriter(value).WriteU32(static_cast<uint32_t>(result));
                SendTeacherReply(source, 1, value, true);
            } else {
                HandNews& news = NewsOf(*member);
                news.messageSeen = true;
                news.messageMs = nowMs;
                SetHand(*member, (head.word & cmdword::kStop) == 0);
            }
            break;
        case kFullScreen:
            if (m_state.function == 3 && m_state.demoMember != 0) {
                if (tagMEMBERINFO* demo = m_members.FindMemberByIp(m_state.demoMember))
                    m_commands.SendCommandToItem(*demo,
                                                 m_commands.Build(cmdword::kRefreshScreen, {}, 13));
            } else if (m_state.function == 0) {
                m_services.RequestFullScreen();
            }
            break;
        case kConditionA:
            m_services.RaiseEvent(kEvConditionA, {});
            break;
        case kConditionB:
            m_services.RaiseEvent(kEvConditionB, {});
            break;
        case kConditionC:
            m_services.RaiseEvent(kEvConditionC, {});
            break;
        case kApplicationState: {
            const uint32_t code = U32(body, 0);
            if (code == 0 || code == 1) {
                uint8_t event[8];
                CByteWriter writer(event);
                writer.WriteU32(0);
                writer.WriteU32(U32(body, 8));
                std::memcpy(event, &member->ipAddress, 4);
                m_services.RaiseEvent(code == 0 ? kEvCurrentApplication : kEvApplicationState1,
                                      event);
            } else if (code == 3) {
                std::array<uint8_t, 38> event{};
                std::memcpy(event.data(), member->macAddress.data(), kMacAddressSize);
                if (body.size() > 8)
                    std::memcpy(event.data() + 6, body.data() + 8,
                                std::min<size_t>(32, body.size() - 8));
                m_services.RaiseEvent(kEvApplicationState3, event);
            }
            break;
        }
        default:
            break;
    }
}

void MemberActions::StateReport(uint32_t source, std::span<const uint8_t> data, uint32_t nowMs) {
    if (data.empty()) return;
    tagMEMBERINFO* member = m_members.FindMemberByIp(source);
    if (member == nullptr || !member->bLoggedIn) {
        SendLoginRequest(source);
        return;
    }
    std::array<uint8_t, kStateReportMax> report{};  // bytes beyond the received length read 0
    std::memcpy(report.data(), data.data(), std::min(report.size(), data.size()));
    const uint64_t w = U64(report, 4);
    const uint32_t b = U32(report, 24);
    const uint32_t s = member->battery;
    if (b != 0 && ((b < 0xA0000 && s > 0x9FFFF) || (b >= 0x10000 && b < 0xA0000 && s < 0x10000)))
        m_services.RaiseEvent(kEvLowBattery, {});
    if (b != s) {
        member->battery = b;
        OnMemberBatteryChanged(*member);
    }
    const bool conditionNow = w & kConditionBit;
    const bool conditionWas = member->nState & kConditionBit;
    if (conditionNow && !conditionWas) m_services.RaiseEvent(kEvConditionOn, {});
    if (!conditionNow && conditionWas) m_services.RaiseEvent(kEvConditionOff, {});
    const bool handNews = ReportMovesHand(*member, w & kHand, nowMs);
    if (handNews) SetHand(*member, w & kHand);
    if (data.size() >= kPolicyReportMin) {
        const bool differs = U32(report, 32) != member->appPolicySequence ||
                             U32(report, 36) != member->webPolicySequence ||
                             U32(report, 40) != member->furtherPolicySequences[0] ||
                             U32(report, 44) != member->furtherPolicySequences[1] ||
                             (data.size() > kPolicyReportMin &&
                              U32(report, 48) != member->furtherPolicySequences[2]);
        if (differs) {
            uint8_t values[20];
            CByteWriter writer(values);
            writer.WriteU32(member->appPolicySequence);
            writer.WriteU32(member->webPolicySequence);
            for (uint32_t sequence : member->furtherPolicySequences) writer.WriteU32(sequence);
            SendTeacherReply(source, 23, values, false);
        }
    }
    const uint64_t r = member->nState;
    constexpr uint64_t kFromReport = 0xFFFFFFFFull | 0x0FF0000000000000ull;
    constexpr uint64_t kKept = 0x00000FFF00000000ull | 0xF000000000000000ull;
    uint64_t merged = (w & kFromReport) | (r & kKept);
    if (!handNews) merged = (merged & ~kHand) | (r & kHand);
    if (w & cmdword::kCarriesValue) merged |= w & cmdword::kValueBits;
    member->nState = merged;
    m_commands.SyncMemberState(*member);
    if (merged != r) OnMemberStateChanged(*member);
}
