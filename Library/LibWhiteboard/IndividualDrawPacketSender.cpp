#include "Library/LibWhiteboard/IndividualDrawPacketSender.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibComm/Log.h"
#include "Library/LibComm/PipeEvent.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Platform/Foundation/Dispatch.h"

namespace {
constexpr unsigned kLogModule = 12;  // whiteboard engine
constexpr int kMinWaitMs = 600;      // detail thread's idle wait: 600-2400 ms
constexpr int kWaitSpreadMs = 1800;
constexpr int kPauseAfterSendMs = 100;
}  // namespace

struct CIndividualDrawPacketSender::DetailThread {
    std::thread thread;
    CPipeEvent wake;
    CPipeEvent stop;
    std::atomic<bool> draining{false};  // StopDetail: send what is queued, then end
    std::atomic<bool> finished{false};  // the thread has left its loop
    std::mutex mutex;                   // guards stopped and cancelled
    std::function<void()> stopped;
    bool cancelled = false;  // the owner closed the thread itself

    ~DetailThread() {
        if (!thread.joinable()) return;
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();  // the thread held the last reference and is ending
        else
            thread.join();
    }
    void Join() {
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    }
};

CIndividualDrawPacketSender::CIndividualDrawPacketSender(uint32_t studentAddress,
                                                         uint32_t whiteboardState,
                                                         uint32_t sessionStamp)
    : m_studentAddress(studentAddress),
      m_whiteboardState(whiteboardState),
      m_sessionStamp(sessionStamp),
      m_handler(studentAddress, this, nullptr) {
    m_handler.SetOwnNumbering(true);
    CAutoLock lock(m_queue.section);
    m_queue.countLimit = kQueueBuffers;
}

CIndividualDrawPacketSender::~CIndividualDrawPacketSender() { CloseSendThread(); }

void CIndividualDrawPacketSender::AddPacketToSender(std::span<const uint8_t> packet,
                                                    uint32_t length) {
    if (length > packet.size()) return;
    if (length >= wb::kHeaderSize && wb::GetWord(packet, wb::kOffKind) == wb::PT_THUMBNAIL) {
        ORV_LOG(2, kLogModule,
                "CIndividualDrawPacketSender::AddPacketToSender m_pCallBack == NULL?%d ",
                m_callback == nullptr);
        if (m_callback)
            m_callback->PutFrameToDetailCanvas(kDataTypeThumbnail, packet.first(length), length,
                                               m_studentAddress);
        return;
    }
    ORV_LOG(2, kLogModule, "CIndividualDrawPacketSender::AddPacketToSender 2");
    m_handler.AddPacket(packet, length);
}

void CIndividualDrawPacketSender::SendStudentPackets(std::span<const uint8_t> packet,
                                                     uint32_t length, uint32_t studentAddress) {
    if (length > packet.size()) return;
    packet = packet.first(length);
    if (m_callback)
        m_callback->PutFrameToDetailCanvas(kDataTypeGraphics, packet, length, studentAddress);
    bool accepting = false;
    {
        CAutoLock lock(m_queue.section);
        accepting = m_acceptingThread != nullptr;
        int capacity = 0;
        void* block =
            accepting ? m_queue.GetFreeBuffer(static_cast<int>(length), capacity) : nullptr;
        if (block) {
            std::memcpy(block, packet.data(), length);
            m_queue.PutDataBuffer(block, capacity);
            ++m_queuedCount;
            ORV_LOG(2, kLogModule,
                    "CIndividualDrawPacketSender::SendStudentPackets  pPacket->nFinishNo=%u",
                    wb::GetWord(packet, wb::kOffFinishNo));
            if (m_detail) m_detail->wake.SetEvent();
            return;
        }
    }
    if (!accepting) {
        // No detail thread: out at once, and no copy that nobody would drain.
        SendAlone(packet);
        return;
    }
    // Full queue: the packets are numbered and receivers release graphs in finish order, so
    // none may be lost. Send the backlog and this packet as one bundle now, after any batch
    // a detail thread has already taken.
    ++m_fullQueueFlushes;
    std::lock_guard<std::mutex> order(m_sendOrder);
    uint32_t total = 0;
    bool ended = false;
    std::vector<Packet_Info> batch = TakeQueued(total, nullptr, ended);
    batch.emplace_back(packet);
    total += length;
    SendCompressPacket(batch, total);
}

void CIndividualDrawPacketSender::SendAlone(std::span<const uint8_t> packet) {
    std::vector<Packet_Info> one;
    one.emplace_back(packet);
    SendCompressPacket(one, static_cast<uint32_t>(packet.size()));
}

void CIndividualDrawPacketSender::SendNeedLostPacketCmd(std::span<const uint8_t> command,
                                                        uint32_t length, uint32_t studentAddress) {
    if (m_callback) m_callback->SendNeedLostPacketCmd(command, length, studentAddress);
}

void CIndividualDrawPacketSender::SendCompressPacket(std::vector<Packet_Info>& packets,
                                                     uint32_t /*total*/) {
    std::vector<std::span<const uint8_t>> views;
    views.reserve(packets.size());
    for (const Packet_Info& p : packets) views.push_back(p.Bytes());
    wb::WbBundleHeader header;
    header.sessionStamp = m_sessionStamp;
    header.route = wb::kRouteTeacher;
    const std::vector<uint8_t> bundle = wb::MakeBundle(header, views, wb::kBundleKindIndividual);
    packets.clear();
    if (m_callback && m_studentAddress != 0 && !bundle.empty())
        m_callback->SendIndividualDrawPackets(bundle, static_cast<uint32_t>(bundle.size()),
                                              m_studentAddress);
}

