#include "Library/LibWhiteboard/WhiteboardReceiveQueue.h"

#include <vector>

#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Platform/Foundation/Dispatch.h"

// The queue behind a weak reference, so a timer that fires after the owner is gone does
// nothing. Main thread only.
struct CWhiteboardReceiveQueue::Shared {
    CWhiteboardReceiveQueue* owner = nullptr;
};

namespace {

fnd::MonoTime Now() { return fnd::MainLoop::clock().monoNow(); }

}  // namespace

CWhiteboardReceiveQueue::CWhiteboardReceiveQueue(FrameSink sink)
    : m_sink(std::move(sink)), m_shared(std::make_shared<Shared>()) {
    m_shared->owner = this;
}

CWhiteboardReceiveQueue::~CWhiteboardReceiveQueue() {
    Close();
    m_shared->owner = nullptr;
}

void CWhiteboardReceiveQueue::OnOwnBundle(std::span<const uint8_t> bundle, uint32_t localAddress) {
    wb::WbBundleView view;
    if (wb::ParseBundle(bundle, view) != wb::BundleCheck::Ok) {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_stats.badBundles;
        return;
    }
    const fnd::MonoTime due = Now() + fnd::secondsToNanos(kOwnEchoDelay);
    std::unique_lock<std::mutex> lock(m_lock);
    for (std::span<const uint8_t> packet : view.packets) {
        if (wb::GetWord(packet, wb::kOffKind) != wb::PT_GRAPH ||
            wb::GetWord(packet, wb::kOffIpAddress) != localAddress ||
            wb::GetWord(packet, wb::kOffFinish) != 1)
            continue;
        m_space.wait(lock, [&] { return m_closed || m_frames.size() < kQueueBuffers; });
        if (m_closed) return;
        ++m_stats.ownFrames;
        Push(lock, due, packet);
    }
}

void CWhiteboardReceiveQueue::Put(std::span<const uint8_t> packet) {
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        full = m_frames.size() >= kQueueBuffers;
    }
    if (full) {
        // The frames ahead are delivered now, due or not, so the relayed packet never waits.
        std::deque<Entry> ahead;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            ahead.swap(m_frames);
        }
        m_space.notify_all();
        for (const Entry& e : ahead) m_sink(e.frame.Bytes());
    }
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_closed) return;
    ++m_stats.relayedFrames;
    if (m_frames.empty()) {
        lock.unlock();
        m_sink(packet);
        return;
    }
    Push(lock, Now(), packet);
}

void CWhiteboardReceiveQueue::PutLater(std::span<const uint8_t> packet) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_closed) return;
    ++m_stats.relayedFrames;
    Push(lock, Now(), packet);
}

void CWhiteboardReceiveQueue::Push(std::unique_lock<std::mutex>& lock, fnd::MonoTime due,
                                   std::span<const uint8_t> packet) {
    const bool wasEmpty = m_frames.empty();
    m_frames.push_back(Entry{due, Packet_Info(packet)});
    if (!wasEmpty) return;  // a delivery is already posted or armed
    lock.unlock();
    std::weak_ptr<Shared> weak = m_shared;
    DispatchQueue::main().async([weak] {
        if (auto shared = weak.lock(); shared && shared->owner) shared->owner->DeliverDue();
    });
    lock.lock();
}

void CWhiteboardReceiveQueue::DeliverDue() {
    const fnd::MonoTime now = Now();
    std::vector<Packet_Info> due;
    fnd::MonoTime next = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        while (!m_frames.empty() && m_frames.front().due <= now) {
            due.push_back(std::move(m_frames.front().frame));
            m_frames.pop_front();
        }
        if (!m_frames.empty()) next = m_frames.front().due;
    }
    if (!due.empty()) m_space.notify_all();
    for (const Packet_Info& frame : due) m_sink(frame.Bytes());
    if (next != 0) ArmTimer(next, now);
}

void CWhiteboardReceiveQueue::ArmTimer(fnd::MonoTime due, fnd::MonoTime now) {
    std::weak_ptr<Shared> weak = m_shared;
    DispatchQueue::main().asyncAfter(fnd::nanosToSeconds(due - now), [weak] {
        if (auto shared = weak.lock(); shared && shared->owner) shared->owner->DeliverDue();
    });
}

void CWhiteboardReceiveQueue::Close() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_closed = true;
    }
    m_space.notify_all();
}

void CWhiteboardReceiveQueue::Clear() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_frames.clear();
        m_closed = false;
    }
    m_space.notify_all();
}

size_t CWhiteboardReceiveQueue::QueuedCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_frames.size();
}

CWhiteboardReceiveQueue::Counters CWhiteboardReceiveQueue::Stats() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stats;
}
