#include "Library/LibFileCollect/FileSender.h"

#include <poll.h>

#include <array>

#include "Library/LibComm/Log.h"
#include "Library/LibNET/RmSender.h"
#include "Library/LibNET/RmSocketSupport.h"

using namespace filecast;

namespace {
constexpr int kWaitMs = 100;
// SendPayload waits this long per try; a queue that does not move for kPayloadTries tries
// means the multicast sender has stopped working.
constexpr uint32_t kPayloadWaitMs = 100;
constexpr int kPayloadTries = 600;
// The multicast's send queue covers this long of the rate: this thread reads the file and
// queues its payloads, and on a busy machine it may wait that long for a core.
constexpr float kSendQueueSeconds = 0.05f;
// The members' reports are read at least this often while a block is being queued.
constexpr double kReportReadMs = 10;
// Reports read in one go: 64 a batch, a member's report each for a full class.
constexpr int kMaxReportBatches = kMaxMembers / 64;
constexpr size_t kReportsPerBatch = 64;
}  // namespace

CFileSender* g_pFileSender = nullptr;

CFileSender::CFileSender()
    : m_engine(*this),
      m_random(static_cast<uint32_t>(std::random_device{}()) ^
               static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {
}

CFileSender::~CFileSender() { Stop(); }

int CFileSender::Start(const CASTPROPARAMS& params, const uint32_t* members, uint32_t count) {
    Stop();
    m_params = params;
    const uint32_t session = std::uniform_int_distribution<uint32_t>(1, 2147483647u)(m_random);
    if (!m_engine.Start(params, members, count, session, rm::MonotonicMs())) {
        Post(CAST_SEND_FAILED, 0);  // rates or sizes no cast can run with
        return 0;
    }
    // The control port before the multicast's ephemeral data socket, which could take it.
    const CIPAddress controlBind = CIpAddress::FromHostPort(params.dwLocalIp, params.wControlPort);
    if (!m_control.Create(controlBind, controlBind)) {
        Stop();
        return 0;
    }
    m_controlOpen = true;
    m_rm = RMCreateSender();
    if (m_rm != nullptr) m_rm->SetQueueSeconds(kSendQueueSeconds);
    const std::string local = rm::DottedText(params.dwLocalIp);
    const std::string group = rm::DottedText(params.dwDataIp);
    if (m_rm == nullptr ||
        !m_rm->JoinSession(local.c_str(), group.c_str(), params.wDataPort,
                           static_cast<float>(params.nBitRate),
                           static_cast<float>(params.nWindowSeconds), 0, 1, params.fRedundancy,
                           static_cast<uint16_t>(params.nPacketSize),
                           static_cast<uint16_t>(params.nGroupSize), 1)) {
        Stop();
        return 0;
    }
    if (IsCastBroadcastAddress(params.dwControlIp)) {
        m_control.EnableBroadcast();
    } else if (IsMulticastAddress(params.dwControlIp)) {
        m_control.JoinMulticastGroup(
            CIpAddress::FromHostPort(params.dwControlIp, params.wControlPort),
            CIpAddress::FromHostPort(params.dwLocalIp, 0));
    }
    m_zeros.assign(params.nPacketSize, 0);
    m_firstPayload = true;
    m_stopping = false;
    if (!m_stopEvent.InitEvent()) {
        Stop();
        return 0;
    }
    m_worker = std::thread([this] { InitialProcessThreadProc(); });
    return 1;
}

bool CFileSender::PortsFree(uint32_t localAddress, uint16_t controlPort, uint16_t dataPort) {
    // Bound as Start binds them, then let go at once.
    const CIPAddress control = CIpAddress::FromHostPort(localAddress, controlPort);
    const uint16_t reportPort =
        static_cast<uint16_t>(dataPort + CReliableMulticastSender::kReportPortOffset);
    const CIPAddress ports[] = {control, CIpAddress::FromHostPort(0, reportPort)};
    for (const CIPAddress& bound : ports) {
        CUDPSocket trial;
        if (!trial.Create(control, bound)) return false;
        trial.Destroy();
    }
    return true;
}

void CFileSender::Stop() {
    m_stopping = true;
    if (m_worker.joinable()) {
        m_stopEvent.SetEvent();
        m_worker.join();
    }
    m_stopEvent.DestroyEvent();
    if (m_rm != nullptr) {
        m_rm->LeaveSession();
        m_rm->Release();
        m_rm = nullptr;
    }
    if (m_controlOpen) {
        if (IsCastBroadcastAddress(m_params.dwControlIp)) m_control.DisableBroadcast();
        if (IsMulticastAddress(m_params.dwControlIp)) m_control.LeaveMulticastGroup();
        m_control.Destroy();
        m_controlOpen = false;
    }
    m_zeros.clear();
}

int CFileSender::CastMemberLeavePro(uint32_t memberIp) {
    if (!m_worker.joinable()) return 0;
    return m_engine.MemberLeave(memberIp) ? 1 : 0;
}

double CFileSender::SentBytes() { return m_rm != nullptr ? m_rm->GetSentBytes() : 0; }

void CFileSender::InitialProcessThreadProc() {
    m_reportSlots.assign(kReportsPerBatch * kMaxControlDatagram, 0);
    // Past the cast's end the reports are still read until the owner stops the session: a
    // member stalled as it ended tells of its end late, and its word is still echoed and told.
    for (;;) {
        const bool casting = m_engine.Pump(rm::MonotonicMs());
        pollfd fds[2] = {{m_stopEvent.GetReadEvent(), POLLIN, 0},
                         {m_control.GetDescriptor(), POLLIN, 0}};
        if (poll(fds, 2, casting && m_engine.CanSend() ? 0 : kWaitMs) < 0) continue;
        if (fds[0].revents & POLLIN) {
            m_stopEvent.ResetEvent();
            return;
        }
        if (fds[1].revents & POLLIN) ReadReports();
    }
}

// A large block takes seconds to queue at the cast's rate: reports read only between blocks
// would show each member's share blocks late, and a member whose reports wait unread would
// look silent while the others' were read.
void CFileSender::ReadReports() {
    m_lastReportReadMs = rm::MonotonicMs();
    std::array<unsigned, kReportsPerBatch> lengths{};
    std::array<CIPAddress, kReportsPerBatch> sources{};
    for (int batch = 0; batch < kMaxReportBatches; ++batch) {
        const size_t count =
            m_control.ReceiveBatch(m_reportSlots, kMaxControlDatagram, lengths, sources);
        if (count == 0) return;
        const double now = rm::MonotonicMs();
        for (size_t i = 0; i < count; ++i)
            m_engine.OnControlDatagram(std::span<const uint8_t>(m_reportSlots)
                                           .subspan(i * kMaxControlDatagram, lengths[i]),
                                       sources[i].address(), now);
    }
}

int CFileSender::SendPayload(const uint8_t* data, uint16_t length, bool first, bool last) {
    const int newSession = m_firstPayload ? 1 : 0;
    for (int tries = 0; tries < kPayloadTries; ++tries) {
        if (m_stopping) return 0;
        if (rm::MonotonicMs() - m_lastReportReadMs >= kReportReadMs) {
            ReadReports();
            // One gone without a word is let go (and off the percent line) now, not once this
            // block, seconds long at the cast's rate, has left.
            m_engine.CheckSilence(rm::MonotonicMs());
        }
        if (m_rm->SendPayload(data, length, kPayloadWaitMs, first ? 1 : 0, last ? 1 : 0,
                              newSession)) {
            m_firstPayload = false;
            return 1;
        }
    }
    ORV_LOG(2, 6, "file cast: a payload could not be queued\n");
    return -1;
}

int CFileSender::SendBlock(std::span<const uint8_t> block) {
    const size_t size = m_params.nPacketSize;
    const size_t payloads = (block.size() + size - 1) / size;
    for (size_t i = 0; i < payloads; ++i) {
        const size_t offset = i * size;
        const uint16_t length = static_cast<uint16_t>(std::min(size, block.size() - offset));
        const int result = SendPayload(block.data() + offset, length, i == 0, i + 1 == payloads);
        if (result != 1) return result;
    }
    // The error-correction group completes only with nGroupSize payloads.
    if (payloads < m_params.nGroupSize)
        return SendEmptyBuffer(static_cast<uint32_t>(m_params.nGroupSize - payloads));
    return 1;
}

int CFileSender::SendEmptyBuffer(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const int result = SendPayload(m_zeros.data(), static_cast<uint16_t>(m_zeros.size()),
                                       i == 0, i + 1 == count);
        if (result != 1) return result;
    }
    return 1;
}

