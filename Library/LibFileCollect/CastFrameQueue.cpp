#include "Library/LibFileCollect/CastFrameQueue.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Library/LibFileCollect/FileCastBlocks.h"

void CCastFrameQueue::OnNewSession(uint32_t, uint32_t) {
    m_length = 0;
    m_assembling = false;
    Clear();
    m_owner.OnNewSession();
}

void CCastFrameQueue::OnPayload(const void* data, uint16_t length, uint32_t, int first, int last) {
    if (first) {
        if (m_assembling) AbandonFrame();
        if (!m_frame) m_frame = TakeSpare();
        if (!m_frame) return;  // no memory: the block is missed and shows as a gap
        m_length = 0;
        m_assembling = true;
    } else if (!m_assembling) {
        return;  // the rest of a block whose start was lost
    }
    if (length > m_frame->Size() - m_length) {
        ++m_oversized;
        AbandonFrame();
        return;
    }
    if (length != 0) std::memcpy(m_frame->Bytes().data() + m_length, data, length);
    m_length += length;
    if (!last) return;
    m_assembling = false;
    if (Push(Entry{std::move(m_frame), m_length, false, {}})) m_owner.OnFrameQueued();
    m_frame.reset();
    m_length = 0;
}

void CCastFrameQueue::OnPayloadLost(uint16_t, uint8_t, uint32_t) {
    if (m_assembling) AbandonFrame();
}

// Only a block of a cast matters: padding that completes a group carries session 0, and its
// loss is harmless. The buffer stays for the next block.
void CCastFrameQueue::AbandonFrame() {
    uint32_t session = 0;
    const auto arrived = m_frame->Bytes().first(m_length);
    const bool castBlock = PeekSessionId(arrived, session) && session != 0;
    m_assembling = false;
    m_length = 0;
    if (!castBlock) return;
    const auto head = arrived.first(std::min(arrived.size(), kLostHeadBytes));
    if (Push(Entry{nullptr, 0, true, std::vector<uint8_t>(head.begin(), head.end())})) {
        m_owner.OnFrameQueued();
    }
}

bool CCastFrameQueue::Push(Entry&& entry) {
    std::unique_lock<std::mutex> hold(m_mutex);
    m_space.wait(hold, [&] { return m_stopping || m_queue.size() < m_limit; });
    if (m_stopping) return false;
    m_queue.push_back(std::move(entry));
    return true;
}

std::unique_ptr<CCastBlockBuffer> CCastFrameQueue::TakeSpare() {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (!m_spares.empty()) {
            std::unique_ptr<CCastBlockBuffer> spare = std::move(m_spares.back());
            m_spares.pop_back();
            return spare;
        }
    }
    // Address space only: pages are touched as payloads land.
    auto buffer = std::make_unique<CCastBlockBuffer>();
    if (!buffer->Allocate(m_maxFrameBytes)) return nullptr;
    return buffer;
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

void CCastFrameQueue::GiveBack(std::unique_ptr<CCastBlockBuffer> buffer) {
    if (!buffer) return;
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
