// CWakeSignal: lets the network thread release a caller that waits for a protocol step (the
// teacher finder's claim and its quit packet). Arm, then Wait; Signal from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

class CWakeSignal {
public:
    void Arm() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_set = false;
    }
    void Signal() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_set = true;
        m_changed.notify_all();
    }
    // Waits until signalled, or at most limit when one is given; true when signalled.
    bool Wait(std::optional<std::chrono::milliseconds> limit) {
        std::unique_lock<std::mutex> hold(m_mutex);
        if (!limit) {
            m_changed.wait(hold, [this] { return m_set; });
            return true;
        }
        return m_changed.wait_for(hold, *limit, [this] { return m_set; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};