// The last block is out: the members' losses are asked for once it has left, rather than at the
// end of a query round that may still rest on no measured round trip (2 s).
int CFileSender::SendFlushGroup() {
    const int result = SendEmptyBuffer(m_params.nGroupSize);
    if (result == 1) m_rm->QueryWhenSent();
    return result;
}

void CFileSender::SendEcho(std::span<const uint8_t> datagram, uint32_t memberIp) {
    unsigned sent = 0;
    m_control.Send(datagram.data(), static_cast<unsigned>(datagram.size()), sent,
                   CIpAddress::FromHostPort(memberIp, m_params.wControlPort));
}

void CFileSender::Post(uint32_t code, unsigned long argument) {
    if (m_params.pEventSink != nullptr) {
        m_params.pEventSink->PostMessage(
            m_params.pSinkContext, static_cast<uint32_t>(m_params.nMessageId), code, argument);
    }
}

int StartCastSessionPro(const CASTPROPARAMS* params, const uint32_t* members, uint32_t count) {
    if (params == nullptr) return 0;
    StopCastSessionPro();
    g_pFileSender = new CFileSender();
    if (g_pFileSender->Start(*params, members, count) == 1) return 1;
    delete g_pFileSender;
    g_pFileSender = nullptr;
    return 0;
}

void StopCastSessionPro() {
    delete g_pFileSender;
    g_pFileSender = nullptr;
}

int CastMemberLeavePro(uint32_t memberIp) {
    return g_pFileSender != nullptr ? g_pFileSender->CastMemberLeavePro(memberIp) : 1;
}
