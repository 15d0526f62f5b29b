#include "tools/student-sim/ScreenModule.h"

#include "Library/LibDeskMonitor/ScreenFrameFormat.h"

bool CScreenModule::JoinMulticast(const char* group, uint16_t port, float kbps, float windowSeconds,
                                  uint16_t payloadSize, uint16_t groupSize,
                                  uint32_t senderAddress) {
    return m_receivers.JoinMulticast(group, port, kbps, windowSeconds, payloadSize, groupSize,
                                     senderAddress);
}

bool CScreenModule::ConnectTcp(uint32_t teacherAddress, uint16_t port) {
    return m_receivers.ConnectTcp(teacherAddress, port);
}

void CScreenModule::Stop() { m_receivers.Stop(); }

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

ScreenRMReceiverStats CScreenModule::MulticastStats() { return m_receivers.MulticastStats(); }

ScreenTCPReceiverStats CScreenModule::TcpStats() { return m_receivers.TcpStats(); }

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
