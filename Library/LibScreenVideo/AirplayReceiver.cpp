#include "Library/LibScreenVideo/AirplayReceiver.h"

#include <algorithm>

#include "Library/LibScreenVideo/H264Decoder.h"
#include "Platform/Foundation/Error.h"

namespace {

constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

}  // namespace

QZAirplayReceiver::QZAirplayReceiver(std::unique_ptr<IMirroringComponent> component)
    : m_component(std::move(component)), m_queue(DispatchQueue::create("airplay")) {
    int w = m_component ? m_component->screenWidth() : 0;
    int h = m_component ? m_component->screenHeight() : 0;
    if (w <= 0 || h <= 0) {
        w = 1024;
        h = 768;
    }
    PreferredSize(w, h, m_prefectWidth, m_prefectHeight);
}

QZAirplayReceiver::~QZAirplayReceiver() {
    setRestarter(nullptr);  // the end of mirroring now is no reason to restart
    drainQueue();
    m_queue->sync([this] {
        if (m_component) m_component->stop();
    });
}

void QZAirplayReceiver::PreferredSize(int w, int h, int& prefectWidth, int& prefectHeight) {
    const double lo = std::min(w, h);
    const double hi = std::max(w, h);
    if (hi < 1024 || lo < 768) {
        prefectWidth = 1024;
        prefectHeight = static_cast<int>(lo * (1024.0 / hi));
        return;
    }
    const double k = std::max(1024.0 / w, 768.0 / h);
    prefectWidth = static_cast<int>(w * k);
    prefectHeight = static_cast<int>(h * k);
}

void QZAirplayReceiver::drainQueue() {
    m_queue->sync([] {});
}

void QZAirplayReceiver::start() {
    m_queue->async([this] {
        if (m_bRunning) return;
        m_bRunning = true;
        if (m_status != kIdle) return;
        m_status = startAirplay() ? kWaitingForConnection : kStartFailed;
    });
}

void QZAirplayReceiver::stop() {
    m_queue->async([this] {
        if (!m_bRunning) {
            fnd::diag(fnd::DiagLevel::Info, "airplay", "Airplay: was not running");
            return;
        }
        m_bRunning = false;
        if (m_status == kConnected) {
            m_status = kStopping;
            stopAirplay();
        }
    });
}

bool QZAirplayReceiver::startAirplay() {
    const int result =
        m_component ? m_component->start(m_airplayName, m_prefectWidth, m_prefectHeight, this) : -1;
    if (result != 0) {
        fnd::diag(fnd::DiagLevel::Warning, "airplay", "Airplay: start failed");
        return false;
    }
    fnd::diag(fnd::DiagLevel::Info, "airplay", "Airplay: started");
    return true;
}

void QZAirplayReceiver::stopAirplay() {
    if (m_component) m_component->stop();
}

void QZAirplayReceiver::airplayConnected() {
    int expected = kRoutePicked;
    m_status.compare_exchange_strong(expected, kConnected);
}

void QZAirplayReceiver::airplayDisconnected() {
    int expected = kStopping;
    if (m_status.compare_exchange_strong(expected, kIdle)) return;
    // Mirroring ended on its own: start the whole screen source again.
    std::lock_guard lock(m_restarterLock);
    if (m_restarter) {
        m_restarter->forceStop();
        m_restarter->forceStart();
    }
}

void QZAirplayReceiver::setRestarter(IScreenSourceRestarter* restarter) {
    std::lock_guard lock(m_restarterLock);
    m_restarter = restarter;
}

void QZAirplayReceiver::routingControllerAvailableRoutesDidChange() {
    if (!m_enableAutoConnect) return;
    m_queue->async([this] {
        if (!m_component || m_component->isRoutePicked()) return;
        if (m_status == kRoutePicked || m_status == kConnected) return;
        fnd::diag(fnd::DiagLevel::Info, "airplay", "Airplay: connecting automatically");
        m_status = kRoutePicked;
        m_component->pickRoute();
    });
}

void QZAirplayReceiver::videoOpen(int /*width*/, int /*height*/, const uint8_t* data, int length,
                                  int type, double /*time*/) {
    if (type != 1) return;
    airplayConnected();
    if (data != nullptr && length > 0) GiveParameterSets({data, size_t(length)});
}

void QZAirplayReceiver::videoProcess(const uint8_t* data, int length, int type, double /*time*/) {
    if (data == nullptr || length <= 0) return;
    if (type == 1) {
        GiveParameterSets({data, size_t(length)});
        return;
    }
    if (type != 0) {
        fnd::diag(fnd::DiagLevel::Info, "airplay", "payloadtype:%d", type);
        return;
    }
    // Length prefixes become start codes; a prefix that runs past the end drops the unit.
    const size_t n = size_t(length);
    m_unit.assign(data, data + n);
    size_t pos = 0;
    while (pos < n) {
        if (n - pos < 4) {
            ++m_droppedUnits;
            return;
        }
        const size_t len = size_t(data[pos]) << 24 | size_t(data[pos + 1]) << 16 |
                           size_t(data[pos + 2]) << 8 | data[pos + 3];
        std::copy(kStartCode, kStartCode + 4, m_unit.begin() + std::ptrdiff_t(pos));
        if (len > n - pos - 4) {
            ++m_droppedUnits;
            return;
        }
        pos += len + 4;
    }
    if (m_videoDecoder != nullptr) m_videoDecoder->setFrameLength(m_unit.data(), length);
}

void QZAirplayReceiver::GiveParameterSets(std::span<const uint8_t> avcC) {
    // avcC: SPS length at 6, SPS from 8; PPS length after it, PPS behind that.
    const size_t n = avcC.size();
    if (n < 8) {
        ++m_droppedParams;
        return;
    }
    const size_t spsLength = size_t(avcC[6]) << 8 | avcC[7];
    if (spsLength > n - 8 || n - 8 - spsLength < 3) {
        ++m_droppedParams;
        return;
    }
    const size_t ppsAt = 8 + spsLength + 1;
    const size_t ppsLength = size_t(avcC[ppsAt]) << 8 | avcC[ppsAt + 1];
    if (ppsLength > n - ppsAt - 2) {
        ++m_droppedParams;
        return;
    }
    std::vector<uint8_t> sps(kStartCode, kStartCode + 4);
    sps.insert(sps.end(), avcC.begin() + 8, avcC.begin() + std::ptrdiff_t(8 + spsLength));
    std::vector<uint8_t> pps(kStartCode, kStartCode + 4);
    pps.insert(pps.end(), avcC.begin() + std::ptrdiff_t(ppsAt + 2),
               avcC.begin() + std::ptrdiff_t(ppsAt + 2 + ppsLength));
    fnd::diag(fnd::DiagLevel::Debug, "airplay", "spsnalsize:%d", int(sps.size()));
    fnd::diag(fnd::DiagLevel::Debug, "airplay", "ppsnalsize:%d", int(pps.size()));
    if (m_videoDecoder != nullptr) {
        m_videoDecoder->setSpsDataSPSLengthPpsDataPpsLength(sps.data(), int(sps.size()), pps.data(),
                                                            int(pps.size()));
    }
}

void QZAirplayReceiver::videoStop() { airplayDisconnected(); }
