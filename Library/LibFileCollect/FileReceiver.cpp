#include "Library/LibFileCollect/FileReceiver.h"

#include <poll.h>

#include <cstring>

#include "Library/LibNET/RmSocketSupport.h"

using namespace filecast;

namespace {
constexpr int kWaitMs = 100;
constexpr int kStopWaitStepMs = 200;
constexpr int kStopWaitSteps = 10;
}  // namespace

CFileReceiver* g_pFileReceiver = nullptr;

CFileReceiver::~CFileReceiver() { Stop(true); }

int CFileReceiver::Start(const CASTPROPARAMS& params) {
    Stop(true);
    CastBlockSizes sizes;
    if (!ComputeCastBlockSizes(params, sizes)) return 0;
    m_params = params;
    m_engine = std::make_unique<CFileReceiverEngine>(static_cast<IFileReceiverWorld&>(*this), params);
    m_queueLimit = 2 * static_cast<size_t>(params.nBlocksInFlight);
    m_stopping = false;
    const uint32_t frameBuffer = CastFrameBufferBytes(params, sizes);
    if (!m_stopEvent.InitEvent() || !m_frameEvent.InitEvent()) {
        Stop(true);
        return 0;
    }
    m_assembler = RMCreateFrameAssembler(frameBuffer, this, 0);
    m_rm = m_assembler != nullptr ? RMCreateReceiver(m_assembler->GetCallback(), 0) : nullptr;
    if (m_rm == nullptr) {
        Stop(true);
        return 0;
    }
    // Only the teacher's packets reach the decoder: another stream on this group and port
    // (the screen's sound) would otherwise reset the session and close the file being written.
    m_rm->SetSenderFilter(params.dwControlIp, 0);
    const std::string local = rm::DottedText(params.dwLocalIp);
    const std::string group = rm::DottedText(params.dwDataIp);
    if (!m_rm->JoinSession(local.c_str(), group.c_str(), params.wDataPort,
                           static_cast<float>(params.nBitRate),
                           static_cast<float>(params.nWindowSeconds),
                           static_cast<uint16_t>(params.nPacketSize),
                           static_cast<uint16_t>(params.nGroupSize))) {
        Stop(true);
        return 0;
    }
    const CIPAddress bind = CIpAddress::FromHostPort(params.dwLocalIp, params.wControlPort);
    if (!m_control.Create(bind, bind)) {
        Stop(true);
        return 0;
    }
    m_controlOpen = true;
    if (IsCastBroadcastAddress(params.dwControlIp)) {
        m_control.EnableBroadcast();
    } else if (IsMulticastAddress(params.dwControlIp)) {
        m_control.JoinMulticastGroup(CIpAddress::FromHostPort(params.dwControlIp, params.wControlPort),
                                     CIpAddress::FromHostPort(params.dwLocalIp, 0));
    }
    m_worker = std::thread([this] { InitialProcessThreadProc(); });
    return 1;
}

void CFileReceiver::Stop(bool immediate) {
    if (!immediate && m_worker.joinable()) {
        for (int i = 0; i < kStopWaitSteps; ++i) {
            {
                CAutoLock hold(m_lock);
                if (m_engine->Acknowledged() >= m_engine->LastProcessed()) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kStopWaitStepMs));
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_queueMutex);
        m_stopping = true;
    }
    m_queueSpace.notify_all();  // a multicast thread held back by a full queue lets go
    if (m_rm != nullptr) {
        m_rm->LeaveSession();
        m_rm->Release();
        m_rm = nullptr;
    }
    if (m_worker.joinable()) {
        m_stopEvent.SetEvent();
        m_worker.join();
    }
    m_stopEvent.DestroyEvent();
    m_frameEvent.DestroyEvent();
    if (m_assembler != nullptr) {
        m_assembler->Release();
        m_assembler = nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(m_queueMutex);
        m_queue.clear();
    }
    if (m_controlOpen) {
        if (IsCastBroadcastAddress(m_params.dwControlIp)) m_control.DisableBroadcast();
        if (IsMulticastAddress(m_params.dwControlIp)) m_control.LeaveMulticastGroup();
        m_control.Destroy();
        m_controlOpen = false;
    }
    CAutoLock hold(m_lock);
    m_engine.reset();  // closes and deletes a file still being written
}

