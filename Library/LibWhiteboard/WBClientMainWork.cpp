#include "Library/LibWhiteboard/WBClientMainWork.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardClientRecords.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"

std::atomic<WBClientMainWork*> g_pWhiteboardCient{nullptr};

namespace {

std::atomic<IWbClientFrameSink*> g_clientFrameSink{nullptr};

// Larger blocks (pictures) are freed once sent rather than kept in the pool.
constexpr int32_t kSendBlockKeepCap = 64 * 1024;
// Each queued block starts with the packet's length, since a block may be larger.
constexpr size_t kBlockLengthBytes = sizeof(uint32_t);

}  // namespace

WBClientMainWork::WBClientMainWork() {
    m_sendQueue.countLimit = kSendQueueBlocks;
    m_sendQueue.allocatedCount = 0;
    m_sendQueue.sizeCap = kSendBlockKeepCap;
}

WBClientMainWork::~WBClientMainWork() {
    StopSendThread();
    WBClientMainWork* self = this;
    g_pWhiteboardCient.compare_exchange_strong(self, nullptr);
    m_sendQueue.section.Lock();
    m_sendQueue.Clear();
    m_sendQueue.section.Unlock();
}

WBClientMainWork* WBClientMainWork::GetWbClientMainWorkInstance() {
    return g_pWhiteboardCient.load();
}

void WBClientMainWork::SetFrameSink(IWbClientFrameSink* sink) { g_clientFrameSink = sink; }

void WBClientMainWork::nativeNotifySync(int code, int size, const uint8_t* buffer) {
    IWbClientFrameSink* sink = g_clientFrameSink.load();
    if (!sink) return;
    std::vector<uint8_t> copy;
    if (buffer && size > 0) copy.assign(buffer, buffer + size);
    sink->nativeNotifySyncBufSizeBuffer(code, static_cast<int>(copy.size()), copy.data());
}

bool WBClientMainWork::SendData(const uint8_t* packet, int length) {
    if (!packet || length < static_cast<int>(wb::kHeaderSize) ||
        length > static_cast<int>(wb::kMaxPacketSize)) {
        ++m_droppedSends;
        return false;
    }
    std::vector<uint8_t> copy(packet, packet + length);
    wb::PutWord(copy, wb::kOffIpAddress, m_localAddress.load());
    if (m_numbering && wb::GetWord(copy, wb::kOffKind) != wb::PT_THUMBNAIL) {
        CompressPacket(copy);
        return true;
    }
    const uint32_t size = static_cast<uint32_t>(copy.size());
    const int blockSize = length + static_cast<int>(kBlockLengthBytes);
    int capacity = 0;
    void* block = LendBlock(blockSize, capacity);
    for (int attempt = 1; !block && attempt < kSendBufferAttempts; ++attempt) {
        WaitForFreeBlock();
        block = LendBlock(blockSize, capacity);
    }
    if (!block) {
        ++m_droppedSends;
        return false;
    }
    std::memcpy(block, &size, kBlockLengthBytes);
    std::memcpy(static_cast<uint8_t*>(block) + kBlockLengthBytes, copy.data(), copy.size());
    m_sendQueue.section.Lock();
    m_sendQueue.PutDataBuffer(block, capacity);
    m_sendQueue.section.Unlock();
    if (m_sendThread.joinable()) m_wake.SetEvent();
    return true;
}

void* WBClientMainWork::LendBlock(int length, int& capacity) {
    m_sendQueue.section.Lock();
    void* block = m_sendQueue.GetFreeBuffer(length, capacity);
    m_sendQueue.section.Unlock();
    return block;
}

void WBClientMainWork::WaitForFreeBlock() {
    std::unique_lock lock(m_returnedMutex);
    m_returned.wait_for(lock, kSendBufferPause);
}

void WBClientMainWork::CompressPacket(std::span<uint8_t> packet) {
    wb::ORVSB_PACKET h;
    if (!wb::ReadHeader(packet, h)) return;
    const bool graphics = h.dwKind == wb::PT_GRAPH;
    const bool begins = graphics && wb::IsGraphStartType(h.dwType);
    if (begins) {
        m_order = 0;
        wb::PutWord(packet, wb::kOffGraphID, m_graphId++);
    }
    if (graphics) wb::PutWord(packet, wb::kOffPacketOrder, m_order.fetch_add(1));
    wb::PutWord(packet, wb::kOffNumbered, 1);
    wb::PutWord(packet, wb::kOffPacketNo, m_packetNo++);
    if (!graphics) return;

    const size_t size = std::min<size_t>(h.nPacketSize, packet.size());
    if (begins) nativeNotifySync(wb::kClientFreeOwnPackets, 0, nullptr);
    nativeNotifySync(wb::kClientKeepOwnPacket, static_cast<int>(size), packet.data());
    if (h.bFinish) {
        wb::PutWord(packet, wb::kOffFinishNo, m_finishNo++);
        wb::WbBundleHeader header;
        header.sessionStamp = m_sessionStamp.load();
        header.route = m_bundleTag.load();
        const std::vector<uint8_t> bundle =
            wb::MakeBundle(header, {packet.first(size)}, wb::kBundleKindClass);
        SendBundle(bundle.data(), static_cast<int>(bundle.size()), wb::kRouteTeacher);
    }
    m_ownPackets.GetLock().Lock();
    m_ownPackets.AddPacket(packet);
    m_ownPackets.GetLock().Unlock();
}

bool WBClientMainWork::TakeQueuedPacket(std::vector<uint8_t>& out) {
    m_sendQueue.section.Lock();
    int capacity = 0;
    void* block = m_sendQueue.GetDataBuffer(capacity);
    if (block) {
        uint32_t size = 0;
        std::memcpy(&size, block, kBlockLengthBytes);
        const uint8_t* bytes = static_cast<const uint8_t*>(block) + kBlockLengthBytes;
        out.assign(bytes, bytes + size);
        m_sendQueue.ReleaseBuffer(block, capacity);
    }
    m_sendQueue.section.Unlock();
    if (block) m_returned.notify_all();
    return block != nullptr;
}

bool WBClientMainWork::StartSendThread() {
    if (m_sendThread.joinable() || !m_wake.InitEvent()) return false;
    m_stopping = false;
    m_sendThread = std::thread([this] { SendLoop(); });
    return true;
}

void WBClientMainWork::StopSendThread() {
    if (!m_sendThread.joinable()) return;
    m_stopping = true;
    m_wake.SetEvent();
    m_sendThread.join();
    m_wake.DestroyEvent();
}

void WBClientMainWork::SendLoop() {
    std::vector<uint8_t> packet;
    while (!m_stopping) {
        pollfd wake{m_wake.GetReadEvent(), POLLIN, 0};
        if (poll(&wake, 1, -1) < 0) continue;
        m_wake.UnlockResetEvent();
        while (!m_stopping && TakeQueuedPacket(packet)) {
            wb::WbBundleHeader header;
            header.sessionStamp = m_sessionStamp.load();
            header.route = m_bundleTag.load();
            const std::vector<uint8_t> bundle = wb::MakeBundle(header, {packet});
            SendBundle(bundle.data(), static_cast<int>(bundle.size()), wb::kRouteTeacher);
        }
    }
}
