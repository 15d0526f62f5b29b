#include "Library/LibCommChannel/BiasedProducerLock.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const char kRevokedMark = 0;
const void* const kRevoked = &kRevokedMark;

// Registers the process once for expedited barriers; false when the kernel refuses them.
bool BarriersAvailable() {
    static const bool available =
        syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return available;
}

// A full memory barrier on every running thread of this process: pairs with the biased
// thread's plain store-then-load, which has no fence of its own.
void BarrierOnAllThreads() { syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0); }

}  // namespace

BiasedProducerLock::BiasedProducerLock() : m_biasedTo(BarriersAvailable() ? nullptr : kRevoked) {}

const void* BiasedProducerLock::CurrentThread() {
    thread_local const char token = 0;
    return &token;
}

void BiasedProducerLock::lock() {
    const void* self = CurrentThread();
    if (m_biasedTo.load(std::memory_order_relaxed) == self) {
        m_biasedInside.store(1, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (m_biasedTo.load(std::memory_order_acquire) == self) return;
        // Revoked meanwhile: step out and let the revoker in.
        m_biasedInside.store(0, std::memory_order_release);
        m_biasedInside.notify_all();
    }
    LockSlowly(self);
}

void BiasedProducerLock::LockSlowly(const void* self) {
    m_mutex.lock();
    const void* biased = m_biasedTo.load(std::memory_order_acquire);
    if (biased == nullptr) {
        m_biasedTo.store(self, std::memory_order_release);  // the fast path from the next time
    } else if (biased != kRevoked && biased != self) {
        m_biasedTo.store(kRevoked, std::memory_order_relaxed);
        BarrierOnAllThreads();
        // The biased thread now sees the revocation at its next entry; wait until it is out.
        while (m_biasedInside.load(std::memory_order_acquire) != 0) {
            m_biasedInside.wait(1, std::memory_order_acquire);
        }
    }
    // Only now: the biased thread reads this flag in its unlock until it is out.
    m_viaMutex = true;
}

void BiasedProducerLock::unlock() {
    if (m_viaMutex) {
        m_viaMutex = false;
        m_mutex.unlock();
        return;
    }
    m_biasedInside.store(0, std::memory_order_release);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // A revoker that saw this thread inside waits for the store above.
    if (m_biasedTo.load(std::memory_order_relaxed) == kRevoked) m_biasedInside.notify_all();
}