void CFileReceiver::OnNewSession(uint32_t, uint32_t) {
    CAutoLock hold(m_lock);
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        m_queue.clear();
    }
    m_queueSpace.notify_all();
    if (m_engine) m_engine->OnNewSession();
}

void CFileReceiver::OnFrame(const void* data, int length, uint32_t) {
    if (length <= 0) return;
    std::vector<uint8_t> frame(static_cast<const uint8_t*>(data),
                               static_cast<const uint8_t*>(data) + length);
    {
        std::unique_lock<std::mutex> hold(m_queueMutex);
        m_queueSpace.wait(hold, [&] { return m_stopping || m_queue.size() < m_queueLimit; });
        if (m_stopping) return;
        m_queue.push_back(std::move(frame));
    }
    m_frameEvent.SetEvent();
}

// An empty entry marks the loss, in order with the frames queued before it.
void CFileReceiver::OnIncompleteFrame(const void*, int, uint32_t) {
    {
        std::unique_lock<std::mutex> hold(m_queueMutex);
        m_queueSpace.wait(hold, [&] { return m_stopping || m_queue.size() < m_queueLimit; });
        if (m_stopping) return;
        m_queue.emplace_back();
    }
    m_frameEvent.SetEvent();
}

void CFileReceiver::DrainFrames() {
    for (;;) {
        std::vector<uint8_t> frame;
        {
            std::lock_guard<std::mutex> hold(m_queueMutex);
            if (m_queue.empty()) return;
            frame = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_queueSpace.notify_one();
        CAutoLock hold(m_lock);
        if (frame.empty()) {
            m_engine->OnFrameLost();
        } else {
            m_engine->OnFrame(frame);
        }
    }
}

void CFileReceiver::InitialProcessThreadProc() {
    std::vector<uint8_t> datagram(kMaxControlDatagram);
    for (;;) {
        pollfd fds[3] = {{m_stopEvent.GetReadEvent(), POLLIN, 0},
                         {m_control.GetDescriptor(), POLLIN, 0},
                         {m_frameEvent.GetReadEvent(), POLLIN, 0}};
        if (poll(fds, 3, kWaitMs) < 0) continue;
        if (fds[0].revents & POLLIN) {
            m_stopEvent.ResetEvent();
            return;
        }
        if (fds[1].revents & POLLIN) {
            unsigned received = 0;
            CIPAddress source;
            if (m_control.Receive(datagram.data(), static_cast<unsigned>(datagram.size()),
                                  received, source)) {
                CAutoLock hold(m_lock);
                m_engine->OnControl(std::span<const uint8_t>(datagram.data(), received),
                                    source.address());
            }
        }
        if (fds[2].revents & POLLIN) {
            m_frameEvent.UnlockResetEvent();
            DrainFrames();
        }
        CAutoLock hold(m_lock);
        m_engine->Tick(rm::MonotonicMs());
    }
}

uint32_t CFileReceiver::LastProcessed() {
    CAutoLock hold(m_lock);
    return m_engine ? m_engine->LastProcessed() : 0;
}

uint64_t CFileReceiver::Dropped(CFileReceiverEngine::Drop why) {
    CAutoLock hold(m_lock);
    return m_engine ? m_engine->Dropped(why) : 0;
}

void CFileReceiver::SendReport(std::span<const uint8_t> report) {
    unsigned sent = 0;
    m_control.Send(report.data(), static_cast<unsigned>(report.size()), sent,
                   CIpAddress::FromHostPort(m_params.dwControlIp, m_params.wControlPort));
}

void CFileReceiver::Post(uint32_t code, unsigned long argument) {
    if (m_params.pEventSink != nullptr) {
        m_params.pEventSink->PostMessage(m_params.pSinkContext,
                                         static_cast<uint32_t>(m_params.nMessageId), code, argument);
    } else if (code == CAST_ITEM_RESULT) {
        delete[] reinterpret_cast<uint8_t*>(argument);
    }
}

int JoinCastSessionPro(const CASTPROPARAMS* params) {
    if (params == nullptr) return 0;
    delete g_pFileReceiver;
    g_pFileReceiver = new CFileReceiver();
    if (g_pFileReceiver->Start(*params) == 1) return 1;
    delete g_pFileReceiver;
    g_pFileReceiver = nullptr;
    return 0;
}
