#include "Library/LibTeacherFrame/ClassFunctions.h"

#include <algorithm>
#include <cstring>

#include "Library/LibComm/Log.h"
#include "Library/LibNET/OwnPorts.h"

ClassFunctions::ClassFunctions(CommandSender& commands, MemberList& members, SessionState& state,
                               const TeacherCoreSettings& settings, ISessionServices& services,
                               IRefreshTimer& timer)
    : m_commands(commands),
      m_members(members),
      m_state(state),
      m_settings(settings),
      m_services(services),
      m_timer(timer) {
    // The whiteboard keeps live views of the records it shares with.
    m_members.SetRemovalListener([this](const tagMEMBERINFO& member) {
        if (m_machinery.whiteboard)
            m_machinery.whiteboard->RemoveMember(MemberView{&member.bLoggedIn, &member.ipAddress});
    });
}

ClassFunctions::~ClassFunctions() {
    m_members.SetRemovalListener({});
    *m_alive = false;
    if (m_passiveRunning && m_machinery.screen) m_machinery.screen->DestroyPassive();
    if (m_fileSender) m_fileSender->Destroy();
}

void ClassFunctions::ProcessFunction(uint64_t code, const uint32_t* addresses, int count,
                                     uint32_t extra) {
    const size_t kept = addresses == nullptr || count <= 0
                            ? 0
                            : std::min<size_t>(static_cast<size_t>(count), MemberList::kMaxMembers);
    m_state.selection.assign(addresses, addresses + kept);
    const uint32_t function = static_cast<uint32_t>(code);
    // A stop request only ever stops: the window that asks may not know the function ended
    // meanwhile, and the toggle would start it again.
    if ((code & fncode::kStopRequest) && function != fncode::kSilence) {
        StopIfRunning(function);
        return;
    }
    switch (function) {
        case fncode::kBroadcast:
            OnScreenBroadcast();
            break;
        case fncode::kMonitor:
            OnMonitor(extra);
            break;
        case fncode::kSilence:
            if (code & fncode::kStopRequest)
                m_commands.SendCommandAll(
                    false, m_commands.Build(cmdword::kStart | cmdword::kStop | fncode::kSilence, {},
                                            kStopEverythingLength));
            else
                OnSilence();
            break;
        case fncode::kDemo:
            OnStudentDemo(extra);
            break;
        case fncode::kFileCast:
            OnFileCast();
            break;
        case fncode::kWhiteboard:
            OnWhiteBoard();
            break;
        case fncode::kFileCollect:
            OnFileCollect();
            break;
        default:
            break;
    }
}

void ClassFunctions::StopAll() {
    switch (m_state.function) {
        case kFunctionBroadcast:
            OnScreenBroadcast();
            break;
        case kFunctionMonitor:
            OnMonitor(0);
            break;
        case kFunctionDemo:
            OnStudentDemo(0);
            break;
        case kFunctionFileCast:
            OnFileCast();
            break;
        case kFunctionFileCollect:
            OnFileCollect();
            break;
        case kFunctionWhiteboard:
            OnWhiteBoard();
            break;
        default:
            break;
    }
}

void ClassFunctions::StopIfRunning(uint32_t code) {
    static constexpr std::pair<uint64_t, int32_t> kNumberOf[] = {
        {fncode::kBroadcast, kFunctionBroadcast},
        {fncode::kMonitor, kFunctionMonitor},
        {fncode::kDemo, kFunctionDemo},
        {fncode::kFileCast, kFunctionFileCast},
        {fncode::kWhiteboard, kFunctionWhiteboard},
        {fncode::kFileCollect, kFunctionFileCollect},
    };
    for (const auto& [bit, number] : kNumberOf)
        if (bit == code && m_state.function == number) StopAll();
}

void ClassFunctions::StopRunningFunction(int32_t requester, uint64_t requesterCode) {
    const int32_t running = m_state.function;
    const bool hasOwnStop = running == kFunctionBroadcast || running == kFunctionMonitor ||
                            running == kFunctionDemo || running == kFunctionFileCast ||
                            running == kFunctionFileCollect ||
                            (running == kFunctionWhiteboard && m_machinery.whiteboard);
    if (hasOwnStop) {
        StopAll();
        return;
    }
    // The roll call (or a whiteboard without its engine) has no stop operation here: end
    // its state.
    StopEverythingToAll();
    Stop();
    OnFunctionChanged(requester, requesterCode, 0);
}

void ClassFunctions::Start(int32_t function) {
    m_state.function = function;
    m_startUntold = true;
}

void ClassFunctions::Started() {
    m_startUntold = false;
    RaiseFunction(kEvFunctionStart);
}

void ClassFunctions::Stop() {
    if (!m_startUntold) RaiseFunction(kEvFunctionStop);
    m_startUntold = false;
    m_state.function = kFunctionNone;
}

