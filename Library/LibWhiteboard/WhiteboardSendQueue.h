// CWhiteboardSendQueue: the teacher's whiteboard packets on their way to the class. Packets
// are copied into a pool of at most 400 buffers; a send pass takes them in order, drops an
// unnumbered spare point that has packets behind it (it takes no number, so no gap), numbers
// the rest with the teacher's numbering, bundles them and hands the bundle to the reliable
// multicast sender. A full queue never waits and never drops a numbered packet: the caller
// sends the backlog and its packet as one bundle at once, under the send lock, so bundles
// still leave in numbering order.
//
// Owned by the whiteboard server. Enqueue runs on the main thread; SendQueued on the send
// thread (StartThread) or on the caller's thread for a full queue. The send lock guards the
// numbering, the sender pointer and the self-packet sink from a take until its bundle is
// handed over; the queue's own section guards only the buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "Library/LibComm/OrvDynamicBuffer.h"
#include "Library/LibComm/PipeEvent.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibWhiteboard/PacketInfo.h"
#include "Library/LibWhiteboard/PacketNumbering.h"

class CWhiteboardSendQueue {
public:
    static constexpr int32_t kQueueBuffers = 400;
    // The send thread waits 600 ms plus up to 1800 ms between passes unless woken, and
    // pauses 100 ms after each bundle so that packets drawn meanwhile travel together.
    static constexpr int kMinWaitMs = 600;
    static constexpr int kWaitSpreadMs = 1800;
    static constexpr int kPauseAfterSendMs = 100;

    // A copy of one of the teacher's graphics packets just numbered; send thread, under
    // the send lock.
    using SelfPacketSink = std::function<void(std::span<const uint8_t>)>;

    struct Counters {
        uint64_t bundles = 0;
        uint64_t sparePointsDropped = 0;
        uint64_t fullQueueFlushes = 0;
        uint64_t malformed = 0;  // shorter than a header or than its nPacketSize
    };

    CWhiteboardSendQueue();
    ~CWhiteboardSendQueue();
    CWhiteboardSendQueue(const CWhiteboardSendQueue&) = delete;
    CWhiteboardSendQueue& operator=(const CWhiteboardSendQueue&) = delete;

    // Null detaches; returns once no bundle is being handed to the previous sender.
    void SetSender(IReliableMulticastSender* sender);
    void SetSelfPacketSink(SelfPacketSink sink);
    void SetSessionStamp(uint32_t stamp) { m_sessionStamp.store(stamp); }
    uint32_t SessionStamp() const { return m_sessionStamp.load(); }
    // The teacher's packet counter and packet order back to 0.
    void ResetNumbering();

    // Copies the packet (its nPacketSize bytes) and wakes the send thread; on a full queue
    // sends the backlog and the packet at once. False for a malformed packet.
    bool Enqueue(std::span<const uint8_t> packet);
    // One send pass: every queued packet under the take rule, as one bundle.
    void SendQueued();
    // A whole bundle made elsewhere (a student's board shown to the class), sent as it is
    // under the send lock; any thread.
    void SendBundle(std::span<const uint8_t> bundle);

    // The send thread; localAddress seeds its wait times. False when it cannot start.
    bool StartThread(uint32_t localAddress);
    // Stops and joins the send thread without sending what is queued.
    void StopThread();
    bool ThreadRunning() const { return m_thread.joinable(); }
    // Frees every queued and pooled buffer.
    void Clear();

    size_t QueuedCount();
    Counters Stats();

private:
    // Takes every queued packet; an unnumbered spare point with packets behind it is
    // dropped (packetBehind: the caller adds one more), a kept one is no longer a spare.
    // Caller holds m_sendLock.
    std::vector<Packet_Info> TakeQueued(uint32_t& total, bool packetBehind);
    // Numbers, bundles and sends; empties the list. Caller holds m_sendLock.
    void SendCompressPacket(std::vector<Packet_Info>& packets, uint32_t total);
    void Run(uint32_t localAddress);

    COrvDynamicBuffer m_queue;
    size_t m_queuedCount = 0;  // under m_queue.section
    std::mutex m_sendLock;
    IReliableMulticastSender* m_sender = nullptr;  // under m_sendLock
    SelfPacketSink m_selfSink;                     // under m_sendLock
    wb::CPacketNumbering m_numbering;              // under m_sendLock
    std::vector<uint8_t> m_bundle;                 // under m_sendLock; kept, only grows
    std::atomic<uint32_t> m_sessionStamp{0};
    Counters m_stats;  // under m_sendLock
    CPipeEvent m_wake;
    CPipeEvent m_stop;
    std::thread m_thread;
};
