#include "tools/student-sim/ScreenStreamReceivers.h"

bool CScreenStreamReceivers::JoinMulticast(const char* group, uint16_t port, float kbps,
                                           float windowSeconds, uint16_t payloadSize,
                                           uint16_t groupSize, uint32_t senderAddress) {
    sandbox::ScopedHostNetns inside(m_host);
    m_multicast = std::make_unique<CDesktopRMReceiver>();
    if (m_multicast->Create(m_host.address.c_str(), group, port, kbps, windowSeconds, payloadSize,
                            groupSize) != 1) {
        return false;
    }
    m_multicast->Receiver()->SetSenderFilter(senderAddress, 0);
    m_multicast->RegisterDataSink(m_sink);
    return m_multicast->Run() == 1;
}

bool CScreenStreamReceivers::ConnectTcp(uint32_t teacherAddress, uint16_t port) {
    sandbox::ScopedHostNetns inside(m_host);
    m_tcp = std::make_unique<CDesktopTCPReceiver>();
    m_tcp->SetChannelId(10);
    m_tcp->RegisterDataSink(m_sink);
    return m_tcp->Run(m_host.addressNetOrder, teacherAddress, port, 2000) == 1;
}

void CScreenStreamReceivers::Stop() {
    if (m_multicast) m_multicast->Stop();
    if (m_tcp) m_tcp->Stop();
}

ScreenRMReceiverStats CScreenStreamReceivers::MulticastStats() {
    return m_multicast ? m_multicast->Stats() : ScreenRMReceiverStats{};
}

ScreenTCPReceiverStats CScreenStreamReceivers::TcpStats() {
    return m_tcp ? m_tcp->Stats() : ScreenTCPReceiverStats{};
}
