#include "Library/LibDeskMonitor/ScreenReceiverRM.h"

#include "Library/LibComm/WorkCount.h"
#include "Library/LibDeskMonitor/ScreenFrameFormat.h"

namespace {
constexpr auto kProcessWait = std::chrono::milliseconds(50);
}  // namespace

int CDesktopRMReceiver::Create(const char* localAddress, const char* groupAddress,
                               unsigned short port, float rateKbps, float windowSeconds,
                               unsigned short payloadSize, unsigned short groupSize) {
    if (payloadSize > kMaxPayloadSize || groupAddress == nullptr || m_receiver != nullptr) {
        return 0;
    }
    CDataSource::Create();
    m_receiver = RMCreateReceiver(this, 0);
    m_assembler = RMCreateFrameAssembler(screen::kMaxMulticastRecord, this, 0);
    if (m_receiver == nullptr || m_assembler == nullptr) {
        Destroy();
        return 0;
    }
    m_assemblerInput = m_assembler->GetCallback();
    m_localAddress = localAddress != nullptr ? localAddress : "";
    m_groupAddress = groupAddress;
    m_port = port;
    m_rate = rateKbps;
    m_window = windowSeconds;
    m_payloadSize = payloadSize;
    m_groupSize = groupSize;
    return 1;
}

int CDesktopRMReceiver::Run() {
    if (m_running.load() || m_receiver == nullptr) return 0;
    m_running = true;
    m_thread = std::thread([this] { ProcessThreadProc(); });
    if (!m_receiver->JoinSession(m_localAddress.c_str(), m_groupAddress.c_str(), m_port, m_rate,
                                 m_window, m_payloadSize, m_groupSize)) {
        Stop();
        return 0;
    }
    return 1;
}

void CDesktopRMReceiver::Stop() {
    m_running = false;
    if (m_receiver != nullptr) m_receiver->LeaveSession();
    m_queue.Wake();
    if (m_thread.joinable()) m_thread.join();
    m_queue.Recycle();
}

void CDesktopRMReceiver::Destroy() {
    Stop();
    if (m_receiver != nullptr) m_receiver->Release();
    if (m_assembler != nullptr) m_assembler->Release();
    m_receiver = nullptr;
    m_assembler = nullptr;
    m_assemblerInput = nullptr;
    CDataSource::Destroy();
}

ScreenRMReceiverStats CDesktopRMReceiver::Stats() const {
    return {
        m_records.load(), m_incomplete.load(),
        m_losses.load() + m_queue.GetDrops().noBuffer.load() + m_queue.GetDrops().oversized.load()};
}

void CDesktopRMReceiver::OnNewSession(uint32_t, uint32_t) {
    // A new sender: whatever was gathered belongs to the old one.
    if (m_running.load()) m_queue.PutLoss();
}

void CDesktopRMReceiver::OnPayload(const void* data, uint16_t length, uint32_t, int startOfFrame,
                                   int endOfFrame) {
    if (length == 0 || !m_running.load()) return;
    const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data), length);
    if (!m_queue.Put(bytes, startOfFrame != 0, endOfFrame != 0)) m_queue.PutLoss();
}

void CDesktopRMReceiver::OnPayloadLost(uint16_t, uint8_t, uint32_t) {
    if (!m_running.load()) return;
    ++m_losses;
    m_queue.PutLoss();
}

void CDesktopRMReceiver::OnFrame(const void* record, int length, uint32_t) {
    ++m_records;
    PushXferData(record, length);
}

void CDesktopRMReceiver::OnIncompleteFrame(const void*, int, uint32_t) { ++m_incomplete; }

void CDesktopRMReceiver::Process(const ScreenPacket* packet) {
    if (packet == nullptr) {
        m_assemblerInput->OnPayloadLost(0, 0, 0);
        return;
    }
    m_assemblerInput->OnPayload(packet->bytes, packet->length, 0, packet->startOfFrame,
                                packet->endOfFrame);
}

void CDesktopRMReceiver::ProcessThreadProc() {
    const work::Counted thread(work::Part::Thread);
    while (m_running.load()) {
        if (!m_queue.Wait(kProcessWait)) continue;
        m_queue.Drain([this](const ScreenPacket* packet) { Process(packet); }, m_running);
    }
}
