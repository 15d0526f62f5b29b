// WBClientMainWork: the student role's whiteboard core as far as its frame needs it: the
// registered instance, the synchronous notification channel to the frame, the canvases'
// readiness, and the path of the student's own packets (numbering, the own-packet list kept
// for lost-packet requests, the send queue and one-packet bundles).
//
// A student application makes one, sets what its receiving side learns (numbering switch,
// session stamp, bundle tag, local address) and registers it in g_pWhiteboardCient; the
// teacher application never does. SendData and CompressPacket run on the caller's thread (the
// canvas's: the main thread); the send thread, when started, drains the queue into bundles.
// The frame is reached through a sink that the view side registers, since this library may
// not include views.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "Library/LibComm/OrvDynamicBuffer.h"
#include "Library/LibComm/PipeEvent.h"
#include "Library/LibWhiteboard/PacketListBuffer.h"

// The student frame's side of nativeNotifySync; called on the notifying thread.
class IWbClientFrameSink {
public:
    virtual ~IWbClientFrameSink() = default;
    virtual void nativeNotifySyncBufSizeBuffer(int code, int size, const uint8_t* buffer) = 0;
};

class WBClientMainWork {
public:
    // Lost-packet requests name a recent packet; a few thousand copies cover minutes of drawing.
    static constexpr uint32_t kOwnPacketCapacity = 4096;
    // Blocks in flight to the send thread: thumbnails and unnumbered packets only, each sent
    // within one wake-up.
    static constexpr int32_t kSendQueueBlocks = 64;
    // How long SendData waits for the send thread to return a block before the packet is
    // dropped: attempts, each waiting at most one pause for a returned block.
    static constexpr int kSendBufferAttempts = 100;
    static constexpr std::chrono::milliseconds kSendBufferPause{10};
    static constexpr uint32_t kBundleHeaderAndLength = 20;

    WBClientMainWork();
    virtual ~WBClientMainWork();
    WBClientMainWork(const WBClientMainWork&) = delete;
    WBClientMainWork& operator=(const WBClientMainWork&) = delete;

    static WBClientMainWork* GetWbClientMainWorkInstance();
    // The frame side: null to stop forwarding.
    static void SetFrameSink(IWbClientFrameSink* sink);
    // Copies the bytes and hands code, size and the copy to the frame on this thread.
    static void nativeNotifySync(int code, int size, const uint8_t* buffer);

    void SetCodrawCanvasReady(int ready) { m_codrawReady = ready; }
    void SetDemoCanvasReady(int ready) { m_demoReady = ready; }
    int CodrawCanvasReady() const { return m_codrawReady; }
    int DemoCanvasReady() const { return m_demoReady; }

    // One of the student's own packets: numbered and kept (graphics), bundled when it ends a
    // shape, or queued for the send thread. False when dropped: no packet header, or no free
    // block within the bounded wait.
    bool SendData(const uint8_t* packet, int length);
    // Numbers, reports, keeps and, for a finished shape, sends one packet in place.
    void CompressPacket(std::span<uint8_t> packet);

    // Set by the receiving side.
    void SetNumbering(bool on) { m_numbering = on; }
    void SetSessionStamp(uint32_t stamp) { m_sessionStamp = stamp; }
    void SetBundleTag(uint32_t tag) { m_bundleTag = tag; }
    void SetLocalAddress(uint32_t address) { m_localAddress = address; }
    uint32_t LocalAddress() const { return m_localAddress; }

    // The send thread; stopping joins it. Start once.
    bool StartSendThread();
    void StopSendThread();

    CPacketListBuffer& OwnPackets() { return m_ownPackets; }
    // For the send thread, and for tests standing in for it: the oldest queued packet copied
    // into `out`; false when none is queued.
    bool TakeQueuedPacket(std::vector<uint8_t>& out);
    uint32_t DroppedSends() const { return m_droppedSends; }

protected:
    // Delivers one bundle; address 0 is the teacher. Called on the thread that sends.
    virtual void SendBundle(const uint8_t* bundle, int length, uint32_t address) = 0;
    // Waits up to one pause for a block to come back; tests replace the pacing.
    virtual void WaitForFreeBlock();

private:
    void* LendBlock(int length, int& capacity);
    void SendLoop();

    int m_numbering = 0;
    uint32_t m_packetNo = 0;
    uint32_t m_graphId = 0;
    uint32_t m_finishNo = 0;
    std::atomic<uint32_t> m_order{0};
    CPacketListBuffer m_ownPackets{kOwnPacketCapacity};
    COrvDynamicBuffer m_sendQueue;
    std::atomic<uint32_t> m_sessionStamp{0};
    std::atomic<uint32_t> m_bundleTag{0};
    std::atomic<uint32_t> m_localAddress{0};
    std::atomic<int> m_codrawReady{0};
    std::atomic<int> m_demoReady{0};
    std::atomic<uint32_t> m_droppedSends{0};

    std::mutex m_returnedMutex;  // pairs with m_returned: a block went back to the pool
    std::condition_variable m_returned;
    CPipeEvent m_wake;
    std::atomic<bool> m_stopping{false};
    std::thread m_sendThread;
};

// The registered client; none in the teacher application.
extern std::atomic<WBClientMainWork*> g_pWhiteboardCient;
