// CCastFrameQueue: joins the payloads of the cast's multicast receiver into whole blocks and
// hands them to the receiver's worker in order. Blocks are assembled straight into reused
// block buffers (huge pages where offered), so the receive thread neither copies a block nor
// stalls on thousands of page faults while packets keep arriving (a stalled receive thread
// overflows the socket buffer and costs repairs).
// A full queue holds the receive thread back instead of dropping a block.
// Owned by CFileReceiver. OnNewSession, OnPayload and OnPayloadLost run on the multicast
// receiver's thread; Take and GiveBack on the worker; Stop and Clear on the owner's thread.
// Everything shared is guarded by m_mutex, which is never held while calling the owner.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "Library/LibFileCollect/CastBlockBuffer.h"
#include "Library/LibNET/RmInterfaces.h"

class CCastFrameQueue final : public IReliableMulticastReceiver::ICallback {
public:
    // Called on the multicast receiver's thread, without the queue's lock.
    class IOwner {
    public:
        virtual void OnFrameQueued() = 0;
        virtual void OnNewSession() = 0;

    protected:
        virtual ~IOwner() = default;
    };

    // One queued entry: a whole block, or (lost) the notice that a block went missing here,
    // with what arrived of its start (at most kLostHeadBytes) to tell which block it was.
    struct Entry {
        std::unique_ptr<CCastBlockBuffer> buffer;
        size_t length = 0;
        bool lost = false;
        std::vector<uint8_t> lostHead;
        std::span<const uint8_t> Bytes() const {
            return buffer ? std::span<const uint8_t>(buffer->Bytes().first(length))
                          : std::span<const uint8_t>();
        }
    };

    // One spare is enough while the worker keeps up: it processes one block while the next
    // is assembled, and gives its buffer back for the one after. More would only hold memory.
    static constexpr size_t kSpareBuffers = 1;
    // Session, block number, entry number and last-block flag: the header's first fields.
    static constexpr size_t kLostHeadBytes = 16;

    CCastFrameQueue(IOwner& owner, size_t limit, uint32_t maxFrameBytes)
        : m_owner(owner), m_limit(limit), m_maxFrameBytes(maxFrameBytes) {}

    void OnNewSession(uint32_t session, uint32_t context) override;
    void OnPayload(const void* data, uint16_t length, uint32_t context, int first,
                   int last) override;
    void OnPayloadLost(uint16_t group, uint8_t index, uint32_t context) override;

    // The oldest entry; false when none is queued.
    bool Take(Entry& out);
    // Returns a taken entry's buffer for reuse.
    void GiveBack(std::unique_ptr<CCastBlockBuffer> buffer);
    // Lets a receive thread held back by a full queue go; later payloads are ignored.
    void Stop();
    // Drops everything queued (the receive thread drops its own block in progress).
    void Clear();

    size_t Queued();
    uint64_t OversizedFrames() const { return m_oversized; }

private:
    void AbandonFrame();       // receive thread: the block being assembled cannot complete
    bool Push(Entry&& entry);  // receive thread; false once stopped
    std::unique_ptr<CCastBlockBuffer> TakeSpare();  // null when no memory can be had

    IOwner& m_owner;
    const size_t m_limit;
    const uint32_t m_maxFrameBytes;

    // Receive thread only.
    std::unique_ptr<CCastBlockBuffer> m_frame;
    size_t m_length = 0;
    bool m_assembling = false;
    uint64_t m_oversized = 0;

    std::mutex m_mutex;  // guards the queue, the spares and m_stopping
    std::condition_variable m_space;
    std::deque<Entry> m_queue;
    std::vector<std::unique_ptr<CCastBlockBuffer>> m_spares;
    bool m_stopping = false;
};
