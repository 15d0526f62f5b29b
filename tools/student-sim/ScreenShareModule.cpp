#include "tools/student-sim/ScreenShareModule.h"

#include <arpa/inet.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <span>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibDeskMonitor/ScreenFrameFormat.h"
#include "Library/LibNET/RmHeader.h"
#include "Library/LibScreenVideo/ScreenMirroring.h"
#include "Platform/Media/ScreenGrabber.h"

namespace {

constexpr size_t kCommandHeader = 12;  // u32 length, u64 word
constexpr size_t kMonitorRecordSize = 604;
constexpr uint64_t kStart = 1ull << 63;
constexpr uint64_t kStop = 1ull << 60;
constexpr uint64_t kMonitor = 0x8;
constexpr uint64_t kStopEverything = 0;
constexpr uint64_t kRefresh = 0x10000;

// The monitor record's fields the sharing needs.
struct ShareRecord {
    uint32_t group = 0;  // network order
    uint16_t port = 0;
    uint32_t maxRateKbps = 0;
    uint32_t packetSize = 0;
    uint32_t tcpMode = 0;
    uint32_t windowSeconds = 0;
    float redundancy = 0;  // sent in tenths
    uint32_t groupSize = 0;
};

uint32_t U32At(std::span<const uint8_t> b, size_t at) {
    uint32_t v = 0;
    CByteReader reader(b.subspan(at));
    reader.ReadU32(v);
    return v;
}

std::optional<ShareRecord> ReadRecord(std::span<const uint8_t> record) {
    if (record.size() < kMonitorRecordSize) return std::nullopt;
    ShareRecord r;
    std::memcpy(&r.group, record.data() + 4, 4);
    r.port = static_cast<uint16_t>(record[8] | record[9] << 8);
    r.maxRateKbps = U32At(record, 44);
    r.packetSize = U32At(record, 48);
    r.tcpMode = U32At(record, 64);
    r.windowSeconds = U32At(record, 72);
    // More parity than a group can carry is a broken record, not a reason to overflow.
    const uint32_t redundancyTenths = U32At(record, 76);
    if (redundancyTenths > 10 * (1 + rm::kMaxParityRows)) return std::nullopt;
    r.redundancy = static_cast<float>(redundancyTenths) / 10.0f;
    r.groupSize = U32At(record, 80);
    return r;
}

}  // namespace

// Sits after the TCP sender among the capture's sinks: once the parameters and the first picture
// have been put on the (not yet listening) server, and so dropped, the server starts listening.
class CScreenShareModule::LateListener final : public CDataSink {
public:
    LateListener(const sandbox::SandboxHost& host, IMiniMediaServer& server, uint16_t port,
                 std::atomic<bool>& listening)
        : m_host(host), m_server(server), m_port(port), m_listening(listening) {}

    void XferData(const void* data, int length) override {
        if (m_done || data == nullptr || length <= 0) return;
        screen::ScreenRecord record;
        const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data),
                                             static_cast<size_t>(length));
        if (screen::ParseScreenRecord(bytes, record) != screen::RecordDrop::None) return;
        if (record.head.tag == screen::kTagH264 &&
            record.frame.kind == screen::FrameKind::Parameters)
            return;
        m_done = true;
        sandbox::ScopedHostNetns inside(m_host);
        if (m_server.Startup(0, m_port)) m_listening = true;
    }
    void Flush() override {}

private:
    const sandbox::SandboxHost& m_host;
    IMiniMediaServer& m_server;
    const uint16_t m_port;
    std::atomic<bool>& m_listening;
    bool m_done = false;  // the capture's thread only
};

CScreenShareModule::CScreenShareModule(const sandbox::SandboxHost& host, int width, int height,
                                       uint16_t mediaServerPort, ServerStart serverStart,
                                       ICaptureClock* clock)
    : m_host(host),
      m_width(width),
      m_height(height),
      m_mediaServerPort(mediaServerPort),
      m_serverStart(serverStart),
      m_clock(clock),
      m_source(std::make_unique<QZScreenCapture>(std::make_unique<CScreenMirroring>(
          std::make_unique<media::SyntheticScreen>(width, height)))) {
    // A student's media server listens from the start, as a real student's does: the teacher
    // connects to it before it asks for the screen, and a refused connect is only retried a
    // second later, by which time the stream's parameters are gone.
    if (serverStart == ServerStart::AfterFirstFrame) return;
    std::lock_guard<std::mutex> hold(m_mutex);
    StartServerLocked();
}

