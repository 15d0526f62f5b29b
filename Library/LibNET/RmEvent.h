// CEvent: a signalled flag with a condition variable, as the sender's send and not-full
// events and the teacher finder's wait for its claim and quit steps. Set from any thread; Wait
// from one thread at a time; a finished Wait clears it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CEvent {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFF;

    void Set() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_signalled = true;
        m_condition.notify_all();
    }
    void Reset() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_signalled = false;
    }
    // True when signalled before or during the wait; false when the time ran out.
    bool Wait(uint32_t ms) {
        std::unique_lock<std::mutex> hold(m_mutex);
        bool signalled;
        if (ms == kInfinite) {
            m_condition.wait(hold, [this] { return m_signalled; });
            signalled = true;
        } else {
            signalled = m_condition.wait_for(hold, std::chrono::milliseconds(ms),
                                             [this] { return m_signalled; });
        }
        m_signalled = false;
        return signalled;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};
