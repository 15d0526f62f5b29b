#include "tools/student-sim/GroupSessionStudent.h"

#include <arpa/inet.h>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibGroupSession/GroupSocketTransport.h"
#include "tools/student-sim/DeviceText.h"
#include "tools/student-sim/FunctionCommand.h"
#include "tools/student-sim/ListsModule.h"
#include "tools/student-sim/MonitorPeerModule.h"
#include "tools/student-sim/ScreenShareModule.h"
#include "tools/student-sim/SubmitUploader.h"
#include "tools/student-sim/WhiteboardClient.h"

namespace {
constexpr uint64_t kStart = 1ull << 63;
constexpr uint64_t kStop = 1ull << 60;
constexpr uint64_t kOtherModifiers = (1ull << 61) | (1ull << 62);
constexpr uint64_t kFunctionBits = 0xFFFFFFFFull;
constexpr uint64_t kLoginRequest = 0x1000;
constexpr uint64_t kHand = 1ull << 52;
constexpr uint64_t kGreeting = 0x8000;
constexpr size_t kGreetingPortAt = 16;  // u16 media server port
constexpr uint64_t kTeacherReply = 0x200;
constexpr uint32_t kPolicyReply = 23;  // sub-command at 12, the five sequences from 16
constexpr uint64_t kTerminate = 0x100000;
constexpr size_t kTerminateProcessAt = 24;  // in the record from 12: request, 8 bytes, process
constexpr uint64_t kMonitorBit = 0x8;       // start, stop and desk commands of monitoring
constexpr uint64_t kRefreshScreen = 0x10000;
// "Stop everything" leaves these two running: they end by their own stop commands.
constexpr uint64_t kKeptByStopEverything = 0x20 | 0x80000;  // silence, roll call
constexpr uint32_t kDuplicateRule = 1;
// The teacher's announcement: kind 1 at 0, the message-block flag at 20, the hand-up-block flag
// (bit 0) at 52.
constexpr size_t kMessageBlockAt = 20;
constexpr size_t kHandBlockAt = 52;
constexpr size_t kReportSize = 48;
constexpr auto kLoginRequestQuiet = std::chrono::milliseconds(2500);

std::string GroupText(uint32_t channel) { return "225.2." + std::to_string(channel + 1) + ".1"; }
}  // namespace

SimGroupStudent::SimGroupStudent(const sandbox::SandboxHost& host, uint32_t channel,
                                 std::string name, std::function<uint32_t()> clock)
    : CGroupMember(std::make_unique<CGroupSocketTransport>(clock ? std::move(clock)
                                                                 : &CGroupSocketTransport::NowMs)),
      m_host(host),
      m_name(std::move(name)) {
    SetSessionId(1);
    JoinChannel(channel);
}

bool SimGroupStudent::JoinChannel(uint32_t channel) {
    sandbox::ScopedHostNetns inside(m_host);
    const uint16_t port = static_cast<uint16_t>(5000 + 512 * channel);
    const std::string group = GroupText(channel);
    if (!JoinSession(m_host.address.c_str(), group.c_str(), port)) return false;
    if (m_loginSender.IsOpen()) m_loginSender.Destroy();
    m_loginSender.CreateSender(CIpAddress::FromHostPort(m_host.addressNetOrder, 0),
                               CIpAddress::FromHostPort(inet_addr(group.c_str()), port));
    m_channel = channel;
    return CGroupMember::Present();  // the first report goes out with the login
}

bool SimGroupStudent::SwitchChannel(uint32_t channel) {
    if (channel == m_channel && Joined()) return true;
    LeaveSession();
    if (!JoinChannel(channel)) return false;
    Announce();  // the saved report goes on in the new group
    return true;
}

SimGroupStudent::~SimGroupStudent() {
    LeaveSession();
    CloseTransport();
}

void SimGroupStudent::LogIn() {
    // Back from its login screen: it announces itself again.
    if (GetState() == kJoined) CGroupMember::Present();
    tagMEMBERINFO record;
    record.ipAddress = m_host.addressNetOrder;
    std::copy(m_host.mac.begin(), m_host.mac.end(), record.macAddress.begin());
    {
        std::lock_guard<std::mutex> hold(m_lock);
        StoreDeviceName(record.defaultName, m_name);
        StoreDeviceName(record.userName, m_name);
        StoreDeviceName(record.loginName, m_name);
        record.nState = m_state;
    }
    StoreMemberName(record.computerName, "sim-" + m_host.address);
    record.platForm = 1;
    const auto bytes = WriteMemberInfo(record);
    const auto datagram = BuildGroupDatagram(kGroupTagLogin, SessionId(), bytes);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_lastLogin = std::chrono::steady_clock::now();
        m_greetedSinceLogin = false;
    }
    m_loginSender.Send(datagram.data(), datagram.size());
    Announce();
}

