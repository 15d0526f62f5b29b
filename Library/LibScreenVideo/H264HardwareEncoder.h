// QZVideoEncoder: H.264 through the machine's hardware encoder, reached over FFmpeg's hardware
// encoding interface (VA-API). Each compressed access unit goes to the delegate as a
// VideoSampleBuffer (length-prefixed NAL units with the stream's avcC record), stamped with the
// number of frames submitted before it, in milliseconds. Where no hardware device can be
// opened, the session is not created and start answers -1; nothing else happens.
// Nothing in the running console starts it.
//
// Threads: start, encode and stop come from one thread at a time; the delegate is called on
// that thread, from inside encode (and stop, which hands out the frames still pending).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform/Media/VideoSampleBuffer.h"

class QZVideoEncoder;

class QZVideoEncoderDelegate {
public:
    // One encoded frame, valid during the call.
    virtual void QZVideoEncoderEncoderSucceed(QZVideoEncoder* encoder,
                                              const media::VideoSampleBuffer& sample) = 0;
    virtual void QZVideoEncoderEncoderFailed(QZVideoEncoder* encoder, int32_t status) = 0;

protected:
    virtual ~QZVideoEncoderDelegate() = default;
};

class QZVideoEncoder {
public:
    static constexpr int32_t kTimeScale = 1000;  // a frame's number is its time in ms
    static constexpr int kMaxKeyFrameInterval = 240;
    static constexpr int kMaxSide = 8192;
    static constexpr const char* kEncoderName = "h264_vaapi";

    // devicePath empty: FFmpeg's default VA-API device.
    explicit QZVideoEncoder(std::string devicePath = {});
    ~QZVideoEncoder();
    QZVideoEncoder(const QZVideoEncoder&) = delete;
    QZVideoEncoder& operator=(const QZVideoEncoder&) = delete;

    void setDelegate(QZVideoEncoderDelegate* delegate) { m_delegate = delegate; }  // not owned
    QZVideoEncoderDelegate* delegate() const { return m_delegate; }

    // 0 on success, -1 when the session cannot be created (no device, no encoder, bad sizes).
    int startEncodeSessionWithWidthHeightFramerateBitrate(int32_t width, int32_t height,
                                                          int32_t framerate, int32_t bitrate);
    // The status of the submission: 0, or a negative FFmpeg error (also without a session and
    // for an image that does not match the session's size).
    int encodeFrameForceKeyFrame(const media::VideoImageBuffer& image, bool forceKeyFrame);
    void stopEncodeSession();

    // Each output of the session: a non-zero status (or no sample) is a failure for the
    // delegate, else the sample is.
    void onCompressionOutputStatus(const media::VideoSampleBuffer* sample, int32_t status);

    bool hasSession() const { return m_session != nullptr; }
    int64_t frameCount() const { return m_frameCount; }

private:
    struct Session;
    void DrainOutput();

    const std::string m_devicePath;
    QZVideoEncoderDelegate* m_delegate = nullptr;
    std::unique_ptr<Session> m_session;
    int64_t m_frameCount = 0;
};

namespace h264 {

// One access unit of an Annex B stream as a sample: its NAL units behind 4-byte lengths, the
// given avcC record as its format description.
media::VideoSampleBuffer SampleFromAnnexB(std::span<const uint8_t> accessUnit,
                                          std::span<const uint8_t> avcC, int64_t time,
                                          int32_t timeScale, bool keyFrame);

}  // namespace h264
