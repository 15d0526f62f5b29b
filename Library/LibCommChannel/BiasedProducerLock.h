// BiasedProducerLock: the event ring's producer lock, held in turn by any thread but cheap for
// the one that takes it first (in practice the communication layer's network thread, which
// queues nearly every record). That thread enters and leaves with plain stores; no atomic
// read-modify-write or fence per record. The first other thread that wants the lock revokes the
// bias for good: it forces a memory barrier on every running thread of the process
// (membarrier), waits until the biased thread is out, and from then on every producer takes
// an ordinary mutex. Where the system refuses membarrier, the lock is never biased.
//
// lock() and unlock() pair on the same thread; the lock is not recursive.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class BiasedProducerLock {
public:
    BiasedProducerLock();
    BiasedProducerLock(const BiasedProducerLock&) = delete;
    BiasedProducerLock& operator=(const BiasedProducerLock&) = delete;

    void lock();
    void unlock();

private:
    static const void* CurrentThread();
    void LockSlowly(const void* self);

    // Who holds the bias: nobody yet, one thread's token, or kRevoked.
    std::atomic<const void*> m_biasedTo;
    // 1 while the biased thread is inside through the fast path; a revoker waits on it.
    std::atomic<uint32_t> m_biasedInside{0};
    std::mutex m_mutex;       // every other way in
    bool m_viaMutex = false;  // how the holder came in, written only by the holder
};