void SimGroupStudent::LogOut() {
    {
        // Back at the login screen: a login request no longer logs it in.
        std::lock_guard<std::mutex> hold(m_lock);
        m_lastLogin = {};
        m_greetedSinceLogin = false;
    }
    Logout();
}

void SimGroupStudent::Vanish() { CloseTransport(); }

void SimGroupStudent::SetBattery(uint32_t level) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_battery = level << 16;
    }
    Announce();
}

void SimGroupStudent::SetRunningFunctions(uint32_t bits) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_state = (m_state & ~kFunctionBits) | bits;
    }
    Announce();
}

void SimGroupStudent::Rename(const std::string& name) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_name = name;
}

void SimGroupStudent::Announce() {
    std::array<uint8_t, kReportSize> report{};
    CByteWriter writer(report);
    std::lock_guard<std::mutex> hold(m_lock);
    writer.WriteU32(0);  // a student's report
    writer.WriteU32(static_cast<uint32_t>(m_state));
    writer.WriteU32(static_cast<uint32_t>(m_state >> 32));
    writer.WriteZeros(12);
    writer.WriteU32(m_battery);
    writer.WriteZeros(4);
    writer.WriteU32(m_appPolicy.sequence);  // at 32, then web and two further: 48 bytes in all
    for (size_t i = 0; i < 3; ++i) writer.WriteU32(m_otherPolicySequences[i]);
    CGroupMember::Announce(report, true);
}

void SimGroupStudent::SendToTeacher(uint64_t word, std::span<const uint8_t> payload,
                                    uint32_t length) {
    std::vector<uint8_t> command(std::max<size_t>(length, 12 + payload.size()));
    CByteWriter writer(command);
    writer.WriteU32(static_cast<uint32_t>(command.size()));
    writer.WriteU32(static_cast<uint32_t>(word));
    writer.WriteU32(static_cast<uint32_t>(word >> 32));
    writer.WriteBytes(payload.data(), payload.size());
    const uint32_t teacher = TeacherAddress();
    if (teacher == 0) return;
    const uint32_t one[1] = {teacher};
    SendMessage(one, command);
}

void SimGroupStudent::HandUp(bool up) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_state = up ? (m_state | kHand) : (m_state & ~kHand);
    }
    SendToTeacher(up ? kHand : (kHand | kStop), {}, 13);
    Announce();
}

void SimGroupStudent::Chat(const std::string& text) {
    std::vector<uint8_t> payload(4, 0);
    for (char c : text) payload.insert(payload.end(), {static_cast<uint8_t>(c), 0});
    payload.insert(payload.end(), {0, 0});
    SendToTeacher(0x800, payload);
}

