#include "tools/student-sim/ScreenModule.h"

#include "Library/LibDeskMonitor/ScreenFrameFormat.h"

bool CScreenModule::JoinMulticast(const char* group, uint16_t port, float kbps, float windowSeconds,
                                  uint16_t payloadSize, uint16_t groupSize,
                                  uint32_t senderAddress) {
    sandbox::ScopedHostNetns inside(m_host);
    m_multicast = std::make_unique<CDesktopRMReceiver>();
    if (m_multicast->Create(m_host.address.c_str(), group, port, kbps, windowSeconds, payloadSize,
                            groupSize) != 1) {
        return false;
    }
    m_multicast->Receiver()->SetSenderFilter(senderAddress, 0);
    m_multicast->RegisterDataSink(this);
    return m_multicast->Run() == 1;
}

bool CScreenModule::ConnectTcp(uint32_t teacherAddress, uint16_t port) {
    sandbox::ScopedHostNetns inside(m_host);
    m_tcp = std::make_unique<CDesktopTCPReceiver>();
    m_tcp->SetChannelId(10);
    m_tcp->RegisterDataSink(this);
    return m_tcp->Run(m_host.addressNetOrder, teacherAddress, port, 2000) == 1;
}

void CScreenModule::Stop() {
    if (m_multicast) m_multicast->Stop();
    if (m_tcp) m_tcp->Stop();
}

bool CScreenModule::WaitForRecords(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(m_mutex);
    return m_arrived.wait_for(hold, timeout, [&] { return m_records.size() >= count; });
}

std::vector<std::vector<uint8_t>> CScreenModule::Records() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_records;
}

uint64_t CScreenModule::MalformedRecords() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_malformed;
}

ScreenRMReceiverStats CScreenModule::MulticastStats() {
    return m_multicast ? m_multicast->Stats() : ScreenRMReceiverStats{};
}

ScreenTCPReceiverStats CScreenModule::TcpStats() {
    return m_tcp ? m_tcp->Stats() : ScreenTCPReceiverStats{};
}

void CScreenModule::XferData(const void* data, int length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    screen::ScreenRecord record;
    const bool valid = screen::ParseScreenRecord({bytes, static_cast<size_t>(length)}, record) ==
                       screen::RecordDrop::None;
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!valid) {
        ++m_malformed;
        return;
    }
    m_records.emplace_back(bytes, bytes + length);
    m_arrived.notify_all();
}
