#include "Library/LibDeskMonitor/ScreenPacketQueue.h"

#include <cstring>
#include <new>

bool CScreenPacketQueue::Put(std::span<const uint8_t> packet, bool startOfFrame, bool endOfFrame) {
    if (packet.size() > ScreenPacket::kCapacity) {
        ++m_drops.oversized;
        return false;
    }
    std::lock_guard<std::mutex> hold(m_mutex);
    ScreenPacket* buffer = nullptr;
    if (!m_free.empty()) {
        buffer = m_free.back();
        m_free.pop_back();
    } else if (m_pool.size() < kMaxBuffers) {
        auto made = std::unique_ptr<ScreenPacket>(new (std::nothrow) ScreenPacket);
        if (made) {
            buffer = made.get();
            m_pool.push_back(std::move(made));
        }
    }
    if (buffer == nullptr) {
        ++m_drops.noBuffer;
        return false;
    }
    buffer->length = static_cast<uint16_t>(packet.size());
    buffer->startOfFrame = startOfFrame;
    buffer->endOfFrame = endOfFrame;
    if (!packet.empty()) std::memcpy(buffer->bytes, packet.data(), packet.size());
    m_filled.push_back({buffer});
    m_signal.notify_one();
    return true;
}

void CScreenPacketQueue::PutLoss() {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_filled.push_back({nullptr});
    m_signal.notify_one();
}

bool CScreenPacketQueue::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(m_mutex);
    const bool ready =
        m_signal.wait_for(hold, timeout, [this] { return m_woken || !m_filled.empty(); });
    m_woken = false;
    return ready;
}

void CScreenPacketQueue::Wake() {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_woken = true;
    m_signal.notify_all();
}

void CScreenPacketQueue::Drain(const std::function<void(const ScreenPacket*)>& handle,
                               const std::atomic<bool>& keepGoing) {
    while (keepGoing.load()) {
        Entry entry;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            if (m_filled.empty()) return;
            entry = m_filled.front();
            m_filled.pop_front();
        }
        handle(entry.packet);
        if (entry.packet != nullptr) {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_free.push_back(entry.packet);
        }
    }
}

void CScreenPacketQueue::Recycle() {
    std::lock_guard<std::mutex> hold(m_mutex);
    for (const Entry& entry : m_filled) {
        if (entry.packet != nullptr) m_free.push_back(entry.packet);
    }
    m_filled.clear();
}

size_t CScreenPacketQueue::Allocated() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_pool.size();
}
