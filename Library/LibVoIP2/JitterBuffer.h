// CJitterBuffer: decoded PCM frames of one voice stream in a ring of slots indexed by frame
// sequence number. It reorders late frames into place, releases one frame per request once
// the start threshold is reached, and adapts that threshold to the measured arrival jitter.
// Not locked: the jitter buffer module serialises its put and get threads.
#pragma once

#include <cstdint>
#include <vector>

namespace VoIP2 {

class CJitterBuffer {
public:
    enum GetResult { kMissing = 0, kFrame = 1, kEmpty = 2, kFilling = 3 };

    CJitterBuffer() = default;
    virtual ~CJitterBuffer() = default;
    CJitterBuffer(const CJitterBuffer&) = delete;
    CJitterBuffer& operator=(const CJitterBuffer&) = delete;

    bool Create(int maxFrameLength, int capacity);
    void Reset();
    bool SetDuration(int frames);
    bool SetDuration(int initial, int minimum, int maximum);
    // Sequence numbers are 32-bit frame counters from the wire; compared with 64-bit room.
    bool PutFrame(const uint8_t* frame, int length, int64_t sequence);
    // Copies at most capacity bytes; a stored frame is never longer than the largest one.
    int GetFrame(uint8_t* buffer, int capacity, int& length);
    int GetBufferingCount() const;
    bool GetLastOutputFrame(uint8_t* buffer, int capacity, int& length) const;
    void Destroy();

    int Threshold() const { return m_threshold; }
    int MinimumDelay() const { return m_minDelay; }
    int MaximumDelay() const { return m_maxDelay; }
    int InitialDelay() const { return m_initialDelay; }

protected:
    // Each frame pushed out of the window for lack of room; does nothing here.
    virtual void OnFrameDropped(const uint8_t*, int) {}

private:
    struct Slot {
        bool full = false;
        std::vector<uint8_t> data;  // reserved at the largest frame length
        int length = 0;
    };
    enum class Op { kNone, kGet, kPut };

    int SlotsInUse() const;
    int Store(const uint8_t* frame, int length, int64_t sequence);  // 1 stored, 0 out of window
    void RemoveHead();
    void CalculateJitter();

    int m_capacity = 0;
    std::vector<Slot> m_slots;
    Slot m_last;
    int m_maxFrame = 0;
    int m_head = 0;
    int m_tail = 0;
    bool m_empty = true;
    int64_t m_headSequence = -1;
    int64_t m_highest = -1;
    bool m_seenAny = false;
    int m_fillCount = 0;
    int m_threshold = 1;
    int m_initialDelay = 1;
    int m_minDelay = 1;
    int m_maxDelay = 1;
    int64_t m_balance = 0;
    int64_t m_lastBalance = 0;
    int64_t m_largestJitter = 0;
    int m_calmCount = 0;
    Op m_lastOp = Op::kNone;
};

}  // namespace VoIP2
