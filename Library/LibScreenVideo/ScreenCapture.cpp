#include "Library/LibScreenVideo/ScreenCapture.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "Library/LibOcUtils/Preferences.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Media/ScreenGrabber.h"

QZScreenCapture& QZScreenCapture::sharedInstance() {
    // Never destroyed: no exit-order trouble with the threads that may still call it.
    static QZScreenCapture* instance =
        new QZScreenCapture(std::make_unique<CScreenMirroring>(media::MakeX11ScreenGrabber()));
    return *instance;
}

QZScreenCapture::QZScreenCapture(std::unique_ptr<IMirroringComponent> component,
                                 bool neeUpdateThumbnail)
    : m_airplayReceiver(std::make_unique<QZAirplayReceiver>(std::move(component))),
      m_neeUpdateThumbnail(neeUpdateThumbnail) {
    m_videoDecoder.setDelegate(this);
    m_airplayReceiver->setVideoDecoder(&m_videoDecoder);
    m_airplayReceiver->setRestarter(this);
}

QZScreenCapture::~QZScreenCapture() {
    // A grab that fails now would restart this capture from the grabber's thread while it goes.
    m_airplayReceiver->setRestarter(nullptr);
    m_airplayReceiver.reset();  // stops the component: no decoder call after this
    std::lock_guard lock(m_pictureLock);
    av_frame_free(&m_avFrame);
    sws_freeContext(m_scaler);
}

bool QZScreenCapture::ifDefaultConnect() {
    return !Preferences::shareInstance()->isAirplayOpenedOnlyWhenUsed();
}

bool QZScreenCapture::ifDefaultConnectFromFile(const std::string& featureListPath) {
    return !Preferences::isAirplayOpenedOnlyWhenUsedInList(
        fnd::readPropertyListFile(featureListPath));
}

void QZScreenCapture::forceStart() {
    m_airplayReceiver->enableAutoConnect(true);
    m_airplayReceiver->setStatus(QZAirplayReceiver::kIdle);
    m_airplayReceiver->start();
}

void QZScreenCapture::forceStop() {
    m_airplayReceiver->enableAutoConnect(false);
    m_airplayReceiver->setStatus(QZAirplayReceiver::kConnected);
    m_airplayReceiver->setBRunning(true);
    m_airplayReceiver->stop();
}

void QZScreenCapture::setQuality(int quality) {
    m_quality = quality;
    fnd::diag(fnd::DiagLevel::Info, "screen", "ScreenCapture: quality %d", quality);
}

double QZScreenCapture::ScaleOfQuality(int quality) {
    switch (quality) {
        case 0:
            return 0.25;
        case 1:
            return 0.5;
        case 2:
            return 0.75;
        case 3:
            return 0.875;
        default:
            return 0.75;
    }
}

int QZScreenCapture::width() {
    return static_cast<int>(m_airplayReceiver->prefectWidth() * scale());
}

int QZScreenCapture::height() {
    return static_cast<int>(m_airplayReceiver->prefectHeight() * scale());
}

bool QZScreenCapture::hasPicture() {
    std::lock_guard lock(m_pictureLock);
    return m_avFrame != nullptr && m_avFrame->data[0] != nullptr;
}

void QZScreenCapture::clearLastPicture() {
    std::lock_guard lock(m_pictureLock);
    av_frame_free(&m_avFrame);
}

void QZScreenCapture::QZVideoDecoderDecoderSucceedWithAVFrame(QZVideoDecoder*, AVFrame* frame) {
    std::lock_guard lock(m_pictureLock);
    if (m_avFrame == nullptr) {
        m_avFrame = av_frame_alloc();
        if (m_avFrame == nullptr) return;
    } else {
        av_frame_unref(m_avFrame);
    }
    av_frame_move_ref(m_avFrame, frame);  // no pixel copy
}

void QZScreenCapture::QZVideoDecoderDecoderFailed(QZVideoDecoder*, int32_t status) {
    fnd::diag(fnd::DiagLevel::Debug, "screen", "QZVideoDecoder decode failed:%d", status);
}

int QZScreenCapture::getScreenShotBufferSize(char* buffer, int size) {
    const int w = width();
    const int h = height();
    std::lock_guard lock(m_pictureLock);
    if (m_avFrame == nullptr || m_avFrame->data[0] == nullptr || w <= 0 || h <= 0) return 0;
    const int64_t need = int64_t{w} * 4 * h;
    if (buffer == nullptr || size < need) return 0;
    m_scaler = sws_getCachedContext(m_scaler, m_avFrame->width, m_avFrame->height,
                                    AVPixelFormat(m_avFrame->format), w, h, AV_PIX_FMT_RGBA,
                                    SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (m_scaler == nullptr) return 0;
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(buffer)};
    const int dstStride[1] = {w * 4};
    sws_scale(m_scaler, m_avFrame->data, m_avFrame->linesize, 0, m_avFrame->height, dst, dstStride);
    return static_cast<int>(need);
}
