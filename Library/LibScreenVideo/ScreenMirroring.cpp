#include "Library/LibScreenVideo/ScreenMirroring.h"

#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "Library/LibComm/WorkCount.h"
#include "Library/LibScreenVideo/H264Encoder.h"
#include "Platform/Foundation/Error.h"

CScreenMirroring::CScreenMirroring(std::unique_ptr<media::IScreenGrabber> grabber)
    : m_grabber(std::move(grabber)) {
    if (m_grabber && m_grabber->open()) {
        m_grabberOpen = true;
        m_screenWidth = m_grabber->width();
        m_screenHeight = m_grabber->height();
    }
}

CScreenMirroring::~CScreenMirroring() { stop(); }

int CScreenMirroring::start(const std::string& /*name*/, int preferredWidth, int preferredHeight,
                            IMirroringCallback* callback) {
    stop();
    if (!m_grabber || callback == nullptr || preferredWidth <= 0 || preferredHeight <= 0) {
        return -1;
    }
    if (!m_grabberOpen) {
        m_grabberOpen = m_grabber->open();
        if (!m_grabberOpen) return -1;
        m_screenWidth = m_grabber->width();
        m_screenHeight = m_grabber->height();
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = false;
    }
    m_picked = false;
    m_thread = std::thread([this, preferredWidth, preferredHeight, callback] {
        Run(preferredWidth, preferredHeight, callback);
    });
    return 0;
}

void CScreenMirroring::pickRoute() {
    std::lock_guard lock(m_mutex);
    m_picked = true;
    m_wake.notify_all();
}

void CScreenMirroring::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
    m_picked = false;
}

bool CScreenMirroring::WaitForPickOrStop() {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stopping || m_picked.load(); });
    return !m_stopping;
}

bool CScreenMirroring::WaitUntilNextFrame(std::chrono::steady_clock::time_point due) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_until(lock, due, [this] { return m_stopping; });
    return !m_stopping;
}

void CScreenMirroring::Run(int width, int height, IMirroringCallback* callback) {
    const work::Counted thread(work::Part::Thread), capture(work::Part::Capture);
    callback->routingControllerAvailableRoutesDidChange();
    if (!WaitForPickOrStop()) {
        callback->videoStop();
        return;
    }
    const int sw = m_screenWidth;
    const int sh = m_screenHeight;
    std::vector<uint8_t> screen(size_t(sw) * size_t(sh) * 4);
    std::vector<uint8_t> scaled(size_t(width) * size_t(height) * 4);
    SwsContext* scaler = nullptr;
    if (sw != width || sh != height) {
        scaler = sws_getContext(sw, sh, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_BGRA,
                                SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    }
    QZAVEncoder encoder(width, height);
    encoder.setBitrate(kBitrateKbps);
    encoder.setFrameRate(kFramesPerSecond);
    std::vector<uint8_t> unit;
    encoder.encodeWithFrameReceiverParamsReceiver(
        [&](const std::vector<std::span<const uint8_t>>& nalus, double time) {
            unit.clear();
            for (auto nal : nalus) {
                const uint32_t n = uint32_t(nal.size());
                const uint8_t prefix[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8),
                                           uint8_t(n)};
                unit.insert(unit.end(), prefix, prefix + 4);
                unit.insert(unit.end(), nal.begin(), nal.end());
            }
            callback->videoProcess(unit.data(), int(unit.size()), 0, time);
        },
        [&](std::span<const uint8_t> avcC) {
            callback->videoOpen(width, height, avcC.data(), int(avcC.size()), 1, 0.0);
        });
    const auto period = std::chrono::microseconds(1000000 / kFramesPerSecond);
    auto due = std::chrono::steady_clock::now();
    while (true) {
        if (!m_grabber->grab(screen.data(), screen.size())) {
            fnd::diag(fnd::DiagLevel::Warning, "airplay", "screen grab failed; mirroring ends");
            m_grabberOpen = false;
            break;
        }
        const uint8_t* image = screen.data();
        if (scaler != nullptr) {
            const uint8_t* src[1] = {screen.data()};
            const int srcStride[1] = {sw * 4};
            uint8_t* dst[1] = {scaled.data()};
            const int dstStride[1] = {width * 4};
            sws_scale(scaler, src, srcStride, 0, sh, dst, dstStride);
            image = scaled.data();
        }
        // The encoder takes blue-first pixels: the mirror carries the true colours.
        encoder.encodeFrameLengthForceKeyFrame(image, size_t(width) * size_t(height) * 4, false);
        due += period;
        const auto now = std::chrono::steady_clock::now();
        if (due < now) due = now;
        if (!WaitUntilNextFrame(due)) break;
    }
    encoder.stop();
    sws_freeContext(scaler);
    callback->videoStop();
}
