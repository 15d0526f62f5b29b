// CScreenModule: the student's screen viewer. It receives a screen stream by reliable
// multicast or from a media server's channel 10 with the product's own receivers, checks each
// record with the record reader and keeps every whole record for the test to compare.
// Join/Connect/Stop and the accessors on the test's thread; XferData on the receiver's
// processing thread; m_mutex guards the kept records.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "tools/student-sim/ScreenStreamReceivers.h"

class CScreenModule final : public CDataSink {
public:
    explicit CScreenModule(const sandbox::SandboxHost& host) : m_receivers(host, this) {}
    ~CScreenModule() override { Stop(); }
    CScreenModule(const CScreenModule&) = delete;
    CScreenModule& operator=(const CScreenModule&) = delete;

    // senderAddress (network order) filters the session to one teacher; 0 takes any.
    bool JoinMulticast(const char* group, uint16_t port, float kbps, float windowSeconds,
                       uint16_t payloadSize, uint16_t groupSize, uint32_t senderAddress);
    // The teacher's media server (address in network order), channel 10.
    bool ConnectTcp(uint32_t teacherAddress, uint16_t port);
    void Stop();

    // Waits (bounded) until count records have arrived.
    bool WaitForRecords(size_t count, std::chrono::milliseconds timeout);
    std::vector<std::vector<uint8_t>> Records();
    uint64_t MalformedRecords();
    // The receivers' drop counters; zero before the matching join or connect.
    ScreenRMReceiverStats MulticastStats();
    ScreenTCPReceiverStats TcpStats();

    void XferData(const void* data, int length) override;
    void Flush() override {}

private:
    CScreenStreamReceivers m_receivers;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::vector<uint8_t>> m_records;
    uint64_t m_malformed = 0;
};
