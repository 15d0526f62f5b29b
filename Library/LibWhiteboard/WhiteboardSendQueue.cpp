#include "Library/LibWhiteboard/WhiteboardSendQueue.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <system_error>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibComm/Log.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"

namespace {

constexpr unsigned kLogModule = 12;  // whiteboard engine

// The packet's own nPacketSize bytes, or empty when the bytes do not hold them.
std::span<const uint8_t> WholePacket(std::span<const uint8_t> bytes) {
    if (bytes.size() < wb::kHeaderSize) return {};
    const uint32_t size = wb::GetWord(bytes, wb::kOffPacketSize);
    if (size < wb::kHeaderSize || size > bytes.size() || size > wb::kMaxPacketSize) return {};
    return bytes.first(size);
}

}  // namespace

CWhiteboardSendQueue::CWhiteboardSendQueue() {
    CAutoLock lock(m_queue.section);
    m_queue.countLimit = kQueueBuffers;
    m_queue.allocatedCount = 0;
}

CWhiteboardSendQueue::~CWhiteboardSendQueue() {
    StopThread();
    Clear();
}

void CWhiteboardSendQueue::SetSender(IReliableMulticastSender* sender) {
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_sender = sender;
}

void CWhiteboardSendQueue::SetSelfPacketSink(SelfPacketSink sink) {
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_selfSink = std::move(sink);
}

void CWhiteboardSendQueue::ResetNumbering() {
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_numbering.Reset();
}

bool CWhiteboardSendQueue::Enqueue(std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> packet = WholePacket(bytes);
    if (packet.empty()) {
        std::lock_guard<std::mutex> lock(m_sendLock);
        ++m_stats.malformed;
        return false;
    }
    {
        CAutoLock lock(m_queue.section);
        int capacity = 0;
        if (void* block = m_queue.GetFreeBuffer(static_cast<int>(packet.size()), capacity)) {
            std::memcpy(block, packet.data(), packet.size());
            m_queue.PutDataBuffer(block, capacity);
            ++m_queuedCount;
            if (m_thread.joinable()) m_wake.SetEvent();
            return true;
        }
    }
    // Full queue: graph ids and finish numbers are already given, so nothing numbered may
    // be lost. Send the backlog and this packet now, after any batch the thread has taken.
    ORV_LOG(2, kLogModule, "SendWhiteBoardData: send queue full, sending on the caller");
    std::lock_guard<std::mutex> lock(m_sendLock);
    ++m_stats.fullQueueFlushes;
    uint32_t total = 0;
    std::vector<Packet_Info> batch = TakeQueued(total, true);
    batch.emplace_back(packet);
    if (wb::GetWord(packet, wb::kOffNumbered) != 1)
        wb::PutWord(batch.back().MutableBytes(), wb::kOffSparePoint, 0);
    total += static_cast<uint32_t>(packet.size());
    SendCompressPacket(batch, total);
    return true;
}

void CWhiteboardSendQueue::SendQueued() {
    std::lock_guard<std::mutex> lock(m_sendLock);
    uint32_t total = 0;
    std::vector<Packet_Info> batch = TakeQueued(total, false);
    if (total != 0) SendCompressPacket(batch, total);
}

void CWhiteboardSendQueue::SendBundle(std::span<const uint8_t> bundle) {
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_sender && !bundle.empty())
        m_sender->SendFrame(bundle.data(), static_cast<uint32_t>(bundle.size()), 0xFFFFFFFF, 1);
}

std::vector<Packet_Info> CWhiteboardSendQueue::TakeQueued(uint32_t& total, bool packetBehind) {
    std::vector<Packet_Info> batch;
    total = 0;
    CAutoLock lock(m_queue.section);
    int size = 0;
    while (void* block = m_queue.GetDataBuffer(size)) {
        --m_queuedCount;
        const std::span<const uint8_t> packet =
            WholePacket(std::span<const uint8_t>(static_cast<const uint8_t*>(block), size));
        const bool numbered = wb::GetWord(packet, wb::kOffNumbered) == 1;
        const bool spare = wb::GetWord(packet, wb::kOffSparePoint) != 0;
        if (numbered || !spare || (m_queuedCount == 0 && !packetBehind)) {
            batch.emplace_back(packet);
            if (!numbered) wb::PutWord(batch.back().MutableBytes(), wb::kOffSparePoint, 0);
            total += batch.back().length;
        } else {
            ++m_stats.sparePointsDropped;
        }
        m_queue.ReleaseBuffer(block, size);
    }
    return batch;
}