// The answer record: name, class name and student ID as 32 UTF-16 units each (at most 31 used,
// so each ends in 0), little-endian, at 0, 64 and 128.
void SimGroupStudent::AnswerRollCall(const std::string& name, const std::string& studentId,
                                     const std::string& className) {
    std::vector<uint8_t> setName(193, 0);
    const auto put = [&](size_t offset, const std::string& text) {
        const UTF16String units = DeviceUnits(text);
        for (size_t i = 0; i < units.size() && i < 31; ++i) {
            setName[offset + 2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
            setName[offset + 2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
        }
    };
    put(0, name);
    put(64, className);
    put(128, studentId);
    SendToTeacher(kHand, setName, 205);
}

void SimGroupStudent::RequestFullScreen() { SendToTeacher(1ull << 54, {}, 13); }

void SimGroupStudent::ReportApplication(uint32_t code, uint32_t value) {
    uint8_t payload[12];
    CByteWriter writer(payload);
    writer.WriteU32(code);
    writer.WriteU32(0);
    writer.WriteU32(value);
    SendToTeacher((1ull << 56) | (1ull << 57), payload);
}

void SimGroupStudent::OnMemberAction(int32_t kind, uint32_t address, uint32_t,
                                     std::span<const uint8_t> data) {
    if (kind == kActionAnnounce && data.size() >= 4 && data[0] == 1) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_teacher = address;  // the teacher announces kind 1
        ++m_teacherAnnouncements;
        TakeAnnouncement(data);
        return;
    }
    if (kind == kActionLogout || kind == kActionTimeout) {
        if (address != 0 && address == TeacherAddress()) TeacherGone();
        return;
    }
    if (kind != kActionMessage || data.size() < 12) return;
    CByteReader reader(data);
    uint32_t length = 0, low = 0, high = 0;
    reader.ReadU32(length);
    reader.ReadU32(low);
    reader.ReadU32(high);
    const uint64_t word = static_cast<uint64_t>(high) << 32 | low;
    bool changed = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_teacher = address;
        ++m_received[word];
        m_lastCommand[word].assign(data.begin(), data.end());
        if (word == kGreeting) {
            m_greetedSinceLogin = true;
            CByteReader port(data);
            uint16_t value = 0;
            if (port.Skip(kGreetingPortAt) && port.ReadU16(value)) m_mediaPort = value;
        }
        const uint64_t bits = word & kFunctionBits;
        const uint64_t before = m_state;
        if ((word & kStart) && (word & kOtherModifiers) == 0) {
            if (word & kStop)
                m_state &= ~bits;
            else if (bits == 0)
                m_state &= ~kFunctionBits;
            else if ((m_state & bits) != bits) {
                m_state |= bits;
                ++m_started[word];
            }
        } else if (word == FunctionCommand::kStopEverythingWord) {
            m_state &= ~(kFunctionBits & ~kKeptByStopEverything);
        }
        changed = m_state != before;
    }
    if (word == kLoginRequest) {
        // A greeted student asked again was forgotten (the teacher restarted): log in at once.
        // Otherwise the request answers reports sent while the teacher was still deciding, and
        // one login a moment is enough. A student who never logged in, or logged out, is at the
        // login screen: its presence draws a request, which waits for the student.
        const auto now = std::chrono::steady_clock::now();
        bool due = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            const bool everLoggedIn = m_lastLogin != std::chrono::steady_clock::time_point{};
            due = everLoggedIn && (m_greetedSinceLogin || now - m_lastLogin > kLoginRequestQuiet);
        }
        if (due) LogIn();
    }
    if (changed) Announce();
    if (word == kTeacherReply) TakePolicyReply(data);
    if (word == kTerminate) TakeTerminate(data);
    HandToModules(data, word);
}

// The teacher logged out or fell silent for the member time-out: its class is over on this
// device, silence and roll call included, and the student waits for a teacher again.
void SimGroupStudent::TeacherGone() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_state &= ~kFunctionBits;
        m_teacher = 0;
        ++m_teacherGone;
    }
    const uint8_t stopEverything[13] = {13};  // length 13, word 0
    HandToModules(stopEverything, FunctionCommand::kStopEverythingWord);
    Announce();
}

void SimGroupStudent::HandToModules(std::span<const uint8_t> data, uint64_t word) {
    if (CFileCastModule* receiver = FileCast()) receiver->OnCommand(data);
    // Held while a served module takes the command: a Serve call that takes the module away
    // returns only once the module is done with it, and its owner may then destroy it.
    std::lock_guard<std::mutex> serving(m_serving);
    CWhiteboardClient* whiteboard = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        whiteboard = m_whiteboard;
    }
    if (whiteboard) whiteboard->OnCommand(data);
    if (word == 0 || word == kRefreshScreen || (word & kFunctionBits) == kMonitorBit) {
        CScreenShareModule* share = nullptr;
        CMonitorPeerModule* peer = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            share = m_screenShare;
            peer = m_monitorPeer;
        }
        if (share) share->TakeCommand(data);
        if (peer) peer->TakeCommand(data);
    }
}

void SimGroupStudent::ServeMonitoring(CScreenShareModule* share, CMonitorPeerModule* peer) {
    std::lock_guard<std::mutex> serving(m_serving);
    std::lock_guard<std::mutex> hold(m_lock);
    m_screenShare = share;
    m_monitorPeer = peer;
}

