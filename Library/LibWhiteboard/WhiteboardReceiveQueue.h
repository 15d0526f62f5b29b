// CWhiteboardReceiveQueue: frames on their way to the teacher's class board. Two sources
// feed it: the teacher's own finished graphics packets coming back from the multicast
// group (receiver thread), each held for kOwnEchoDelay after it arrived, and the students'
// relayed co-drawn packets (main thread), due at once. Frames leave strictly in arrival
// order on the main queue, through a timer on the main loop's clock rather than a sleeping
// receiver, so one burst of finished graphs never stalls the frames behind it.
//
// Owned by the whiteboard server. OnOwnBundle on the receiver thread; Put, PutLater,
// DeliverDue and Clear on the main thread; the sink is called on the main thread. The state shared
// with the receiver thread is guarded by m_lock, never held while the sink runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include "Library/LibWhiteboard/PacketInfo.h"
#include "Platform/Foundation/Clock.h"

class CWhiteboardReceiveQueue {
public:
    static constexpr size_t kQueueBuffers = 400;
    // Own finished graphs reach the teacher's canvas this long after they came back, about
    // when the class has them too.
    static constexpr double kOwnEchoDelay = 0.1;

    using FrameSink = std::function<void(std::span<const uint8_t>)>;

    struct Counters {
        uint64_t ownFrames = 0;
        uint64_t relayedFrames = 0;
        uint64_t badBundles = 0;  // first word not the bundle magic, or framing broken
    };

    explicit CWhiteboardReceiveQueue(FrameSink sink);
    ~CWhiteboardReceiveQueue();
    CWhiteboardReceiveQueue(const CWhiteboardReceiveQueue&) = delete;
    CWhiteboardReceiveQueue& operator=(const CWhiteboardReceiveQueue&) = delete;

    // Receiver thread: queues the bundle's finished graphics packets from localAddress.
    // With kQueueBuffers waiting it blocks until the main queue delivers or Close is called.
    void OnOwnBundle(std::span<const uint8_t> bundle, uint32_t localAddress);
    // Main thread: one relayed packet, due now. With nothing queued ahead the sink takes it
    // at once, so the teacher's board holds it from the turn it went to the class and a
    // snapshot of the board cannot miss it; a full queue is delivered first.
    void Put(std::span<const uint8_t> packet);
    // Main thread: one packet for the sink on a later turn, for a caller the sink must not
    // re-enter.
    void PutLater(std::span<const uint8_t> packet);
    // Main thread: hands every due frame to the sink, then arms a timer for the next one.
    void DeliverDue();
    // Any thread: refuses further frames and releases a blocked receiver; Clear reopens.
    void Close();
    // Main thread: drops every frame and reopens.
    void Clear();

    size_t QueuedCount();
    Counters Stats();

private:
    struct Entry {
        fnd::MonoTime due = 0;
        Packet_Info frame;
    };
    struct Shared;  // what posted blocks may reach after the queue is gone

    // Caller holds m_lock. Posts a delivery when the queue just became non-empty.
    void Push(std::unique_lock<std::mutex>& lock, fnd::MonoTime due, std::span<const uint8_t> p);
    void ArmTimer(fnd::MonoTime due, fnd::MonoTime now);

    FrameSink m_sink;
    std::mutex m_lock;
    std::condition_variable m_space;
    std::deque<Entry> m_frames;  // arrival order
    bool m_closed = false;
    Counters m_stats;
    std::shared_ptr<Shared> m_shared;
};
