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
    m_engine =
        std::make_unique<CFileReceiverEngine>(static_cast<IFileReceiverWorld&>(*this), params);
    // Nothing is received yet: what a killed receiver left half written goes now.
    m_engine->SweepPartials();
    m_frames = std::make_unique<CCastFrameQueue>(static_cast<CCastFrameQueue::IOwner&>(*this),
                                                 2 * static_cast<size_t>(params.nBlocksInFlight),
                                                 CastFrameBufferBytes(params, sizes));
    if (!m_stopEvent.InitEvent() || !m_frameEvent.InitEvent()) {
        Stop(true);
        return 0;
    }
    // The control port before the multicast's ephemeral report socket, which could take it.
    const CIPAddress bind = CIpAddress::FromHostPort(params.dwLocalIp, params.wControlPort);
    if (!m_control.Create(bind, bind)) {
        Stop(true);
        return 0;
    }
    m_controlOpen = true;
    m_rm = RMCreateReceiver(m_frames.get(), 0);
    if (m_rm == nullptr) {
        Stop(true);
        return 0;
    }
    // No sender filter: the control address may be a group or a broadcast address, and the
    // blocks need not come from it. Blocks of another cast are told apart by their session id.
    const std::string local = rm::DottedText(params.dwLocalIp);
    const std::string group = rm::DottedText(params.dwDataIp);
    if (!m_rm->JoinSession(
            local.c_str(), group.c_str(), params.wDataPort, static_cast<float>(params.nBitRate),
            static_cast<float>(params.nWindowSeconds), static_cast<uint16_t>(params.nPacketSize),
            static_cast<uint16_t>(params.nGroupSize))) {
        Stop(true);
        return 0;
    }
    if (IsCastBroadcastAddress(params.dwControlIp)) {
        m_control.EnableBroadcast();
    } else if (IsMulticastAddress(params.dwControlIp)) {
        m_control.JoinMulticastGroup(
            CIpAddress::FromHostPort(params.dwControlIp, params.wControlPort),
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
                if (m_engine->Acknowledged() >= m_engine->LastProcessed() &&
                    m_engine->FailuresUnconfirmed() == 0)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kStopWaitStepMs));
        }
    }
    if (m_frames) m_frames->Stop();  // a multicast thread held back by a full queue lets go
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
    m_frames.reset();
    if (m_controlOpen) {
        if (IsCastBroadcastAddress(m_params.dwControlIp)) m_control.DisableBroadcast();
        if (IsMulticastAddress(m_params.dwControlIp)) m_control.LeaveMulticastGroup();
        m_control.Destroy();
        m_controlOpen = false;
    }
    CAutoLock hold(m_lock);
    m_engine.reset();  // closes and deletes a file still being written
}

void CFileReceiver::OnNewSession() {
    CAutoLock hold(m_lock);
    if (m_engine) m_engine->OnNewSession();
}

void CFileReceiver::OnFrameQueued() { m_frameEvent.SetEvent(); }

void CFileReceiver::DrainFrames() {
    CCastFrameQueue::Entry entry;
    while (m_frames->Take(entry)) {
        {
            CAutoLock hold(m_lock);
            if (entry.lost) {
                m_engine->OnFrameLost(entry.lostHead);
            } else {
                m_engine->OnFrame(entry.Bytes());
            }
        }
        m_frames->GiveBack(std::move(entry.buffer));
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
            if (m_control.Receive(datagram.data(), static_cast<unsigned>(datagram.size()), received,
                                  source)) {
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
        m_params.pEventSink->PostMessage(
            m_params.pSinkContext, static_cast<uint32_t>(m_params.nMessageId), code, argument);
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