// Only a new application sequence is fetched; the web and further ones are taken as they are.
// A failed fetch keeps the old policy and sequence, so the teacher's next reply asks again.
void SimGroupStudent::TakePolicyReply(std::span<const uint8_t> command) {
    CByteReader reader(command);
    uint32_t subCommand = 0;
    std::array<uint32_t, 5> sequences{};
    if (!reader.Skip(12) || !reader.ReadU32(subCommand) || subCommand != kPolicyReply) return;
    for (uint32_t& sequence : sequences)
        if (!reader.ReadU32(sequence)) return;
    uint32_t teacher = 0;
    uint16_t port = 0;
    bool fetch = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        fetch = sequences[0] != m_appPolicy.sequence;
        teacher = m_teacher;
        port = m_mediaPort;
    }
    std::optional<SimAppPolicy> fetched;
    if (fetch) {
        fetched = FetchAppPolicy(teacher, port);
        if (!fetched) return;
        fetched->sequence = sequences[0];
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (fetched) m_appPolicy = std::move(*fetched);
        std::copy(sequences.begin() + 1, sequences.end(), m_otherPolicySequences.begin());
    }
    Announce();
}

std::optional<SimAppPolicy> SimGroupStudent::FetchAppPolicy(uint32_t teacher, uint16_t port) const {
    if (teacher == 0 || port == 0) return std::nullopt;
    SimSubmitUploader browser(m_host);
    if (!browser.Connect(teacher, port, "GETAPPPOLICY")) return std::nullopt;
    const auto file = browser.Download("APPPOLICYFILE");
    return file ? ReadAppPolicyFile(*file) : std::nullopt;
}

void SimGroupStudent::TakeTerminate(std::span<const uint8_t> command) {
    CByteReader reader(command);
    uint32_t processId = 0;
    if (!reader.Skip(kTerminateProcessAt) || !reader.ReadU32(processId)) return;
    CListsModule* applications = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        applications = m_applications;
    }
    if (applications) applications->Remove(processId);
}

// A shorter announcement (an older teacher) leaves the flags as they were.
void SimGroupStudent::TakeAnnouncement(std::span<const uint8_t> record) {
    CByteReader messages(record), hands(record);
    uint32_t value = 0;
    if (messages.Skip(kMessageBlockAt) && messages.ReadU32(value)) m_messagesBlocked = value != 0;
    if (hands.Skip(kHandBlockAt) && hands.ReadU32(value)) m_handsBlocked = (value & 1) != 0;
}

bool SimGroupStudent::MessagesBlocked() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_messagesBlocked;
}

bool SimGroupStudent::HandsBlocked() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_handsBlocked;
}

void SimGroupStudent::ServeWhiteboard(CWhiteboardClient* client) {
    std::lock_guard<std::mutex> serving(m_serving);
    std::lock_guard<std::mutex> hold(m_lock);
    m_whiteboard = client;
}

void SimGroupStudent::ServeApplications(CListsModule* applications) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_applications = applications;
}

SimAppPolicy SimGroupStudent::AppPolicy() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_appPolicy;
}

void SimGroupStudent::ReceiveFiles(const std::string& saveFolder) {
    auto receiver = std::make_unique<CFileCastModule>(m_host, saveFolder, kDuplicateRule);
    std::lock_guard<std::mutex> hold(m_lock);
    m_fileCast = std::move(receiver);
}

CFileCastModule* SimGroupStudent::FileCast() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_fileCast.get();
}

uint64_t SimGroupStudent::State() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_state;
}

size_t SimGroupStudent::Received(uint64_t word) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_received.find(word);
    return it == m_received.end() ? 0 : it->second;
}

size_t SimGroupStudent::Started(uint64_t word) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_started.find(word);
    return it == m_started.end() ? 0 : it->second;
}

size_t SimGroupStudent::ReceivedTotal() const {
    std::lock_guard<std::mutex> hold(m_lock);
    size_t total = 0;
    for (const auto& [word, count] : m_received) total += count;
    return total;
}

size_t SimGroupStudent::TeacherAnnouncements() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_teacherAnnouncements;
}

size_t SimGroupStudent::TeacherGoneCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_teacherGone;
}

uint32_t SimGroupStudent::TeacherAddress() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_teacher;
}

std::vector<uint8_t> SimGroupStudent::LastCommand(uint64_t word) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_lastCommand.find(word);
    return it == m_lastCommand.end() ? std::vector<uint8_t>{} : it->second;
}
