// CScreenPacketQueue: hands packets from a network thread to a receiver's processing thread.
// Packets are copied into pooled 1600-byte buffers (grown on demand to 4096, never shrunk
// while the queue lives) and queued in arrival order with loss markers between them.
// Put, PutLoss on the network thread; Wait, Drain on the processing thread; Wake, Recycle on
// the owner's thread. One mutex guards both lists; handlers run outside it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

struct ScreenPacket {
    static constexpr size_t kCapacity = 1600;  // payload bytes a buffer holds
    uint16_t length = 0;
    bool startOfFrame = false;
    bool endOfFrame = false;
    uint8_t bytes[kCapacity];
};

class CScreenPacketQueue {
public:
    static constexpr size_t kMaxBuffers = 4096;  // about 6.6 MB at most

    struct Drops {
        std::atomic<uint64_t> oversized{0};  // longer than a buffer
        std::atomic<uint64_t> noBuffer{0};   // pool exhausted
    };

    // False (and counted) when the packet does not fit a buffer or no buffer is left.
    bool Put(std::span<const uint8_t> packet, bool startOfFrame, bool endOfFrame);
    void PutLoss();
    // True when packets wait or Wake was called; bounded by timeout.
    bool Wait(std::chrono::milliseconds timeout);
    void Wake();
    // Hands each queued entry to handle (null packet: a loss) until the queue is empty or
    // keepGoing turns false; buffers go back to the pool.
    void Drain(const std::function<void(const ScreenPacket*)>& handle,
               const std::atomic<bool>& keepGoing);
    // Queued buffers back to the pool; loss markers are discarded.
    void Recycle();
    size_t Allocated() const;
    const Drops& GetDrops() const { return m_drops; }

private:
    struct Entry {
        ScreenPacket* packet;  // null: a loss
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_woken = false;
    std::deque<Entry> m_filled;
    std::vector<ScreenPacket*> m_free;
    std::vector<std::unique_ptr<ScreenPacket>> m_pool;  // owns every buffer
    Drops m_drops;
};
