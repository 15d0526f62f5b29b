// CFileSender: the socket and thread glue of a file cast's sending end. It runs
// CFileSenderEngine on a worker thread over a reliable-multicast sender (the blocks) and a
// control socket (the members' reports, read also while a block is queued and after the cast's
// end until Stop, and their echoes). Owned by the caller of StartCastSessionPro (the
// file-distribution work object) through g_pFileSender.
// Start, Stop and CastMemberLeavePro run on the owner's thread; Stop joins the worker, so it
// must not be called from the worker or from inside the event sink.
#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "Library/LibComm/PipeEvent.h"
#include "Library/LibFileCollect/FileSenderEngine.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/UdpSocket.h"

class CFileSender final : private IFileSenderWorld {
public:
    CFileSender();
    ~CFileSender();
    CFileSender(const CFileSender&) = delete;
    CFileSender& operator=(const CFileSender&) = delete;

    int Start(const CASTPROPARAMS& params, const uint32_t* members, uint32_t count);
    // Whether Start could bind the fixed ports of a cast from `localAddress` (its control port
    // and the multicast sender's report port beside the data port) now; false leaves the
    // refused port in ownports::LastRefused.
    static bool PortsFree(uint32_t localAddress, uint16_t controlPort, uint16_t dataPort);
    void Stop();
    int CastMemberLeavePro(uint32_t memberIp);

    uint32_t SessionId() const { return m_engine.SessionId(); }
    // Wire bytes the multicast sender put out (data, parity and repairs).
    double SentBytes();
    uint64_t Dropped(CFileSenderEngine::Drop why) const { return m_engine.Dropped(why); }

private:
    int SendBlock(std::span<const uint8_t> block) override;
    int SendFlushGroup() override;
    void SendEcho(std::span<const uint8_t> datagram, uint32_t memberIp) override;
    void Post(uint32_t code, unsigned long argument) override;

    int SendPayload(const uint8_t* data, uint16_t length, bool first, bool last);
    // Hands every report waiting on the control socket to the engine (worker thread; also
    // from inside SendBlock, while the engine holds no lock).
    void ReadReports();
    int SendEmptyBuffer(uint32_t count);
    void InitialProcessThreadProc();

    CFileSenderEngine m_engine;
    CASTPROPARAMS m_params;
    IReliableMulticastSender* m_rm = nullptr;
    CUDPSocket m_control;
    bool m_controlOpen = false;
    std::vector<uint8_t> m_zeros;
    CPipeEvent m_stopEvent;
    std::thread m_worker;
    std::atomic<bool> m_stopping{false};
    bool m_firstPayload = true;
    std::mt19937 m_random;               // this sender's own: session ids
    std::vector<uint8_t> m_reportSlots;  // worker thread only, as the next
    double m_lastReportReadMs = 0;
};

// The process's one cast sender.
extern CFileSender* g_pFileSender;
int StartCastSessionPro(const CASTPROPARAMS* params, const uint32_t* members, uint32_t count);
void StopCastSessionPro();
int CastMemberLeavePro(uint32_t memberIp);
