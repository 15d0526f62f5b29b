// CFileReceiver: the socket and thread glue of a file cast's receiving end. The multicast
// receiver's thread joins payloads into blocks (frame assembler) and queues them; a worker
// thread feeds them, the control datagrams and the clock to CFileReceiverEngine. A full queue
// holds the multicast thread back instead of dropping a block. Owned by the caller of
// JoinCastSessionPro (a student's cast handler) through g_pFileReceiver, or directly.
// Start and Stop on the owner's thread; Stop joins both threads, so never from the sink.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibComm/PipeEvent.h"
#include "Library/LibFileCollect/FileReceiverEngine.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/UdpSocket.h"

class CFileReceiver final : public IFrameAssembler::ICallback, private IFileReceiverWorld {
public:
    CFileReceiver() = default;
    ~CFileReceiver() override;
    CFileReceiver(const CFileReceiver&) = delete;
    CFileReceiver& operator=(const CFileReceiver&) = delete;

    int Start(const CASTPROPARAMS& params);
    // Unless immediate, first waits (at most about 2 s) for the sender to acknowledge.
    void Stop(bool immediate);

    // Multicast receiver's thread.
    void OnNewSession(uint32_t session, uint32_t context) override;
    void OnFrame(const void* data, int length, uint32_t context) override;
    void OnIncompleteFrame(const void* data, int length, uint32_t context) override;

    // Snapshot of the engine's counters, for tests and tools.
    uint32_t LastProcessed();
    uint64_t Dropped(CFileReceiverEngine::Drop why);

private:
    void SendReport(std::span<const uint8_t> report) override;
    void Post(uint32_t code, unsigned long argument) override;
    void InitialProcessThreadProc();
    void DrainFrames();

    CASTPROPARAMS m_params;
    std::unique_ptr<CFileReceiverEngine> m_engine;
    CCriticalSection m_lock;  // guards m_engine's state
    IFrameAssembler* m_assembler = nullptr;
    IReliableMulticastReceiver* m_rm = nullptr;
    CUDPSocket m_control;
    bool m_controlOpen = false;
    CPipeEvent m_stopEvent;
    CPipeEvent m_frameEvent;
    std::thread m_worker;

    // The frame queue: the multicast thread appends, the worker takes.
    std::mutex m_queueMutex;
    std::condition_variable m_queueSpace;
    std::deque<std::vector<uint8_t>> m_queue;
    size_t m_queueLimit = 8;
    std::atomic<bool> m_stopping{false};
};

extern CFileReceiver* g_pFileReceiver;
int JoinCastSessionPro(const CASTPROPARAMS* params);