std::vector<Packet_Info> CIndividualDrawPacketSender::TakeQueued(uint32_t& total,
                                                                 const DetailThread* drainer,
                                                                 bool& ended) {
    std::vector<Packet_Info> batch;
    total = 0;
    ended = false;
    CAutoLock lock(m_queue.section);
    if (drainer && m_acceptingThread != drainer) {
        ended = true;  // a newer detail thread sends the queue now
        return batch;
    }
    int size = 0;
    while (void* block = m_queue.GetDataBuffer(size)) {
        const auto* bytes = static_cast<const uint8_t*>(block);
        const uint32_t length =
            wb::GetWord(std::span<const uint8_t>(bytes, size), wb::kOffPacketSize);
        batch.emplace_back(std::span<const uint8_t>(bytes, length));
        total += length;
        m_queue.ReleaseBuffer(block, size);
    }
    m_queuedCount = 0;
    if (drainer && batch.empty()) {
        ended = true;
        m_acceptingThread = nullptr;
    }
    return batch;
}

bool CIndividualDrawPacketSender::StartDetail() {
    ORV_LOG(2, kLogModule, "CIndividualDrawPacketSender::StartDetail 1");
    if (m_detail) return false;
    ForgetFinishedThreads();
    auto detail = std::make_shared<DetailThread>();
    if (!detail->wake.InitEvent() || !detail->stop.InitEvent()) return false;
    const DetailThread* previous = nullptr;
    {
        CAutoLock lock(m_queue.section);
        previous = m_acceptingThread;
        m_acceptingThread = detail.get();
    }
    try {
        detail->thread = std::thread(&CIndividualDrawPacketSender::RunDetail, this, detail);
    } catch (const std::system_error&) {
        CAutoLock lock(m_queue.section);
        m_acceptingThread = previous;
        return false;
    }
    ORV_LOG(2, kLogModule, "CIndividualDrawPacketSender::StartDetail 2");
    m_threads.push_back(detail);
    m_detail = std::move(detail);
    m_handler.ResetStuPacketHandle();
    ORV_LOG(2, kLogModule, "CIndividualDrawPacketSender::StartDetail 3");
    return true;
}

void CIndividualDrawPacketSender::StopDetail(std::function<void()> stopped) {
    std::shared_ptr<DetailThread> detail = std::move(m_detail);
    if (!detail) {
        if (stopped) DispatchQueue::main().async(std::move(stopped));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(detail->mutex);
        detail->stopped = std::move(stopped);
    }
    detail->draining = true;
    detail->wake.SetEvent();
}

void CIndividualDrawPacketSender::CloseSendThread() {
    m_detail.reset();
    for (auto& detail : m_threads) {
        {
            std::lock_guard<std::mutex> lock(detail->mutex);
            detail->cancelled = true;
        }
        detail->stop.SetEvent();
        ORV_LOG(2, kLogModule, "CloseSendThread 1");
        detail->Join();
        ORV_LOG(2, kLogModule, "CloseSendThread 2");
    }
    m_threads.clear();
    CAutoLock lock(m_queue.section);
    m_acceptingThread = nullptr;
    m_queue.Reset();
    m_queuedCount = 0;
}

void CIndividualDrawPacketSender::ForgetFinishedThreads() {
    std::erase_if(m_threads, [](const std::shared_ptr<DetailThread>& d) {
        if (!d->finished) return false;
        d->Join();  // it has left its loop; the join is immediate
        return true;
    });
}

bool CIndividualDrawPacketSender::IsDetailAccepting() {
    CAutoLock lock(m_queue.section);
    return m_acceptingThread != nullptr;
}

size_t CIndividualDrawPacketSender::QueuedCount() {
    CAutoLock lock(m_queue.section);
    return m_queuedCount;
}

void CIndividualDrawPacketSender::RunDetail(CIndividualDrawPacketSender* owner,
                                            std::shared_ptr<DetailThread> detail) {
    std::minstd_rand random(static_cast<uint32_t>(owner->m_studentAddress << 16) ^
                            static_cast<uint32_t>(std::time(nullptr)));
    pollfd fds[2] = {{detail->wake.GetReadEvent(), POLLIN, 0},
                     {detail->stop.GetReadEvent(), POLLIN, 0}};
    bool drained = false;
    while (!drained) {
        const int waitMs = kMinWaitMs + static_cast<int>(random() % (kWaitSpreadMs + 1));
        const int ready = poll(fds, 2, waitMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            ORV_LOG(2, kLogModule, "detail thread wait failed: %s", std::strerror(errno));
            break;
        }
        if (fds[1].revents != 0) break;
        if (fds[0].revents == 0 && !detail->draining) continue;
        detail->wake.UnlockResetEvent();
        // While draining, send until a take finds the queue empty, which closes it.
        do {
            std::lock_guard<std::mutex> order(owner->m_sendOrder);
            uint32_t total = 0;
            std::vector<Packet_Info> batch =
                owner->TakeQueued(total, detail->draining ? detail.get() : nullptr, drained);
            if (total != 0) owner->SendCompressPacket(batch, total);
        } while (detail->draining && !drained);
        if (!drained && poll(&fds[1], 1, kPauseAfterSendMs) > 0) break;
    }
    detail->finished = true;
    if (!drained) return;
    // From here on only the thread's own state is touched: the owner may already be gone.
    DispatchQueue::main().async([detail] {
        detail->Join();
        std::function<void()> stopped;
        {
            std::lock_guard<std::mutex> lock(detail->mutex);
            if (!detail->cancelled) stopped = std::move(detail->stopped);
        }
        if (stopped) stopped();
    });
}
