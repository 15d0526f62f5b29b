// CScreenStreamReceivers: a simulated student's two ways of receiving the teacher's screen
// stream, with the product's own receivers: by reliable multicast, or from the teacher's media
// server on channel 10. Both hand every record to the sink the owner gives. Join, Connect and
// Stop on the owner's thread; the sink is called on the receivers' processing threads.
#pragma once

#include <cstdint>
#include <memory>

#include "Library/LibDeskMonitor/ScreenReceiverRM.h"
#include "Library/LibDeskMonitor/ScreenReceiverTCP.h"
#include "tools/sandbox/Sandbox.h"

class CScreenStreamReceivers {
public:
    CScreenStreamReceivers(const sandbox::SandboxHost& host, CDataSink* sink)
        : m_host(host), m_sink(sink) {}
    ~CScreenStreamReceivers() { Stop(); }
    CScreenStreamReceivers(const CScreenStreamReceivers&) = delete;
    CScreenStreamReceivers& operator=(const CScreenStreamReceivers&) = delete;

    // senderAddress (network order) filters the session to one teacher; 0 takes any.
    bool JoinMulticast(const char* group, uint16_t port, float kbps, float windowSeconds,
                       uint16_t payloadSize, uint16_t groupSize, uint32_t senderAddress);
    // The teacher's media server (address in network order), channel 10.
    bool ConnectTcp(uint32_t teacherAddress, uint16_t port);
    void Stop();

    // The receivers' drop counters; zero before the matching join or connect.
    ScreenRMReceiverStats MulticastStats();
    ScreenTCPReceiverStats TcpStats();

private:
    const sandbox::SandboxHost& m_host;
    CDataSink* m_sink;
    std::unique_ptr<CDesktopRMReceiver> m_multicast;
    std::unique_ptr<CDesktopTCPReceiver> m_tcp;
};