bool CScreenShareModule::StartServerLocked() {
    if (m_server) return true;
    sandbox::ScopedHostNetns inside(m_host);
    m_server.reset(CreateMiniMediaServer(this));
    if (!m_server || !m_server->Startup(0, m_mediaServerPort)) {
        m_server.reset();
        return false;
    }
    m_listening = true;
    return true;
}

CScreenShareModule::~CScreenShareModule() {
    Stop();
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_server) m_server->Shutdown();
    m_server.reset();
}

void CScreenShareModule::TakeCommand(std::span<const uint8_t> command) {
    if (command.size() < kCommandHeader) return;
    const uint64_t word = U32At(command, 4) | static_cast<uint64_t>(U32At(command, 8)) << 32;
    std::lock_guard<std::mutex> hold(m_mutex);
    if (word == (kStart | kMonitor)) {
        StopLocked();
        if (StartLocked(command.subspan(kCommandHeader))) ++m_started;
    } else if (word == kStopEverything || word == (kStart | kStop | kMonitor)) {
        StopLocked();
    } else if (word == kRefresh && m_capture) {
        m_capture->RequestFullScreen();
    }
}

bool CScreenShareModule::StartLocked(std::span<const uint8_t> payload) {
    const auto record = ReadRecord(payload);
    if (!record) return false;
    // The receive thread may sit elsewhere; sockets and threads belong to the student's host.
    sandbox::ScopedHostNetns inside(m_host);
    // As the teacher's broadcast does: the source runs for the share only (StopLocked).
    m_source->forceStart();
    m_capture = std::make_unique<CDesktopCapture>(m_source.get(), m_clock);
    if (m_capture->Create() != 1) return false;
    m_capture->SetFps(kFps);
    if (record->maxRateKbps > 0) m_capture->SetBitrateKbps(static_cast<int>(record->maxRateKbps));
    if (record->tcpMode != 0) {
        // A share stopped before its first frame leaves the server made but not listening.
        const bool late = m_serverStart == ServerStart::AfterFirstFrame && !m_listening;
        if (late) {
            if (!m_server) m_server.reset(CreateMiniMediaServer(this));
            if (!m_server) return false;
        } else if (!StartServerLocked()) {
            return false;
        }
        m_tcpSender = std::make_unique<CDesktopTCPSender>();
        if (m_tcpSender->Create(m_server.get(), CDesktopTCPSender::kMediaChannel) != 1)
            return false;
        m_tcpSender->SetFullScreenRequester(m_capture.get());
        m_capture->RegisterDataSink(m_tcpSender.get());
        if (late) {
            m_lateListener =
                std::make_unique<LateListener>(m_host, *m_server, m_mediaServerPort, m_listening);
            m_capture->RegisterDataSink(m_lateListener.get());
        }
        if (m_tcpSender->Run() != 1) return false;
    } else {
        char group[INET_ADDRSTRLEN] = {};
        in_addr address{};
        address.s_addr = record->group;
        inet_ntop(AF_INET, &address, group, sizeof group);
        m_rmSender = std::make_unique<CDesktopRMSender>();
        if (m_rmSender->Create(m_host.address.c_str(), group, record->port,
                               static_cast<float>(record->maxRateKbps),
                               static_cast<float>(record->windowSeconds), record->redundancy,
                               static_cast<uint16_t>(record->packetSize),
                               static_cast<uint16_t>(record->groupSize)) != 1)
            return false;
        m_capture->RegisterDataSink(m_rmSender.get());
        m_rmSender->Run();
    }
    return m_capture->Run() == 1;
}

void CScreenShareModule::StopLocked() {
    if (m_capture) {
        m_capture->Destroy();
        // The screen source would go on drawing for the rest of the run.
        m_source->forceStop();
    }
    if (m_tcpSender) m_tcpSender->Destroy();
    if (m_rmSender) m_rmSender->Destroy();
    m_capture.reset();
    m_tcpSender.reset();
    m_rmSender.reset();
    m_lateListener.reset();
}

void CScreenShareModule::Stop() {
    std::lock_guard<std::mutex> hold(m_mutex);
    StopLocked();
}

bool CScreenShareModule::Sharing() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_capture && m_capture->IsRunning();
}

size_t CScreenShareModule::SharesStarted() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_started;
}