void CWhiteboardSendQueue::SendCompressPacket(std::vector<Packet_Info>& packets, uint32_t total) {
    const size_t needed = size_t{total} + 4 * packets.size() + wb::kBundleHeaderSize;
    if (m_bundle.size() < needed) m_bundle.assign(needed * 2, 0);
    std::fill(m_bundle.begin(), m_bundle.end(), 0);
    const std::span<uint8_t> out(m_bundle);
    const uint32_t kind = wb::BundleKindFor(wb::GetWord(packets.front().Bytes(), wb::kOffCanvasId));
    wb::PutWord(out, 0, wb::kBundleMagic);
    wb::PutWord(out, 4, m_sessionStamp.load());
    wb::PutWord(out, 8, wb::kRouteTeacher);
    wb::PutWord(out, 12, kind | static_cast<uint32_t>(packets.size()) << 16);
    size_t at = wb::kBundleHeaderSize;
    for (Packet_Info& info : packets) {
        const std::span<uint8_t> packet = info.MutableBytes();
        if (wb::GetWord(packet, wb::kOffFinish) != 0)
            ORV_LOG(2, kLogModule, "SendCompressPacket nFinishNo=%u",
                    wb::GetWord(packet, wb::kOffFinishNo));
        const bool ownGraphics = wb::GetWord(packet, wb::kOffNumbered) == 0 &&
                                 wb::GetWord(packet, wb::kOffKind) == wb::PT_GRAPH;
        m_numbering.Number(packet);
        if (ownGraphics && m_selfSink) m_selfSink(packet);
        wb::PutWord(out, at, info.length);
        std::memcpy(m_bundle.data() + at + 4, packet.data(), info.length);
        at += 4 + info.length;
    }
    packets.clear();
    ++m_stats.bundles;
    if (m_sender) {
        ORV_LOG(2, kLogModule, "SendPackets 1");
        m_sender->SendFrame(m_bundle.data(), static_cast<uint32_t>(needed), 0xFFFFFFFF, 1);
        ORV_LOG(2, kLogModule, "SendPackets 2");
    }
}

bool CWhiteboardSendQueue::StartThread(uint32_t localAddress) {
    if (m_thread.joinable()) return true;
    if (!m_wake.InitEvent() || !m_stop.InitEvent()) {
        m_wake.DestroyEvent();
        m_stop.DestroyEvent();
        return false;
    }
    try {
        m_thread = std::thread(&CWhiteboardSendQueue::Run, this, localAddress);
    } catch (const std::system_error&) {
        m_wake.DestroyEvent();
        m_stop.DestroyEvent();
        return false;
    }
    return true;
}

void CWhiteboardSendQueue::StopThread() {
    if (!m_thread.joinable()) return;
    m_stop.SetEvent();
    m_thread.join();
    m_wake.DestroyEvent();
    m_stop.DestroyEvent();
}

void CWhiteboardSendQueue::Run(uint32_t localAddress) {
    std::minstd_rand random(static_cast<uint32_t>(localAddress << 16) ^
                            static_cast<uint32_t>(std::time(nullptr)));
    pollfd fds[2] = {{m_wake.GetReadEvent(), POLLIN, 0}, {m_stop.GetReadEvent(), POLLIN, 0}};
    for (;;) {
        const int waitMs = kMinWaitMs + static_cast<int>(random() % (kWaitSpreadMs + 1));
        const int ready = poll(fds, 2, waitMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            ORV_LOG(2, kLogModule, "whiteboard send thread wait failed: %s", std::strerror(errno));
            return;
        }
        if (fds[1].revents != 0) return;
        if (fds[0].revents == 0) continue;
        m_wake.UnlockResetEvent();
        SendQueued();
        if (poll(&fds[1], 1, kPauseAfterSendMs) > 0) return;
    }
}

void CWhiteboardSendQueue::Clear() {
    CAutoLock lock(m_queue.section);
    m_queue.Reset();
    m_queuedCount = 0;
}

size_t CWhiteboardSendQueue::QueuedCount() {
    CAutoLock lock(m_queue.section);
    return m_queuedCount;
}

CWhiteboardSendQueue::Counters CWhiteboardSendQueue::Stats() {
    std::lock_guard<std::mutex> lock(m_sendLock);
    return m_stats;
}
