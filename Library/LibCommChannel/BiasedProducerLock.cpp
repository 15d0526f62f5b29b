#include "Library/LibCommChannel/BiasedProducerLock.h"

#include "Library/LibCommChannel/ProcessBarrier.h"

BiasedProducerLock::BiasedProducerLock()
    : m_biasedTo(ProcessBarrier::Available() ? nullptr : Revoked()) {}

// Revoked meanwhile: step out and let the revoker in.
void BiasedProducerLock::StepOutForRevoker() {
    m_biasedInside.store(0, std::memory_order_release);
    m_biasedInside.notify_all();
}

void BiasedProducerLock::LockSlowly(const void* self) {
    m_mutex.lock();
    const void* biased = m_biasedTo.load(std::memory_order_acquire);
    if (biased == nullptr) {
        m_biasedTo.store(self, std::memory_order_release);  // the fast path from the next time
    } else if (biased != Revoked() && biased != self) {
        m_biasedTo.store(Revoked(), std::memory_order_relaxed);
        // Pairs with the biased thread's plain store-then-load, which has no fence of its own.
        ProcessBarrier::HeavyFence();
        // The biased thread now sees the revocation at its next entry; wait until it is out.
        while (m_biasedInside.load(std::memory_order_acquire) != 0) {
            m_biasedInside.wait(1, std::memory_order_acquire);
        }
    }
    // Only now: the biased thread reads this flag in its unlock until it is out.
    m_viaMutex = true;
}

void BiasedProducerLock::UnlockMutex() {
    m_viaMutex = false;
    m_mutex.unlock();
}
