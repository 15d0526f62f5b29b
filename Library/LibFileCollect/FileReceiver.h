// CFileReceiver: the socket and thread glue of a file cast's receiving end. The multicast
// receiver's thread joins payloads into blocks straight into reused buffers (CCastFrameQueue)
// and queues them; a worker thread feeds them, the control datagrams and the clock to
// CFileReceiverEngine. A full queue holds the multicast thread back instead of dropping a
// block. Owned by the caller of JoinCastSessionPro (a student's cast handler) through
// g_pFileReceiver, or directly.
// Start and Stop on the owner's thread; Stop joins both threads, so never from the sink.
#pragma once

#include <memory>
#include <thread>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibComm/PipeEvent.h"
#include "Library/LibFileCollect/CastFrameQueue.h"
#include "Library/LibFileCollect/FileReceiverEngine.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/UdpSocket.h"

class CFileReceiver final : private CCastFrameQueue::IOwner, private IFileReceiverWorld {
public:
    CFileReceiver() = default;
    ~CFileReceiver() override;
    CFileReceiver(const CFileReceiver&) = delete;
    CFileReceiver& operator=(const CFileReceiver&) = delete;

    int Start(const CASTPROPARAMS& params);
    // Unless immediate, first waits (at most about 2 s) for the sender to acknowledge.
    void Stop(bool immediate);

    // Snapshot of the engine's counters, for tests and tools.
    uint32_t LastProcessed();
    uint64_t Dropped(CFileReceiverEngine::Drop why);

private:
    // Multicast receiver's thread.
    void OnFrameQueued() override;
    void OnNewSession() override;

    void SendReport(std::span<const uint8_t> report) override;
    void Post(uint32_t code, unsigned long argument) override;
    void InitialProcessThreadProc();
    void DrainFrames();

    CASTPROPARAMS m_params;
    std::unique_ptr<CFileReceiverEngine> m_engine;
    CCriticalSection m_lock;  // guards m_engine's state
    std::unique_ptr<CCastFrameQueue> m_frames;
    IReliableMulticastReceiver* m_rm = nullptr;
    CUDPSocket m_control;
    bool m_controlOpen = false;
    CPipeEvent m_stopEvent;
    CPipeEvent m_frameEvent;
    std::thread m_worker;
};

extern CFileReceiver* g_pFileReceiver;
int JoinCastSessionPro(const CASTPROPARAMS* params);
