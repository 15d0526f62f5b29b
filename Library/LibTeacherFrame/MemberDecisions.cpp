// MemberActions: the teacher's decisions on members and the member notifications.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/Log.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibTeacherFrame/MemberActions.h"

namespace {
constexpr uint32_t kRejectRefused = 0;
constexpr uint32_t kRejectNameInUse = 1;

MemberName ReadName(std::span<const uint8_t> bytes, size_t at) {
    MemberName name{};
    CByteReader reader(bytes);
    if (!reader.Skip(at)) return name;
    for (auto& unit : name) {
        uint8_t raw[2] = {};
        if (!reader.ReadInto(raw, 2)) break;
        unit = static_cast<unsigned short>(raw[0] | raw[1] << 8);
    }
    return name;
}

std::string TrimSpaces(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The name a student asked for as it came, unit for unit, without the spaces around it: it
// goes on to the class whole; only what the console shows and compares is its shown form.
MemberName AskedName(const MemberName& field) {
    const auto end = std::find(field.begin(), field.end(), 0);
    const auto first = std::find_if(field.begin(), end, [](unsigned short u) { return u != ' '; });
    auto last = end;
    while (last != first && *(last - 1) == ' ') --last;
    MemberName name{};
    std::copy(first, last, name.begin());
    return name;
}
}  // namespace

void MemberActions::AcceptClientConnect(const tagMEMBERINFO& request) {
    if (!m_services.HasTeacherFinder()) return;
    if (NameInUse(request.defaultName, nullptr)) {
        m_services.RejectConnect(request.ipAddress, kRejectNameInUse);
        return;
    }
    for (const auto& m : m_members.All())
        if (m->ipAddress == request.ipAddress && !m->bLoggedIn) m->ipAddress = 0;
    auto member = std::make_unique<tagMEMBERINFO>();
    member->ipAddress = request.ipAddress;
    member->loginName = member->computerName = member->userName = member->defaultName =
        request.defaultName;
    member->macAddress = request.macAddress;
    member->platForm = request.platForm;
    member->currentAppPolicy = m_defaultAppPolicy;
    member->currentWebPolicy = m_defaultWebPolicy;
    tagMEMBERINFO* added = member.get();
    if (!m_members.Append(std::move(member))) return;
    OnMemberAdded(*added);
    m_services.SaveClassModel();
}

void MemberActions::RejectClientConnect(uint32_t address) {
    if (m_services.HasTeacherFinder()) m_services.RejectConnect(address, kRejectRefused);
}

bool MemberActions::RemoveMember(const uint8_t* mac) {
    tagMEMBERINFO* member = m_members.FindMember(mac);
    if (member == nullptr) return false;
    if (member->bLoggedIn) {
        std::array<uint8_t, 4> sub{};
        CByteWriter(sub).WriteU32(21);
        const uint32_t one[1] = {member->ipAddress};
        m_commands.SendReliableCommand(one, m_commands.Build(cmdword::kTeacherReply, sub, 865));
        member->bLoggedIn = 0;
        --m_members.loggedIn;
        OnMemberLogout(*member);
    }
    auto removed = m_members.Remove(member);
    OnMemberRemoved(*removed);
    m_services.SaveClassModel();
    return true;
}

int MemberActions::SetMemberName(tagMEMBERINFO& member, std::span<const uint8_t> setName) {
    // An answer that comes after the call ended belongs to no call: it is not counted.
    if (m_state.function != SessionState::kFunctionRegister) return -1;
    if (setName.size() < kSetNameSize) return -1;
    const MemberName asked = ReadName(setName, 0);
    const std::string userName = TrimSpaces(MemberNameToUtf8(asked));
    const std::string className = TrimSpaces(MemberNameToUtf8(ReadName(setName, 64)));
    const std::string studentId = TrimSpaces(MemberNameToUtf8(ReadName(setName, 128)));
    ORV_LOG(2, 9, "newName:%s className:%s NumId:%s", userName.c_str(), className.c_str(),
            studentId.c_str());
    uint32_t mask = 0;
    CByteReader(m_getNamesParams).ReadU32(mask);
    if ((mask & 1) && userName.empty()) return 1;
    if ((mask & 4) && studentId.empty()) return 3;
    bool self = false;
    for (const RegistrationEntry& entry : m_registration) {
        if (entry.mac == member.macAddress) {
            self = true;
            continue;
        }
        if (!entry.registered) continue;
        if (!userName.empty() && userName == entry.userName) {
            ORV_LOG(2, 9, "Student name is duplicated.");
            return 1;
        }
        if (!studentId.empty() && studentId == entry.studentId) {
            ORV_LOG(2, 9, "Student ID is duplicated.");
            return 3;
        }
    }
    if (!self) return -1;
    if (!userName.empty() && NameInUse(AskedName(asked), &member)) {
        ORV_LOG(2, 9, "Student name looks like another's in the class.");
        return 1;
    }
    if (!userName.empty() && userName != MemberNameToUtf8(member.defaultName)) {
        member.defaultName = member.userName = AskedName(asked);
        OnNameChanged(member);
    }
    const auto record = WriteMemberInfo(member);
    const auto event = RegisterInfo::EventBytes(setName.data(), record.data());
    m_services.RaiseEvent(kEvRegisterSubmit, event);
    return 0;
}

void MemberActions::StartGetNames(std::span<const uint32_t> addresses,
                                  std::span<const uint8_t> params) {
    if (params.size() != kGetNamesParamsSize) {
        ORV_LOG(2, 9, "error params");
        return;
    }
    m_state.function = SessionState::kFunctionRegister;
    std::copy(params.begin(), params.end(), m_getNamesParams.begin());
    const auto command = m_commands.Build(0x8000000000080000ull, params, 145);
    if (addresses.empty())
        m_commands.SendCommandAll(true, command);
    else
        m_commands.SendCommand(addresses, command);
}

void MemberActions::StopGetNames() {
    m_state.function = SessionState::kFunctionNone;
    m_commands.SendCommandAll(true, m_commands.Build(0x9000000000080000ull, {}, 13));
}

void MemberActions::OnNameChanged(tagMEMBERINFO& member) {
    if (member.bLoggedIn) m_services.NamesNameChanged(member);
    OnMemberNameChanged(member);
}

void MemberActions::OnMemberLogin(tagMEMBERINFO& member, bool relogin) {
    m_services.NamesLogin(member);
    m_services.MonitorMemberConnected(member.ipAddress);
    RaiseMember(relogin ? kEvMemberRelogin : kEvMemberLogin, member);
    m_services.RaiseEvent(kEvMemberListChanged, {});
    if (!relogin) m_members.SetLoginTime(&member, time(nullptr));
    m_services.StudentLoggedIn(member.ipAddress);
    FileCastMemberBack(member);
    m_services.DemoSourceBack(member.ipAddress);
    if (!relogin) JoinClassFunctions(member);
}

void MemberActions::JoinClassFunctions(tagMEMBERINFO& member) {
    // Each function a student joining now takes part in when it runs for the whole class, with
    // the class function that must still be running for it (none for silence).
    struct Joinable {
        uint64_t bit;
        int32_t function;
    };
    static constexpr Joinable kJoinable[] = {
        {fncode::kBroadcast, kFunctionBroadcast},
        {fncode::kSilence, -1},
        {fncode::kRegister, SessionState::kFunctionRegister},
        {fncode::kFileCollect, kFunctionFileCollect},
    };
    const uint64_t classState = m_commands.ClassState();
    for (const Joinable& joinable : kJoinable) {
        if ((classState & joinable.bit) == 0 || (member.appliedState & joinable.bit) != 0) continue;
        if (joinable.function >= 0 && m_state.function != joinable.function) continue;
        // A copy: sending it remembers it again.
        const auto remembered = m_commands.Remembered(CommandSender::SlotOf(joinable.bit));
        const CommandHead head = ReadCommandHead(remembered);
        if (head.length == 0 || head.length > remembered.size()) continue;
        const std::vector<uint8_t> start(remembered.begin(), remembered.begin() + head.length);
        const uint32_t one[1] = {member.ipAddress};
        if (!m_commands.SendCommand(one, start)) continue;
        // Its answer to the roll call is taken like the others'.
        if (joinable.bit == fncode::kRegister &&
            std::none_of(m_registration.begin(), m_registration.end(),
                         [&](const RegistrationEntry& e) { return e.mac == member.macAddress; })) {
            RegistrationEntry entry;
            entry.mac = member.macAddress;
            m_registration.push_back(std::move(entry));
        }
    }
}

void MemberActions::MemberSilence(uint32_t address, bool silent) {
    const tagMEMBERINFO* member = m_members.FindMemberByIp(address);
    if (member == nullptr || !member->bLoggedIn) return;
    // Monitoring in turn passes over a student it cannot hear, as over one logged out.
    if (silent)
        m_services.MonitorMemberDisconnected(address);
    else
        m_services.MonitorMemberConnected(address);
    RaiseMember(silent ? kEvMemberSilent : kEvMemberHeard, *member);
}

void MemberActions::FileCastMemberBack(tagMEMBERINFO& member) {
    if (m_state.function != kFunctionFileCast || !m_services.FileSenderMemberBack(member.ipAddress))
        return;
    // The start it was last given (the distribution may have steered it to its repeat group),
    // as a copy: sending it remembers it again.
    const auto remembered =
        m_commands.RememberedFor(CommandSender::SlotOf(fncode::kFileCast), member.ipAddress);
    const CommandHead head = ReadCommandHead(remembered);
    if (head.length == 0 || head.length > remembered.size()) return;
    const std::vector<uint8_t> start(remembered.begin(), remembered.begin() + head.length);
    const uint32_t one[1] = {member.ipAddress};
    m_commands.SendMemberStart(one, start);
}

void MemberActions::OnMemberLogout(tagMEMBERINFO& member) {
    m_hands.erase(member.ipAddress);
    if (member.nState & cmdword::kHandUp) {
        member.nState &= ~cmdword::kHandUp;
        RaiseMember(kEvHandDown, member);
    }
    const uint32_t battery = member.battery;
    member.battery = 0;
    if (battery != 0) OnMemberBatteryChanged(member);
    m_services.NamesLogout(member);
    m_services.MonitorMemberDisconnected(member.ipAddress);
    RaiseMember(kEvMemberLogout, member);
    m_members.SetLoginTime(&member, 0);
    const bool demonstrating = m_state.function == kFunctionDemo && m_state.demoMember != 0 &&
                               m_state.demoMember == member.ipAddress;
    if (m_members.loggedIn <= 0)
        m_services.StopAllFunctions();
    else
        StopFunctionWithout(member);
    // The class watched this student's screen: the teacher learns why it is gone.
    if (demonstrating && m_state.function != kFunctionDemo) RaiseMember(kEvDemoMemberLeft, member);
    m_services.StudentLoggedOut(member.ipAddress);
}

void MemberActions::StopFunctionWithout(tagMEMBERINFO& member) {
    switch (m_state.function) {
        case kFunctionBroadcast:
            if ((member.nState & fncode::kBroadcast) && NoOneHas(fncode::kBroadcast))
                m_services.StopFunction(kFunctionBroadcast, 0);
            break;
        case kFunctionDemo:
            if (m_state.demoMember != 0 && m_state.demoMember == member.ipAddress)
                m_services.StopFunction(kFunctionDemo, member.ipAddress);
            break;
        case kFunctionFileCast:
            // The applied word too: a student who leaves before his first report names the
            // cast would otherwise leave the sender waiting for him for good.
            if ((member.nState | member.appliedState) & fncode::kFileCast) FileCastLost(member);
            break;
        case kFunctionFileCollect:
            if ((member.nState & fncode::kFileCollect) && NoOneHas(fncode::kFileCollect))
                m_services.StopFunction(kFunctionFileCollect, 0);
            break;
        default:
            break;
    }
}

void MemberActions::FileCastLost(tagMEMBERINFO& member) {
    member.nState &= ~fncode::kFileCast;
    member.appliedState &= ~fncode::kFileCast;
    const bool othersReceive =
        std::any_of(m_members.All().begin(), m_members.All().end(),
                    [](const auto& m) { return (m->appliedState & fncode::kFileCast) != 0; });
    if (othersReceive && m_state.fileCastError) {
        m_services.FileSenderMemberLeft(member.ipAddress);
        m_services.FileSenderToast(member.defaultName, 0);
    } else {
        m_services.FileSenderToast(member.defaultName, 1);
        m_services.StopFunction(kFunctionFileCast, 0);
    }
}

bool MemberActions::NoOneHas(uint64_t mask) const {
    return std::none_of(m_members.All().begin(), m_members.All().end(), [&](const auto& m) {
        return m->bLoggedIn && (m->appliedState & mask) == mask;
    });
}

void MemberActions::OnMemberAdded(tagMEMBERINFO& member) {
    m_services.NamesAddClient(member);
    RaiseMember(kEvMemberAdded, member);
    m_services.RaiseEvent(kEvMemberListChanged, {});
}

void MemberActions::OnMemberRemoved(tagMEMBERINFO& member) {
    m_services.NamesRemoveClient(member);
    RaiseMember(kEvMemberRemoved, member);
    m_services.RaiseEvent(kEvMemberListChanged, {});
}

void MemberActions::OnMemberNameChanged(tagMEMBERINFO& member) {
    RaiseMember(kEvMemberNameChanged, member);
    m_services.SaveClassModel();
    m_services.RaiseEvent(kEvClassModelUpdated, {});
}

void MemberActions::OnMemberStateChanged(tagMEMBERINFO& member) {
    RaiseMember(kEvMemberStateChanged, member);
}

void MemberActions::OnMemberBatteryChanged(tagMEMBERINFO& member) {
    RaiseMember(kEvBattery, member);
}
