// QZScreenCapture: the process-wide source of the teacher's own screen. It owns the mirroring
// receiver and the H.264 decoder it feeds, keeps the latest decoded picture, and scales it on
// request into a caller's buffer as packed RGBA at the quality's scale of the preferred size.
// sharedInstance mirrors the X11 display of $DISPLAY; tests and tools build their own over
// any mirroring component. The decoder's callbacks run on the mirroring component's thread,
// the capture thread calls getScreenShotBufferSize, the core calls start/stop and the status
// (main queue); the kept picture is guarded by m_pictureLock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Library/LibScreenVideo/AirplayReceiver.h"
#include "Library/LibScreenVideo/H264Decoder.h"

struct AVFrame;
struct SwsContext;

// What the capture thread reads: the latest screen as packed RGBA.
class IScreenShotSource {
public:
    virtual void start() = 0;
    virtual int width() = 0;
    virtual int height() = 0;
    virtual int bitsPerPixel() = 0;
    // Bytes written (width × height × 4), 0 when nothing was written.
    virtual int getScreenShotBufferSize(char* buffer, int size) = 0;

protected:
    virtual ~IScreenShotSource() = default;
};

class QZScreenCapture final : public IScreenShotSource,
                              public IScreenSourceRestarter,
                              public QZVideoDecoderDelegate {
public:
    static constexpr int kDefaultQuality = 2;

    static QZScreenCapture& sharedInstance();
    explicit QZScreenCapture(std::unique_ptr<IMirroringComponent> component,
                             bool neeUpdateThumbnail = ifDefaultConnect());
    ~QZScreenCapture() override;
    QZScreenCapture(const QZScreenCapture&) = delete;
    QZScreenCapture& operator=(const QZScreenCapture&) = delete;

    // YES unless the bundle's "FeatureList" sets "AirplayOpenedOnlyWhenUsed" to a non-zero
    // number; asks Preferences, the one reader of the list.
    static bool ifDefaultConnect();
    static bool ifDefaultConnectFromFile(const std::string& featureListPath);

    QZAirplayReceiver& airplayReceiver() { return *m_airplayReceiver; }
    QZVideoDecoder& videoDecoder() { return m_videoDecoder; }
    // The mirroring receiver is kept running outside broadcasts.
    bool neeUpdateThumbnail() const { return m_neeUpdateThumbnail; }

    int CurrentStatus() const { return m_airplayReceiver->status(); }
    void start() override { m_airplayReceiver->start(); }
    void stop() { m_airplayReceiver->stop(); }
    void forceStart() override;
    void forceStop() override;
    void enableAutoConnect(bool enable) { m_airplayReceiver->enableAutoConnect(enable); }

    void setQuality(int quality);
    int quality() const { return m_quality.load(); }
    double scale() const { return ScaleOfQuality(m_quality.load()); }
    // The picture scale of a quality index (0-3; others as 2).
    static double ScaleOfQuality(int quality);
    int width() override;
    int height() override;
    int bitsPerPixel() override { return 32; }
    int getScreenShotBufferSize(char* buffer, int size) override;
    void clearLastPicture();
    bool hasPicture();

    // QZVideoDecoderDelegate: the mirroring component's thread.
    void QZVideoDecoderDecoderSucceedWithAVFrame(QZVideoDecoder* decoder, AVFrame* frame) override;
    void QZVideoDecoderDecoderFailed(QZVideoDecoder* decoder, int32_t status) override;

private:
    QZVideoDecoder m_videoDecoder{QZVideoDecoder::kDecoderTypeFFmpeg};
    std::unique_ptr<QZAirplayReceiver> m_airplayReceiver;
    const bool m_neeUpdateThumbnail;
    std::atomic<int> m_quality{kDefaultQuality};
    std::recursive_mutex m_pictureLock;  // guards m_avFrame and m_scaler
    AVFrame* m_avFrame = nullptr;        // latest picture; empty until the first
    SwsContext* m_scaler = nullptr;      // kept between screenshots of one size
};