void ClassFunctions::RaiseFunction(int id) {
    uint8_t payload[4];
    const uint32_t value = static_cast<uint32_t>(m_state.function);
    for (int i = 0; i < 4; ++i) payload[i] = static_cast<uint8_t>(value >> (8 * i));
    m_services.RaiseEvent(id, payload);
}

void ClassFunctions::Refused(const char* function) {
    std::string text = std::string(function) + " could not start";
    const ownports::RefusedBind refused = ownports::LastRefused();
    if (refused.port != 0)
        text += ": port " + std::to_string(refused.port) + ": " + std::strerror(refused.error);
    if (m_warning) m_warning(text);
}

void ClassFunctions::AutoCleanHandup() {
    if (m_settings.autoCleanHandUp) m_commands.OnCleanHandup();
}

void ClassFunctions::StopEverythingToAll() {
    m_commands.SendCommandAll(true, m_commands.Build(0, {}, kStopEverythingLength));
}

void ClassFunctions::OnSilence() {
    const SilenceCommand silence = BuildSilenceRecord(m_settings);
    m_commands.SendCommandAll(false, m_commands.Build(cmdword::kStart | fncode::kSilence,
                                                      silence.record, silence.length));
    AutoCleanHandup();
}

void ClassFunctions::OnFileCast() {
    if (m_state.function == kFunctionFileCast) {
        StopEverythingToAll();
        if (m_fileSender) {
            m_fileSender->Destroy();
            m_fileSender.reset();
        }
        Stop();
        OnFunctionChanged(kFunctionFileCast, fncode::kFileCast, 0);
        return;
    }
    if (m_state.function != kFunctionNone) return;
    Start(kFunctionFileCast);
    const auto record = BuildFileCastRecord(m_settings, Plan(), m_state.localAddress);
    std::vector<uint32_t> recipients;
    if (!m_state.selection.empty()) {
        for (uint32_t address : m_state.selection) {
            const tagMEMBERINFO* member = m_members.FindMemberByIp(address);
            if (member && member->bLoggedIn && recipients.size() < MemberList::kMaxMembers)
                recipients.push_back(address);
        }
    } else {
        for (const auto& member : m_members.All())
            if (member->bLoggedIn && recipients.size() < MemberList::kMaxMembers)
                recipients.push_back(member->ipAddress);
    }
    m_commands.SendCommand(recipients, m_commands.Build(cmdword::kStart | fncode::kFileCast, record,
                                                        kFileCastCommandLength));
    FileCastLaunch launch;
    launch.localAddress = m_state.localAddress;
    launch.duplicateRule = static_cast<uint32_t>(m_settings.fileCastDuplicate);
    launch.recipients = recipients;
    launch.record = record;
    launch.repeatRecord = BuildFileCastRecord(m_settings, Plan(), m_state.localAddress, true);
    launch.warn = [this](const std::string& text) {
        if (m_warning) m_warning(text);
    };
    launch.steer = [this, main = record, repeat = launch.repeatRecord](std::span<const uint32_t> to,
                                                                       bool onRepeat) {
        m_commands.SendMemberStart(
            to, m_commands.Build(cmdword::kStart | fncode::kFileCast, onRepeat ? repeat : main,
                                 kFileCastCommandLength));
    };
    ownports::ForgetRefused();
    if (m_machinery.fileCast && !m_machinery.fileCast->CanBind(launch)) {
        // The sender binds its ports only as the files go: the students would wait for a cast
        // that cannot come.
        Refused("File distribution");
        StopEverythingToAll();
        Stop();
        OnFunctionChanged(kFunctionFileCast, fncode::kFileCast, 0);
        return;
    }
    if (m_machinery.fileCast) m_fileSender = m_machinery.fileCast->CreateFileSender(launch);
    if (!m_fileSender) return;  // stays 9 until the next request stops it
    AutoCleanHandup();
    Started();
    OnFunctionChanged(kFunctionFileCast, fncode::kFileCast, 1);
}

void ClassFunctions::OnFileCollect() {
    if (m_state.function == kFunctionFileCollect) {
        StopEverythingToAll();
        Stop();
        OnFunctionChanged(kFunctionFileCollect, fncode::kFileCollect, 0);
        return;
    }
    if (m_state.function != kFunctionNone) return;
    Start(kFunctionFileCollect);
    m_commands.SendCommandAll(
        false, m_commands.Build(cmdword::kStart | fncode::kFileCollect, {}, kStopEverythingLength));
    AutoCleanHandup();
    Started();
    OnFunctionChanged(kFunctionFileCollect, fncode::kFileCollect, 1);
}

