// BiasedProducerLock: the event ring's producer lock, held in turn by any thread but cheap for
// the one that takes it first (in practice the communication layer's network thread, which
// queues nearly every record). That thread enters and leaves with plain stores; no atomic
// read-modify-write or fence per record. The first other thread that wants the lock revokes the
// bias for good: it forces a memory barrier on every running thread of the process
// (ProcessBarrier), waits until the biased thread is out, and from then on every producer takes
// an ordinary mutex. Where the system refuses such barriers, the lock is never biased.
//
// lock() and unlock() pair on the same thread; the lock is not recursive. Both are inline: they
// run once per record.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class BiasedProducerLock {
public:
    BiasedProducerLock();
    BiasedProducerLock(const BiasedProducerLock&) = delete;
    BiasedProducerLock& operator=(const BiasedProducerLock&) = delete;

    void lock() {
        const void* self = CurrentThread();
        if (m_biasedTo.load(std::memory_order_relaxed) == self) {
            m_biasedInside.store(1, std::memory_order_relaxed);
            // Pairs with the revoker's process-wide barrier.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (m_biasedTo.load(std::memory_order_acquire) == self) return;
            StepOutForRevoker();
        }
        LockSlowly(self);
    }

    void unlock() {
        if (m_viaMutex) {
            UnlockMutex();
            return;
        }
        m_biasedInside.store(0, std::memory_order_release);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        // A revoker that saw this thread inside waits for the store above.
        if (m_biasedTo.load(std::memory_order_relaxed) == Revoked()) m_biasedInside.notify_all();
    }

private:
    static const void* CurrentThread() {
        thread_local const char token = 0;
        return &token;
    }
    static const void* Revoked() {
        static const char mark = 0;
        return &mark;
    }
    void StepOutForRevoker();
    void LockSlowly(const void* self);
    void UnlockMutex();

    // Who holds the bias: nobody yet, one thread's token, or Revoked().
    std::atomic<const void*> m_biasedTo;
    // 1 while the biased thread is inside through the fast path; a revoker waits on it.
    std::atomic<uint32_t> m_biasedInside{0};
    std::mutex m_mutex;       // every other way in
    bool m_viaMutex = false;  // how the holder came in, written only by the holder
};
