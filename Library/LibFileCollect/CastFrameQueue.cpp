#include "Library/LibFileCollect/CastFrameQueue.h"

#include <utility>

#include "Library/LibFileCollect/FileCastBlocks.h"

void CCastFrameQueue::OnNewSession(uint32_t, uint32_t) {
    m_frame.clear();
    m_assembling = false;
    Clear();
    m_owner.OnNewSession();
}

void CCastFrameQueue::OnPayload(const void* data, uint16_t length, uint32_t, int first, int last) {
    if (first) {
        if (m_assembling) AbandonFrame();
        m_frame = TakeSpare();
        // Address space only: pages are touched as payloads land, so a block never regrows
        // (and recopies) on this thread in one long burst.
        if (m_frame.capacity() < m_maxFrameBytes) m_frame.reserve(m_maxFrameBytes);
        m_assembling = true;
    } else if (!m_assembling) {
        return;  // the rest of a block whose start was lost
    }
    if (length > m_maxFrameBytes - m_frame.size()) {
        ++m_oversized;
        AbandonFrame();
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_frame.insert(m_frame.end(), bytes, bytes + length);
    if (!last) return;
    m_assembling = false;
    if (Push(Entry{std::move(m_frame), false})) m_owner.OnFrameQueued();
    m_frame = std::vector<uint8_t>();
}

void CCastFrameQueue::OnPayloadLost(uint16_t, uint8_t, uint32_t) {
    if (m_assembling) AbandonFrame();
}

// Only a block of a cast matters: padding that completes a group carries session 0, and its
// loss is harmless.
void CCastFrameQueue::AbandonFrame() {
    uint32_t session = 0;
    const bool castBlock = PeekSessionId(m_frame, session) && session != 0;
    m_assembling = false;
    m_frame.clear();
    if (castBlock && Push(Entry{{}, true})) m_owner.OnFrameQueued();
}

bool CCastFrameQueue::Push(Entry&& entry) {
    std::unique_lock<std::mutex> hold(m_mutex);
    m_space.wait(hold, [&] { return m_stopping || m_queue.size() < m_limit; });
    if (m_stopping) return false;
    m_queue.push_back(std::move(entry));
    return true;
}

std::vector<uint8_t> CCastFrameQueue::TakeSpare() {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_spares.empty()) return {};
    std::vector<uint8_t> spare = std::move(m_spares.back());
    m_spares.pop_back();
    spare.clear();
    return spare;
}

bool CCastFrameQueue::Take(Entry& out) {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_queue.empty()) return false;
        out = std::move(m_queue.front());
        m_queue.pop_front();
    }
    m_space.notify_one();
    return true;
}

void CCastFrameQueue::GiveBack(std::vector<uint8_t>&& buffer) {
    if (buffer.capacity() == 0) return;
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_spares.size() < kSpareBuffers) m_spares.push_back(std::move(buffer));
}

void CCastFrameQueue::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stopping = true;
    }
    m_space.notify_all();
}

void CCastFrameQueue::Clear() {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_queue.clear();
    }
    m_space.notify_all();
}

size_t CCastFrameQueue::Queued() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_queue.size();
}
