#include "tools/student-sim/MonitorPeerModule.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
constexpr size_t kCommandHeader = 12;  // u32 length, u64 word
constexpr uint64_t kDeskWord = 8;
constexpr uint32_t kDeskMVMD = 0x444D564D;
constexpr size_t kMaxDatagram = 1500;

uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
}  // namespace

bool CMonitorPeerModule::Start(uint16_t controlPort) {
    sandbox::ScopedHostNetns inside(m_host);
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return false;
    timeval wait{0, 20000};  // the listener looks at its stop flag this often
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = m_host.addressNetOrder;
    local.sin_port = htons(controlPort);
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(m_socket);
        m_socket = -1;
        return false;
    }
    m_stopping = false;
    m_listener = std::thread([this] { Listen(); });
    return true;
}

void CMonitorPeerModule::AnswerVoiceWith(CVoiceModule* voice, const VoiceStreamOptions& options) {
    m_voice = voice;
    m_voiceOptions = options;
}

bool CMonitorPeerModule::WaitForVoiceSent(VoiceStreamReport& report) {
    if (m_streamer.joinable()) m_streamer.join();
    std::lock_guard<std::mutex> hold(m_mutex);
    report = m_report;
    return m_streamed;
}

void CMonitorPeerModule::Stop() {
    if (m_streamer.joinable()) m_streamer.join();
    m_stopping = true;
    if (m_listener.joinable()) m_listener.join();
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
}

void CMonitorPeerModule::Listen() {
    std::vector<uint8_t> buffer(kMaxDatagram);
    while (!m_stopping) {
        const ssize_t got = recv(m_socket, buffer.data(), buffer.size(), 0);
        if (got <= 0) continue;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_datagrams.emplace_back(buffer.begin(), buffer.begin() + got);
        }
        m_arrived.notify_all();
    }
}

void CMonitorPeerModule::TakeCommand(std::span<const uint8_t> command) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_commands.emplace_back(command.begin(), command.end());
    if (command.size() < kCommandHeader + 40) return;
    const uint64_t word = U32(command, 4) | static_cast<uint64_t>(U32(command, 8)) << 32;
    const auto desk = command.subspan(kCommandHeader);
    if (word != kDeskWord || U32(desk, 0) != kDeskMVMD) return;
    m_voiceRequested = (U32(desk, 18) & 2) != 0;
    if (!m_voiceRequested || m_voice == nullptr || m_streamer.joinable()) return;
    // The teacher connects to our voice channel a little later; Stream waits for it.
    m_streamer = std::thread([this] {
        VoiceStreamReport report;
        const bool sent = m_voice->Stream(m_voiceOptions, report);
        std::lock_guard<std::mutex> hold(m_mutex);
        m_streamed = sent;
        m_report = report;
    });
}

std::vector<std::vector<uint8_t>> CMonitorPeerModule::Commands() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_commands;
}

bool CMonitorPeerModule::VoiceRequested() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_voiceRequested;
}

bool CMonitorPeerModule::WaitForDatagrams(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(m_mutex);
    return m_arrived.wait_for(hold, timeout, [&] { return m_datagrams.size() >= count; });
}

std::vector<std::vector<uint8_t>> CMonitorPeerModule::Datagrams() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_datagrams;
}