void ClassFunctions::OnWhiteBoard() {
    IWhiteboardEngine* engine = m_machinery.whiteboard;
    if (engine == nullptr) return;
    if (m_state.function == kFunctionWhiteboard) {
        engine->DestroyWhiteBoard();
        Stop();
        OnFunctionChanged(kFunctionWhiteboard, fncode::kWhiteboard, 0);
        return;
    }
    if (m_state.function != kFunctionNone) return;
    Start(kFunctionWhiteboard);
    WhiteboardServerParam param;
    param.callback = &m_whiteboardCallback;
    std::memcpy(param.ownerName.data(), m_teacherName.data(),
                std::min(m_teacherName.size(), param.ownerName.size()));
    param.localAddress = m_state.localAddress;
    param.layer = m_layer;
    param.startRecord = BuildWhiteboardRecord(m_settings, Plan());
    engine->CreateWhiteBoard(param);
    AutoCleanHandup();
    Started();
    OnFunctionChanged(kFunctionWhiteboard, fncode::kWhiteboard, 1);
}

void ClassFunctions::WhiteBoardNotify(uint32_t type, const void* a, const void* b) {
    switch (type) {
        case 1: {
            ORV_LOG(2, 9, "WhiteBoardNotify 1 start m_nFunction = %d", m_state.function);
            if (m_state.function != kFunctionWhiteboard || a == nullptr) return;
            ORV_LOG(2, 9, "WhiteBoardNotify 1 start");
            const auto* members = static_cast<const WhiteboardMembers*>(b);
            const size_t count = members && members->addresses
                                     ? std::min<size_t>(members->count, MemberList::kMaxMembers)
                                     : 0;
            m_state.selection.assign(count ? members->addresses : nullptr,
                                     count ? members->addresses + count : nullptr);
            Start(kFunctionWhiteboard);
            m_commands.SendCommandAll(
                false, m_commands.Build(cmdword::kStart | fncode::kWhiteboard,
                                        {static_cast<const uint8_t*>(a), kWhiteboardRecordSize},
                                        kWhiteboardCommandLength));
            AutoCleanHandup();
            Started();
            OnFunctionChanged(kFunctionWhiteboard, fncode::kWhiteboard, 1);
            break;
        }
        case 2:
            ORV_LOG(2, 9, "WhiteBoardNotify  stop");
            StopEverythingToAll();
            break;
        case 3: {
            if (a == nullptr) return;
            uint32_t address = 0;
            uint8_t join = 0;
            std::memcpy(&address, a, 4);
            std::memcpy(&join, static_cast<const uint8_t*>(a) + 4, 1);
            if (join) {
                const auto remembered =
                    m_commands.Remembered(CommandSender::SlotOf(fncode::kWhiteboard));
                const CommandHead head = ReadCommandHead(remembered);
                if (head.length != 0 && head.length <= remembered.size())
                    m_commands.SendUnicast(address, remembered.first(head.length));
                return;
            }
            std::array<uint8_t, kWhiteboardRecordSize> release{};
            release[kWhiteboardReleaseOffset] = 1;
            const uint32_t one[1] = {address};
            m_commands.SendCommand(
                one, m_commands.Build(cmdword::kStart | cmdword::kStop | fncode::kWhiteboard,
                                      release, kWhiteboardCommandLength));
            bool anyLeft = false;
            for (const auto& member : m_members.All())
                if (member->bLoggedIn && (member->appliedState & fncode::kWhiteboard))
                    anyLeft = true;
            if (!anyLeft && m_machinery.whiteboard) m_machinery.whiteboard->DestroyWhiteBoard();
            break;
        }
        case 4: {
            if (a == nullptr || b == nullptr) return;
            uint32_t address = 0;
            std::memcpy(&address, b, 4);
            const uint32_t one[1] = {address};
            m_commands.SendCommand(
                one, m_commands.Build(cmdword::kStart | fncode::kWhiteboard,
                                      {static_cast<const uint8_t*>(a), kWhiteboardRecordSize},
                                      kWhiteboardCommandLength));
            ORV_LOG(2, 9, "ORV_WB_MEMBER_CONNECT  dwDstIp=%d", static_cast<int>(address));
            break;
        }
        default:
            break;
    }
}

int ClassFunctions::RegisterCallback(uint32_t mask, ITeacherFrameNotify* listener, uint32_t value) {
    if (listener == nullptr) return 0;
    return m_listeners.emplace(listener, Registration{mask, value}).second ? 1 : 0;
}

void ClassFunctions::UnRegisterCallback(ITeacherFrameNotify* listener) {
    m_listeners.erase(listener);
}

void ClassFunctions::OnFunctionChanged(int function, uint64_t code, int started) {
    // A listener may unregister itself from its call: walk a copy of the keys.
    std::vector<ITeacherFrameNotify*> listeners;
    for (const auto& [listener, registration] : m_listeners)
        if (registration.mask & kListenFunctionChanges) listeners.push_back(listener);
    for (ITeacherFrameNotify* listener : listeners)
        if (m_listeners.count(listener)) listener->OnFunctionChanged(function, code, started);
}
